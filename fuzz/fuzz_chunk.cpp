// Chunk files over arbitrary bytes: every payload read into a buffer of its
// announced size or skipped, as the scene loader does.
#include <cstdint>
#include <vector>

#include "app/files/chunk_file.h"
#include "app/files/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  cMemoryFile file(data, static_cast<uint32_t>(size));
  cChunkFile chunks;
  if (!chunks.Open(&file)) return 0;
  std::vector<uint8_t> buffer;
  bool read = true;
  for (ChunkHeader h = chunks.NextChunk(); h.mSize != 0; h = chunks.NextChunk()) {
    // A refused size never reaches here, so the buffer is at most the input.
    ChunkRecord record{h.mTag, h.mSize, nullptr};
    if (read) {
      buffer.resize(h.mSize);
      record.mData = buffer.data();
    }
    chunks.ReadData(record);
    read = !read;
  }
  return 0;
}
