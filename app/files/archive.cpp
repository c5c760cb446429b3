/*
 * Opens a .pkg archive held whole in memory, checks its header and directory, and hands out files
 * over its entries. Open takes over the file, then ReadHeader fills mHeader, from which
 * ReadDirectory takes the directory's size, record count and key, so the two must run in that
 * order. The directory becomes a map by normalised name, which FindEntry, and through it
 * OpenEntry, looks up. Stored entries are read straight from the bytes of mFile, so their files
 * must not outlive it. A failure while opening goes through Fail, which leaves the archive closed
 * with the reason in mError.
 */
#include "app/files/archive.h"

#include <cstring>

#include "app/files/file.h"
#include "platform/text/text.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

void TeaDecipher(uint32_t& y, uint32_t& z, const uint32_t key[4]) {
  // Enciphering adds the delta before each cycle, so deciphering starts from the sum of all 32,
  // modulo 2^32 (0xC6EF3720), and walks it back to 0. For the same reason z is undone before y.
  uint32_t sum = kTeaDelta * 32u;
  for (int i = 0; i < 32; ++i) {
    z -= ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
    y -= ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    sum -= kTeaDelta;
  }
}

void TeaDecipherBlocks(uint32_t* words, size_t blocks, const uint32_t key[4]) {
  // Blocks are independent: eight at a time let the rounds of one block overlap
  // with those of the others (and let the compiler use vector registers).
  constexpr size_t kLanes = 8;
  const uint32_t k0 = key[0], k1 = key[1], k2 = key[2], k3 = key[3];
  size_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    uint32_t y[kLanes], z[kLanes];
    for (size_t i = 0; i < kLanes; ++i) {
      y[i] = words[2 * (b + i)];
      z[i] = words[2 * (b + i) + 1];
    }
    uint32_t sum = kTeaDelta * 32u;
    for (int round = 0; round < 32; ++round) {
      // All z lanes are finished before the y lanes, which need the new z of their own block, so
      // the result equals that of TeaDecipher.
      for (size_t i = 0; i < kLanes; ++i) z[i] -= ((y[i] << 4) + k2) ^ (y[i] + sum) ^ ((y[i] >> 5) + k3);
      for (size_t i = 0; i < kLanes; ++i) y[i] -= ((z[i] << 4) + k0) ^ (z[i] + sum) ^ ((z[i] >> 5) + k1);
      sum -= kTeaDelta;
    }
    for (size_t i = 0; i < kLanes; ++i) {
      words[2 * (b + i)] = y[i];
      words[2 * (b + i) + 1] = z[i];
    }
  }
  // The blocks that fill no group of eight: of 19 blocks, 16 are done above and 3 here.
  for (; b < blocks; ++b) TeaDecipher(words[2 * b], words[2 * b + 1], key);
}

std::u16string NormalizeEntryName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = (c == u'\\') ? u'/' : txt::ToLower(c);
  return out;
}

namespace {

// Whether two archive paths name one file: relative paths compare as the file
// manager keys them; absolute ones exactly, since the file system tells their
// letter case apart.
bool SameArchivePath(std::u16string_view a, std::u16string_view b) {
  const auto key = [](std::u16string_view p) {
    return !p.empty() && p[0] == u'/' ? std::u16string(p) : NormalizeEntryName(p);
  };
  return key(a) == key(b);
}

}  // namespace

cArchive::~cArchive() { Close(); }

void cArchive::Close() {
  // Entry files go before mFile because stored ones point into its bytes. mError is left alone, so
  // that Fail can close first and a caller can still ask for the reason afterwards.
  mOpenEntries.clear();
  mFile.reset();
  mEntries.clear();
  mPath.clear();
  std::memset(mHeader, 0, sizeof(mHeader));
}

bool cArchive::Fail(std::u16string_view reason) {
  // Close empties mPath and mEntries before the reason is copied, so the reason must not be a view
  // into either.
  Close();
  mError = reason;
  return false;
}

bool cArchive::Open(std::u16string_view path) {
  if (IsOpen() && SameArchivePath(path, mPath)) return true;
  Close();
  iFile* file = OpenDiskFileInMemory(path);
  if (!file) return Fail(u"cannot open the file");
  return Open(file, path);
}

bool cArchive::Open(iFile* file, std::u16string_view path) {
  Close();
  mError.clear();
  // Ownership is taken before the first check, so each failure below deletes the file through
  // Close.
  mFile.reset(file);
  if (!mFile || !mFile->GetData()) return Fail(u"cannot open the file");
  if (!ReadHeader() || !ReadDirectory()) return false;
  mPath = path;
  return true;
}

bool cArchive::ReadHeader() {
  // The caller may hand over a file at any position.
  mFile->Seek(0, kSeekBegin);
  if (!mFile->Read(mHeader, 1, kArchiveHeaderSize, nullptr)) return Fail(u"file shorter than its header");
  if (std::memcmp(mHeader, kArchiveMagic, 4) != 0) return Fail(u"bad magic");
  if (Le32(mHeader + 4) > kArchiveMaxVersion) return Fail(u"unsupported version");
  // The checksum sits in the last header byte and covers the 31 before it: a sum of 0x1234 keeps
  // 0x34, whose NOT is 0xCB.
  if (ArchiveChecksum(mHeader) != mHeader[31]) return Fail(u"wrong header checksum");
  return true;
}

