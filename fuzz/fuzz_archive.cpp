// Archive reader over arbitrary bytes: open, then open, read and close every
// entry.
#include <cstdint>
#include <cstring>

#include "app/files/archive.h"
#include "app/files/file.h"

static volatile uint8_t gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  auto* block = new uint8_t[size + 1];
  if (size) std::memcpy(block, data, size);
  cArchive archive;
  if (!archive.Open(new cBufferedFile(block, static_cast<uint32_t>(size)), u"fuzz.pkg")) return 0;
  uint8_t sink = 0;
  for (const std::u16string& name : archive.GetEntryNames()) {
    iFile* file = archive.OpenEntry(name);
    if (!file) continue;
    const uint8_t* bytes = file->GetData();
    for (uint32_t i = 0; bytes && i < file->GetSize(); ++i) sink ^= bytes[i];
    uint8_t head[16];
    file->Read(head, 1, sizeof head, nullptr);
    archive.CloseEntry(file);
  }
  // Entries left open go with the archive.
  if (!archive.GetEntryNames().empty()) archive.OpenEntry(archive.GetEntryNames().front());
  gSink = sink;
  return 0;
}
