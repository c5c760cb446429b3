/*
 * Implements files on disk, in memory, mapped and inflated, along with helpers that load or
 * replace a whole file. Disk opens go through OpenRegular, which admits regular files only, and
 * file sizes are kept to 32 bits in the classes. Mapped and inflated files only set up mData and
 * mSize, the fields that the memory file's Read and Seek work on. ReplaceFile and SyncFolderOf
 * flush in a fixed order so that a crash leaves either the old content or the new.
 */
#include "app/files/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <limits>
#include <algorithm>
#include <memory>

#include "platform/text/text.h"

const uint8_t* GetFileData(iFile* file) { return file ? file->GetData() : nullptr; }

std::string NativePath(std::u16string_view path) { return txt::Utf16ToUtf8(path); }

// ---- cStdFile ---------------------------------------------------------------

cStdFile::~cStdFile() { Close(); }

void cStdFile::Close() {
  // Handle -1 means closed, so closing twice is harmless.
  if (mHandle >= 0) ::close(mHandle);
  mHandle = -1;
  mSize = 0;
  mPosition = 0;
}

bool cStdFile::Sync() { return mHandle >= 0 && ::fsync(mHandle) == 0; }

namespace {

// Opens a regular file only. A path that exists as anything else (a folder, a
// FIFO, a device) is not opened at all; the open itself never waits (a FIFO
// put in the file's place between the look and the open would make a plain
// open wait for a writer), and the descriptor is checked again after it.
int OpenRegular(const std::string& native, int flags, struct stat& st) {
  struct stat before;
  // A failed look is no error yet: the file may be missing and about to be created by O_CREAT.
  if (::stat(native.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  // The mode 0644 matters only when the file is created.
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself; ReadWholeFile tells a non-regular file by
    // EINVAL.
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file wait as usual.
  const int status = ::fcntl(fd, F_GETFL);
  // O_NONBLOCK was wanted for the open alone.
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool cStdFile::Open(std::u16string_view path, bool write) {
  Close();
  const std::string native = NativePath(path);
  struct stat st;
  // Without O_TRUNC an existing file keeps its bytes and size, and writing starts over them from
  // position 0.
  const int fd = OpenRegular(native, write ? (O_RDWR | O_CREAT) : O_RDONLY, st);
  if (fd < 0) return false;
  // Sizes are 32-bit throughout; a larger file cannot be represented.
  if (static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max()) {
    ::close(fd);
    return false;
  }
  mHandle = fd;
  mSize = static_cast<uint32_t>(st.st_size);
  mPosition = 0;
  return true;
}

bool cStdFile::Read(void* buffer, uint32_t count, uint32_t elementSize, uint32_t* read) {
  if (mHandle < 0) return false;
  if (elementSize == 0) {
    if (read) *read = 0;
    return true;
  }
  // Multiplied in 64 bits, as two 32-bit factors can exceed 32.
  const uint64_t want = static_cast<uint64_t>(count) * elementSize;
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // One call may deliver less than asked, so the loop goes on until all is read, the file ends or
  // an error occurs.
  while (done < want) {
    const ssize_t n = ::read(mHandle, out + done, static_cast<size_t>(want - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;  // end of file
    done += static_cast<uint64_t>(n);
  }
  // The position counts bytes, also those of a broken element: with 10 bytes left, 3 elements of 4
  // move it by 10, report 2 and return false.
  mPosition += static_cast<uint32_t>(done);
  if (read) *read = static_cast<uint32_t>(done / elementSize);
  return done == want;
}

bool cStdFile::Write(const void* buffer, uint32_t count, uint32_t elementSize, uint32_t* written) {
  if (mHandle < 0) return false;
  const uint64_t want = static_cast<uint64_t>(count) * elementSize;
  uint64_t done = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < want) {
    const ssize_t n = ::write(mHandle, in + done, static_cast<size_t>(want - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  mPosition += static_cast<uint32_t>(done);
  // Overwriting inside the file leaves its size; only writing past the end raises it.
  if (mPosition > mSize) mSize = mPosition;
  if (written) *written = elementSize ? static_cast<uint32_t>(done / elementSize) : 0;
  return done == want;
}

bool cStdFile::Seek(int32_t offset, int origin) {
  if (mHandle < 0) return false;
  int whence = SEEK_SET;
  if (origin == kSeekCurrent) whence = SEEK_CUR;
  else if (origin == kSeekEnd) whence = SEEK_END;
  else if (origin != kSeekBegin) return false;
  const off_t pos = ::lseek(mHandle, offset, whence);
  // A position past the end is accepted, and the size stays as it is.
  if (pos < 0 || static_cast<uint64_t>(pos) > std::numeric_limits<uint32_t>::max()) return false;
  mPosition = static_cast<uint32_t>(pos);
  return true;
}

// ---- memory files -------------------------------------------------------------

cMemoryFile::cMemoryFile(const void* data, uint32_t size)
    : mSize(data ? size : 0), mData(static_cast<const uint8_t*>(data)) {}

bool cMemoryFile::Read(void* buffer, uint32_t count, uint32_t elementSize, uint32_t* read) {
  if (!mData || elementSize == 0) return false;
  const uint32_t left = mPosition < mSize ? mSize - mPosition : 0;
  // Only whole elements are delivered: with 10 bytes left, 3 elements of 4 give 2 and move the
  // position by 8, where cStdFile would move it by 10.
  const uint32_t n = std::min<uint32_t>(count, left / elementSize);
  // Here `read` is not written, so a caller must not count on it after a failure. A count of 0
  // fails as well, unlike in cStdFile.
  if (n == 0) return false;
  if (read) *read = n;
  const size_t bytes = static_cast<size_t>(n) * elementSize;
  std::memcpy(buffer, mData + mPosition, bytes);
  mPosition += static_cast<uint32_t>(bytes);
  // What was there is delivered, but a short read is a failed read.
  return n == count;
}

bool cMemoryFile::Seek(int32_t offset, int origin) {
  // 64 bits hold any 32-bit position plus a signed offset, so the range test below sees the true
  // target.
  int64_t target;
  switch (origin) {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = static_cast<int64_t>(mPosition) + offset; break;
    case kSeekEnd: target = static_cast<int64_t>(mSize) + offset; break;
    default: return false;
  }
  if (target >= 0 && target <= std::numeric_limits<uint32_t>::max() && mSize > 0)
    mPosition = static_cast<uint32_t>(target);
  // A refused target leaves the position alone, so this is true only if the position is where the
  // caller wanted it. In an empty file that means a target of 0.
  return static_cast<int64_t>(mPosition) == target;
}

// ---- cMappedFile ----------------------------------------------------------------

cMappedFile::~cMappedFile() { Close(); }

void cMappedFile::Close() {
  // munmap needs the length that was mapped, which is why mViewSize is kept beside mSize.
  if (mView) ::munmap(mView, mViewSize);
  mView = nullptr;
  mViewSize = 0;
  mData = nullptr;
  mSize = 0;
  mPosition = 0;
}

bool cMappedFile::Open(std::u16string_view path) {
  Close();
  const std::string native = NativePath(path);
  struct stat st;
  const int fd = OpenRegular(native, O_RDONLY, st);
  if (fd < 0) return false;
  // mmap rejects a length of 0, so an empty file fails here and OpenDiskFileInMemory reads it by
  // its second way.
  if (st.st_size <= 0 || static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max()) {
    ::close(fd);
    return false;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  // The descriptor is already closed; a mapping stays valid without it. Failure is MAP_FAILED, not
  // null.
  if (view == MAP_FAILED) return false;
  mView = view;
  mViewSize = size;
  mData = static_cast<const uint8_t*>(view);
  mSize = static_cast<uint32_t>(size);
  mPosition = 0;
  return true;
}

// ---- cPackedFile ------------------------------------------------------------------

bool cPackedFile::Inflate(uint32_t unpackedSize) {
  // On entry mData and mSize describe the compressed bytes; after a success they describe the
  // inflated block, so the input is no longer reachable from here. A failure leaves the file with
  // no data and size 0.
  const uint8_t* stored = mData;
  const uint32_t storedSize = mSize;
  delete[] mInflated;
  mInflated = nullptr;
  mData = nullptr;
  mSize = 0;
  mPosition = 0;
  // An entry of size 0 succeeds without looking at the input, and its data stays null.
  if (unpackedSize == 0) return true;
  if (!stored) return false;
  // The size comes from the caller, so running out of memory is an ordinary failure and not an
  // exception.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[unpackedSize]);
  if (!block) return false;
  // Goes in as the room in the block and comes back as the bytes written. A longer stream does not
  // fit and gives an error; a shorter one is caught by comparing the length.
  uLongf length = unpackedSize;
  const int result = ::uncompress(block.get(), &length, stored, storedSize);
  if (result != Z_OK || length != unpackedSize) return false;
  mInflated = block.release();
  mData = mInflated;
  mSize = unpackedSize;
  return true;
}

// ---- whole files ----------------------------------------------------------------------

iFile* OpenDiskFileInMemory(std::u16string_view path) {
  // Mapping avoids a copy; whatever cannot be mapped is read into a block instead. Either way the
  // caller owns the result.
  auto mapped = std::make_unique<cMappedFile>();
  if (mapped->Open(path)) return mapped.release();
  mapped.reset();

  cStdFile disk;
  if (!disk.Open(path, false)) return nullptr;
  // The allocation below adds 1ull, so even the largest 32-bit size does not wrap to 0.
  const uint32_t size = disk.GetSize();
  // One spare byte so even an empty file has a block (its data is not null).
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size + 1ull]);
  if (!block) return nullptr;
  if (size > 0 && !disk.Read(block.get(), 1, size, nullptr)) return nullptr;
  return new cBufferedFile(block.release(), size);
}

// False can also mean that only the last step, syncing the folder, failed; the new content is then
// already in place.
bool ReplaceFile(std::u16string_view path, const void* data, uint32_t size) {
  if (path.empty() || (size > 0 && !data)) return false;
  const std::string target = NativePath(path);
  // The temporary file lies beside the target, hence normally on the same file system, as rename
  // requires. A leftover one is removed first, because opening for writing does not truncate.
  const std::string temp = target + ".tmp";
  ::unlink(temp.c_str());
  cStdFile file;
  if (!file.Open(std::u16string(path) + u".tmp", true)) return false;
  bool ok = size == 0 || file.Write(data, 1, size, nullptr);
  // The content must reach the disk before the rename, or after a crash the name could lead to
  // incomplete data.
  ok = file.Sync() && ok;
  file.Close();
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new name is an entry of the folder: it is on the disk only once the
  // folder is.
  return SyncFolderOf(path);
}

bool SyncFolderOf(std::u16string_view path) {
  std::string folder = NativePath(path);
  const size_t slash = folder.find_last_of('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
  folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : folder.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result = ::fsync(fd);
  // A file system that cannot sync a folder (EINVAL) has nothing to lose here.
  if (result != 0 && errno == EINVAL) result = 0;
  ::close(fd);
  return result == 0;
}

bool IsRegularFile(std::u16string_view path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as one.
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(std::u16string_view path, uint64_t maxSize, std::string& bytes, std::string* why) {
  bytes.clear();
  // Clears the bytes, so a failure never leaves part of a file behind.
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    bytes.clear();
    return false;
  };
  const std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR ? "it does not exist" : "it cannot be read");
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
  const std::string tooLarge = "it is larger than " + std::to_string(maxSize) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > maxSize) return fail(tooLarge);
  const int fd = OpenRegular(native, O_RDONLY, st);
  if (fd < 0) return fail(errno == EINVAL ? "it is not a regular file" : "it cannot be read");
  // Checked again on the open descriptor, since the file may have changed or been replaced after
  // the first look.
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return fail(tooLarge);
  }
  // Read to the end, never past the limit (the file may grow meanwhile).
  try {
    bytes.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return fail("it cannot be read");
  }
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      // At the limit a single byte is tried: with a limit of 100, a file of exactly 100 bytes ends
      // here with success and a 101st byte makes it too large.
      if (bytes.size() >= maxSize) {
        char probe;
        const ssize_t more = ::read(fd, &probe, 1);
        if (more < 0 && errno == EINTR) continue;
        ::close(fd);
        if (more > 0) return fail(tooLarge);
        if (more < 0) return fail("it cannot be read");
        return true;
      }
      // Room beyond the expected size, so the next read can find the end or whatever was added. A
      // 10-byte file under a limit of 100 grows the buffer to 100, reads 0 and is cut back to 10
      // at the end.
      bytes.resize(std::min<uint64_t>(maxSize, bytes.size() + 65536));
    }
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("it cannot be read");
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}