bool cArchive::ReadDirectory() {
  const uint64_t fileSize = mFile->GetSize();
  const uint64_t dirSize = Le32(mHeader + 20);
  const uint32_t count = Le16(mHeader + 28);
  // ReadHeader has read 32 bytes, so the subtraction cannot wrap. In a file of 1000 bytes the
  // directory may take up to 968, and one of 100 bytes starts at 900.
  if (dirSize > fileSize - kArchiveHeaderSize) return Fail(u"directory larger than the file");

  // The directory, zero-padded to whole 8-byte blocks.
  std::vector<uint8_t> dir(static_cast<size_t>((dirSize + 7) / 8 * 8), 0);
  if (dirSize > 0) std::memcpy(dir.data(), mFile->GetData() + (fileSize - dirSize), static_cast<size_t>(dirSize));

  if (mHeader[30] & kArchiveEnciphered) {
    // The directory size at offset 20 is also a key word, and the word at offset 12 is not part of
    // the key.
    const uint32_t key[4] = {Le32(mHeader + 8), Le32(mHeader + 16), Le32(mHeader + 20), Le32(mHeader + 24)};
    std::vector<uint32_t> words(dir.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = Le32(&dir[4 * i]);
    TeaDecipherBlocks(words.data(), words.size() / 2, key);
    for (size_t i = 0; i < words.size(); ++i) PutLe32(&dir[4 * i], words[i]);
  }

  uint64_t pos = 0;
  std::u16string name;
  for (uint32_t n = 0; n < count; ++n) {
    // pos never exceeds dirSize, because both steps forward are checked first; the unsigned
    // differences here and below rely on it. A record with a name of 5 units takes 24 + 10 bytes.
    if (dirSize - pos < kArchiveRecordSize) return Fail(u"short directory record");
    const uint8_t* r = &dir[static_cast<size_t>(pos)];
    ArchiveEntry e;
    e.mReserved0 = Le32(r);
    e.mReserved1 = Le32(r + 4);
    e.mStoredSize = Le32(r + 8);
    e.mUnpackedSize = Le32(r + 12);
    e.mOffset = Le32(r + 16);
    e.mNameLength = Le16(r + 20);
    e.mFlags = Le16(r + 22);
    pos += kArchiveRecordSize;
    if (e.mNameLength == 0 || e.mNameLength > kMaxEntryNameLength) return Fail(u"bad entry name length");
    if (dirSize - pos < 2ull * e.mNameLength) return Fail(u"short entry name");
    name.resize(e.mNameLength);
    for (uint16_t i = 0; i < e.mNameLength; ++i) name[i] = static_cast<char16_t>(Le16(&dir[pos + 2ull * i]));
    pos += 2ull * e.mNameLength;
    // Added in 64 bits, so a large offset plus a large size cannot wrap into range. OpenEntry
    // relies on this check when it forms its data pointer.
    if (static_cast<uint64_t>(e.mOffset) + e.mStoredSize > fileSize)
      return Fail(u"entry data beyond the end of the file: " + name);
    // Names that differ only in letter case or slash direction share a key, so "A\B" after "a/b"
    // fails the whole archive.
    auto [it, inserted] = mEntries.try_emplace(NormalizeEntryName(name), Item{e, name});
    if (!inserted) return Fail(u"two entries with the same name: " + name);
  }
  return true;
}

const ArchiveEntry* cArchive::FindEntry(std::u16string_view name) const {
  auto it = mEntries.find(NormalizeEntryName(name));
  // The pointer leads into the map and holds until Close.
  return it == mEntries.end() ? nullptr : &it->second.mRecord;
}

bool cArchive::HasEntry(std::u16string_view name) const { return FindEntry(name) != nullptr; }

std::vector<std::u16string> cArchive::GetEntryNames() const {
  std::vector<std::u16string> names;
  names.reserve(mEntries.size());
  for (const auto& [key, item] : mEntries) names.push_back(item.mName);
  return names;
}

iFile* cArchive::OpenEntry(std::u16string_view name) {
  mError.clear();
  if (!IsOpen()) {
    mError = u"archive not open";
    return nullptr;
  }
  const ArchiveEntry* e = FindEntry(name);
  if (!e) {
    mError = u"no such entry";
    return nullptr;
  }
  if (e->mFlags & kEntryWithheld) {
    mError = u"entry withheld";
    return nullptr;
  }
  const uint8_t* data = mFile->GetData() + e->mOffset;
  std::unique_ptr<iFile> file;
  if (e->mFlags & kEntryStored) {
    // A view of the archive's bytes, with no copy made; the unpacked size plays no part for a
    // stored entry.
    file = std::make_unique<cMemoryFile>(data, e->mStoredSize);
  } else {
    const uint64_t unpacked = e->mUnpackedSize;
    // Checked before Inflate allocates, so a small entry cannot demand a huge block: 100 stored
    // bytes may claim at most 100 * 1032 + 1024 = 104224.
    if (unpacked > kMaxUnpackedSize || unpacked > uint64_t(e->mStoredSize) * kMaxInflateRatio + 1024) {
      mError = u"unpacked size out of bounds";
      return nullptr;
    }
    auto packed = std::make_unique<cPackedFile>(data, e->mStoredSize);
    if (!packed->Inflate(e->mUnpackedSize)) {
      mError = u"compressed data does not inflate to its size";
      return nullptr;
    }
    file = std::move(packed);
  }
  // Taken before the move empties `file`. Each call makes a file with its own position, even for
  // an entry already open.
  iFile* result = file.get();
  mOpenEntries.push_back(std::move(file));
  return result;
}

void cArchive::CloseEntry(iFile* file) {
  // A pointer that is not in the list, null included, changes nothing.
  for (auto it = mOpenEntries.begin(); it != mOpenEntries.end(); ++it) {
    if (it->get() == file) {
      mOpenEntries.erase(it);
      return;
    }
  }
}
