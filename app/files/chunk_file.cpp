/*
 * Walks the chunks of an attached file, or writes chunks to a file of its own. A reader alternates
 * NextChunk, which leaves the position at the payload, with ReadData, which moves past it. Nothing
 * skips a payload by itself, so leaving one unread makes NextChunk take its bytes for a header.
 * mWriting keeps the two modes apart.
 */
#include "app/files/chunk_file.h"

#include "app/files/file.h"

bool cChunkFile::Open(iFile* file) {
  Close();
  if (!file || file->GetSize() <= 8) return false;
  mFile = file;
  return true;
}

uint32_t cChunkFile::BytesLeft() const {
  // Needs an attached file. A position past the end counts as nothing left, so the subtraction
  // does not wrap.
  const uint32_t size = mFile->GetSize();
  const uint32_t pos = mFile->Tell();
  return pos < size ? size - pos : 0;
}

ChunkHeader cChunkFile::NextChunk() {
  mTag = 0;
  mSize = 0;
  if (mWriting || !mFile) return {};
  uint32_t header[2];
  if (BytesLeft() < 8 || !mFile->Read(header, 1, 8, nullptr)) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(header);
  const uint32_t tag = MakeChunkTag(char(b[0]), char(b[1]), char(b[2]), char(b[3]));
  const uint32_t size = uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24);
  // A payload larger than the rest of the file is refused: the walk ends here.
  if (size > BytesLeft()) {
    // The bytes left are counted after the header: in a 20-byte file a first chunk may claim 12
    // bytes, and 13 ends up here.
    mCutTag = tag;
    mCutSize = size;
    mCutLeft = BytesLeft();
    return {};
  }
  mTag = tag;
  mSize = size;
  return {mTag, mSize};
}

bool cChunkFile::ReadData(const ChunkRecord& record) {
  // The size comes from the record, not from the last header; a smaller one leaves the position
  // inside the payload.
  if (mWriting || !mFile || record.mSize == 0 || record.mSize > BytesLeft()) return false;
  if (!record.mData) {
    // Skip in steps a signed 32-bit offset can hold.
    uint32_t left = record.mSize;
    while (left > 0) {
      const uint32_t step = left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left;
      if (!mFile->Seek(static_cast<int32_t>(step), kSeekCurrent)) return false;
      left -= step;
    }
    return true;
  }
  return mFile->Read(record.mData, 1, record.mSize, nullptr);
}

bool cChunkFile::Create(std::u16string_view path) {
  Close();
  auto file = std::make_unique<cStdFile>();
  if (!file->Open(path, true)) return false;
  mOwned = std::move(file);
  mFile = mOwned.get();
  mWriting = true;
  return true;
}

bool cChunkFile::WriteChunk(const ChunkRecord& record) {
  if (!mWriting || !mFile || record.mSize == 0 || !record.mData) return false;
  uint8_t header[8];
  for (int i = 0; i < 4; ++i) {
    header[i] = uint8_t(record.mTag >> (8 * i));
    header[4 + i] = uint8_t(record.mSize >> (8 * i));
  }
  const bool head = mFile->Write(header, 1, 8, nullptr);
  return head && mFile->Write(record.mData, 1, record.mSize, nullptr);
}

void cChunkFile::Close() {
  mTag = 0;
  mSize = 0;
  mCutTag = mCutSize = mCutLeft = 0;
  // Only a file made by Create is deleted here; an attached one is merely let go.
  mOwned.reset();
  mWriting = false;
  mFile = nullptr;
}
