// Reader of .pkg archives: a 32-byte header, the entries' data and a directory
// at the end of the file, optionally enciphered with TEA under a key taken from
// the header. Entries are stored or zlib-compressed; names are UTF-16.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class iFile;

// Format constants shared with the packer.
constexpr uint8_t kArchiveMagic[4] = {'A', 'R', 'C', 'H'};
constexpr uint32_t kArchiveMaxVersion = 0x01000009u;
constexpr uint32_t kArchiveHeaderSize = 32;
constexpr uint32_t kArchiveRecordSize = 24;
constexpr uint8_t kArchiveEnciphered = 0x80;   // header flags: the directory is enciphered
constexpr uint16_t kEntryWithheld = 0x0010;    // entry flags: cannot be opened
constexpr uint16_t kEntryStored = 0x8000;      // entry flags: stored uncompressed
constexpr uint16_t kMaxEntryNameLength = 1023;  // in UTF-16 units
// Largest unpacked size an entry may claim (1 GiB), and the most a zlib stream
// can expand its input (deflate's limit is about 1032:1).
constexpr uint64_t kMaxUnpackedSize = 1ull << 30;
constexpr uint64_t kMaxInflateRatio = 1032;

// One directory record.
struct ArchiveEntry {
  uint32_t mReserved0 = 0;
  uint32_t mReserved1 = 0;
  uint32_t mStoredSize = 0;
  uint32_t mUnpackedSize = 0;
  uint32_t mOffset = 0;
  uint16_t mNameLength = 0;
  uint16_t mFlags = 0;
};

// Checksum byte of a header: the NOT of the 8-bit sum of bytes 0 to 30.
inline uint8_t ArchiveChecksum(const uint8_t* header) {
  uint8_t sum = 0;
  for (int i = 0; i < 31; ++i) sum = uint8_t(sum + header[i]);
  return uint8_t(~sum);
}
constexpr uint32_t kTeaDelta = 0x9E3779B9u;
// TEA deciphering, 32 cycles, of one block of two little-endian words.
void TeaDecipher(uint32_t& y, uint32_t& z, const uint32_t key[4]);
// The same on consecutive blocks (words y0, z0, y1, z1, ...), several at once.
void TeaDecipherBlocks(uint32_t* words, size_t blocks, const uint32_t key[4]);
// Entry names are keyed lower-case with '/' for '\'.
std::u16string NormalizeEntryName(std::u16string_view name);

class cArchive {
 public:
  cArchive() = default;
  ~cArchive();
  cArchive(const cArchive&) = delete;
  cArchive& operator=(const cArchive&) = delete;

  // Opens the archive file at `path` (as given: no search folders). Answers true
  // at once when already open on the same path.
  bool Open(std::u16string_view path);
  // Opens over an in-memory file, which the archive takes over (even on failure).
  bool Open(iFile* file, std::u16string_view path);
  // Deletes every entry file still open, the archive file and the directory.
  void Close();
  bool IsOpen() const { return mFile != nullptr; }

  bool HasEntry(std::u16string_view name) const;
  // A new file for the entry, or null when the archive is closed, the entry is
  // missing or withheld, or a compressed entry does not inflate to its size.
  // The file belongs to the archive until CloseEntry or Close.
  iFile* OpenEntry(std::u16string_view name);
  void CloseEntry(iFile* file);

  const std::u16string& GetPath() const { return mPath; }
  // Why the last Open or OpenEntry failed (empty after a success).
  const std::u16string& GetError() const { return mError; }
  // The directory record of an entry, or null.
  const ArchiveEntry* FindEntry(std::u16string_view name) const;
  // The entries' names as stored, in the order of their keys.
  std::vector<std::u16string> GetEntryNames() const;
  size_t GetEntryCount() const { return mEntries.size(); }
  size_t GetOpenEntryCount() const { return mOpenEntries.size(); }

 private:
  bool Fail(std::u16string_view reason);
  bool ReadHeader();
  bool ReadDirectory();

  struct Item {
    ArchiveEntry mRecord;
    std::u16string mName;  // as stored
  };

  uint8_t mHeader[kArchiveHeaderSize] = {};
  std::list<std::unique_ptr<iFile>> mOpenEntries;
  // Directory keyed by normalised name.
  std::map<std::u16string, Item, std::less<>> mEntries;
  std::unique_ptr<iFile> mFile;
  std::u16string mPath;
  std::u16string mError;
};
