// The file interface and its classes: a disk file, a memory-mapped file and
// files whose whole content lies in memory (borrowed, owned or inflated).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Seek origins.
enum : int { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class iFile {
 public:
  virtual ~iFile() = default;
  virtual uint32_t GetSize() = 0;
  // Reads up to `count` elements of `elementSize` bytes; `read` (may be null)
  // receives the number of whole elements read. True only when all `count`
  // elements were read.
  virtual bool Read(void* buffer, uint32_t count, uint32_t elementSize, uint32_t* read) = 0;
  virtual bool Write(const void* buffer, uint32_t count, uint32_t elementSize, uint32_t* written) = 0;
  virtual bool Seek(int32_t offset, int origin) = 0;
  virtual uint32_t Tell() = 0;
  virtual bool IsInMemory() { return false; }
  virtual const uint8_t* GetData() { return nullptr; }

  // Writes `count` UTF-16 units (little-endian, as they lie in memory).
  bool WriteChars(const char16_t* text, uint32_t count, uint32_t* written = nullptr) {
    return Write(text, count, 2, written);
  }
};

// The whole content of an in-memory file; null for a disk file or no file.
const uint8_t* GetFileData(iFile* file);

// A path of the program (UTF-16) as the operating system takes it (UTF-8).
std::string NativePath(std::u16string_view path);

// A file on disk, read and written through its descriptor without a buffer of
// its own, so every write has reached the system when Write returns.
class cStdFile : public iFile {
 public:
  cStdFile() = default;
  ~cStdFile() override;
  cStdFile(const cStdFile&) = delete;
  cStdFile& operator=(const cStdFile&) = delete;

  // write = true: opened for reading and writing, created when missing, never
  // truncated. write = false: opened for reading only; the file must exist.
  bool Open(std::u16string_view path, bool write);
  void Close();
  bool IsOpen() const { return mHandle >= 0; }
  // Asks the system to put the written bytes on the disk.
  bool Sync();

  uint32_t GetSize() override { return mSize; }
  // Fails when fewer bytes than asked for arrive.
  bool Read(void* buffer, uint32_t count, uint32_t elementSize, uint32_t* read) override;
  // Fails unless every byte was written.
  bool Write(const void* buffer, uint32_t count, uint32_t elementSize, uint32_t* written) override;
  bool Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return mPosition; }

 private:
  int mHandle = -1;
  uint32_t mSize = 0;
  uint32_t mPosition = 0;
};

// Common reading and seeking of every file whose content lies in memory.
class cMemoryFile : public iFile {
 public:
  // Borrows the data; a null pointer gives an empty file.
  cMemoryFile(const void* data, uint32_t size);

  uint32_t GetSize() override { return mSize; }
  bool Read(void* buffer, uint32_t count, uint32_t elementSize, uint32_t* read) override;
  bool Write(const void*, uint32_t, uint32_t, uint32_t*) override { return false; }
  bool Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return mPosition; }
  bool IsInMemory() override { return true; }
  const uint8_t* GetData() override { return mData; }

 protected:
  uint32_t mPosition = 0;
  uint32_t mSize = 0;
  const uint8_t* mData = nullptr;
};

// A read-only memory-mapped view of a whole disk file.
class cMappedFile : public cMemoryFile {
 public:
  cMappedFile() : cMemoryFile(nullptr, 0) {}
  ~cMappedFile() override;
  cMappedFile(const cMappedFile&) = delete;
  cMappedFile& operator=(const cMappedFile&) = delete;

  // Fails for a missing file and for an empty one (nothing to map).
  bool Open(std::u16string_view path);
  void Close();

 private:
  void* mView = nullptr;
  size_t mViewSize = 0;
};

// A memory file that owns its block (allocated with new[]).
class cBufferedFile : public cMemoryFile {
 public:
  cBufferedFile(uint8_t* data, uint32_t size) : cMemoryFile(data, size) {}
  ~cBufferedFile() override { delete[] mData; }
  cBufferedFile(const cBufferedFile&) = delete;
  cBufferedFile& operator=(const cBufferedFile&) = delete;
};

// A compressed archive entry: built over the stored bytes, then inflated into a
// block of its own.
class cPackedFile : public cMemoryFile {
 public:
  cPackedFile(const void* stored, uint32_t storedSize) : cMemoryFile(stored, storedSize) {}
  ~cPackedFile() override { delete[] mInflated; }
  cPackedFile(const cPackedFile&) = delete;
  cPackedFile& operator=(const cPackedFile&) = delete;

  // Inflates the stored zlib stream. Succeeds only when it gives exactly
  // `unpackedSize` bytes; otherwise the file is left without data. An unpacked
  // size of 0 gives a file without data and succeeds.
  bool Inflate(uint32_t unpackedSize);

 private:
  uint8_t* mInflated = nullptr;
};

// Reads a whole disk file: memory-mapped when possible, else read into a block.
// Null when it cannot be opened or read.
iFile* OpenDiskFileInMemory(std::u16string_view path);

// Reads a whole disk file into `bytes`. Only a regular file is read: a path
// that names a folder, a FIFO, a device or a socket is never opened for
// reading, and a file larger than `maxSize` bytes is refused before any of it
// is read. False on any failure, with `why` (when given) saying why: "it does
// not exist", "it is not a regular file", "it is larger than N bytes" or "it
// cannot be read".
bool ReadWholeFile(std::u16string_view path, uint64_t maxSize, std::string& bytes, std::string* why = nullptr);

// True when `path` names a regular file (a symbolic link to one counts).
bool IsRegularFile(std::u16string_view path);

// Writes `size` bytes to "<path>.tmp" and renames that over `path`, so the old
// file stays whole unless the new content reached the disk entirely; the
// folder is synced after the rename so that the rename itself survives a power
// loss. False (and no temporary file left) on any failure.
bool ReplaceFile(std::u16string_view path, const void* data, uint32_t size);

// Puts the folder that holds `path` (its entries: new names, renames) on the
// disk. False when the folder cannot be opened or synced.
bool SyncFolderOf(std::u16string_view path);
