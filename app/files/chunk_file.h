// Reader (and writer) of chunk files: each chunk is a four-character tag and a
// 32-bit payload size, followed by the payload. The scene files are such files.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class iFile;

// A tag as the little-endian u32 of its four characters in file order.
constexpr uint32_t MakeChunkTag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

struct ChunkHeader {
  uint32_t mTag = 0;
  uint32_t mSize = 0;
};

// What the caller passes to read or write a payload.
struct ChunkRecord {
  uint32_t mTag = 0;
  uint32_t mSize = 0;
  void* mData = nullptr;
};

class cChunkFile {
 public:
  cChunkFile() = default;
  ~cChunkFile() { Close(); }
  cChunkFile(const cChunkFile&) = delete;
  cChunkFile& operator=(const cChunkFile&) = delete;

  // Attaches a file for reading (not owned); false for none or 8 bytes or less.
  bool Open(iFile* file);
  // The next header; 0/0 at the end, for a short header, and for a chunk that
  // claims more payload than the file has left (which ends the walk).
  ChunkHeader NextChunk();
  // The header of the chunk that ended the walk by claiming more payload than
  // the file had left (0/0 when the walk ended otherwise), and the bytes left.
  ChunkHeader CutChunk() const { return {mCutTag, mCutSize}; }
  uint32_t CutChunkBytesLeft() const { return mCutLeft; }
  // Reads the current payload into the record's buffer, or skips it when the
  // buffer is null. False for a size of 0 and for more than the bytes left.
  bool ReadData(const ChunkRecord& record);

  // Creates a file to write chunks to (owned).
  bool Create(std::u16string_view path);
  bool WriteChunk(const ChunkRecord& record);

  void Close();

 private:
  uint32_t BytesLeft() const;

  uint32_t mTag = 0;
  uint32_t mSize = 0;
  uint32_t mCutTag = 0;
  uint32_t mCutSize = 0;
  uint32_t mCutLeft = 0;
  bool mWriting = false;
  iFile* mFile = nullptr;
  std::unique_ptr<iFile> mOwned;  // the file in write mode
};
