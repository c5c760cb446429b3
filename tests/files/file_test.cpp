/*
 * Exercises the file classes for disk, plain memory, mapped and packed data, together with the
 * helpers that read, replace and sync whole files. Disk tests write their input into a temporary
 * folder and check both the return value and the position or output left behind, since a failed
 * call has defined effects too. Reads and writes take a count of elements and then the size of one
 * element, and report whole elements instead of bytes. Tests that touch a FIFO run the open on a
 * second thread, so that a wait for a writer becomes a failure instead of a hang.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "app/files/file.h"
#include "files/test_util.h"
#include "platform/text/text.h"

using namespace files_test;

namespace {

// ---- disk files ------------------------------------------------------------------

TEST(StdFileTest, WritesAndReadsBackWithoutTruncating) {
  TempDir dir;
  const std::u16string path = dir.U16() + u"/f.bin";
  {
    cStdFile f;
    ASSERT_TRUE(f.Open(path, true));  // created
    uint32_t written = 0;
    // Four elements of 2 bytes make 8 bytes, and `written` counts the elements, so it is 4. Two
    // UTF-16 characters then add 4 bytes, which gives 12.
    EXPECT_TRUE(f.Write("abcdefgh", 4, 2, &written));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(f.GetSize(), 8u);
    EXPECT_EQ(f.Tell(), 8u);
    const char16_t text[] = u"xy";
    EXPECT_TRUE(f.WriteChars(text, 2));
    EXPECT_EQ(f.GetSize(), 12u);
  }
  {
    cStdFile f;
    ASSERT_TRUE(f.Open(path, true));  // opening for writing keeps the old content
    EXPECT_EQ(f.GetSize(), 12u);
    // Writing starts at position 0 after opening, so one 2-byte element replaces "ab" and the size
    // stays at 12. The count pointer may be null.
    EXPECT_TRUE(f.Write("AB", 1, 2, nullptr));
    EXPECT_EQ(f.GetSize(), 12u);
  }
  // The characters are stored low byte first. The explicit length of 4 is needed because the
  // string would otherwise end at the first zero byte.
  EXPECT_EQ(ReadBytes(dir / "f.bin"), std::string("ABcdefgh") + std::string("x\0y\0", 4));
}

TEST(StdFileTest, ReadFailsWhenShortAndCountsWholeElements) {
  TempDir dir;
  WriteBytes(dir / "ten", "0123456789");
  cStdFile f;
  ASSERT_TRUE(f.Open(dir.U16() + u"/ten", false));
  char buf[32] = {};
  // Set to a value that no read returns, so the checks show that the count was really written.
  uint32_t n = 99;
  EXPECT_TRUE(f.Read(buf, 2, 4, &n));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(buf, 8), "01234567");
  n = 99;
  // Unlike a memory file, a disk file reports 0 elements after a short read, yet the 2 remaining
  // bytes are consumed and the position moves from 8 to 10.
  EXPECT_FALSE(f.Read(buf, 1, 4, &n));  // only 2 bytes left: a short read fails
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(f.Tell(), 10u);
  // Reading elements of size 0 succeeds here, whereas cMemoryFile refuses it.
  EXPECT_TRUE(f.Read(buf, 5, 0, &n));  // element size 0 reads nothing
  EXPECT_EQ(n, 0u);
}

TEST(StdFileTest, SeekOriginsAndClosedFile) {
  TempDir dir;
  WriteBytes(dir / "ten", "0123456789");
  cStdFile f;
  char c = 0;
  // A file that was never opened refuses reads, seeks and writes by returning false, so callers
  // may try without asking first.
  EXPECT_FALSE(f.Read(&c, 1, 1, nullptr));
  EXPECT_FALSE(f.Seek(0, kSeekBegin));
  EXPECT_FALSE(f.Write("x", 1, 1, nullptr));
  ASSERT_TRUE(f.Open(dir.U16() + u"/ten", false));
  EXPECT_TRUE(f.Seek(3, kSeekBegin));
  EXPECT_EQ(f.Tell(), 3u);
  EXPECT_TRUE(f.Seek(2, kSeekCurrent));
  EXPECT_EQ(f.Tell(), 5u);
  // Offsets from the end are negative to move backwards: 10 - 1 gives 9, the last byte. Reading it
  // leaves the position at 10, and the refused seek below must not change that.
  EXPECT_TRUE(f.Seek(-1, kSeekEnd));
  EXPECT_EQ(f.Tell(), 9u);
  ASSERT_TRUE(f.Read(&c, 1, 1, nullptr));
  EXPECT_EQ(c, '9');
  EXPECT_FALSE(f.Seek(-20, kSeekBegin));
  EXPECT_EQ(f.Tell(), 10u);
}

TEST(StdFileTest, ReadOnlyOpenNeverCreatesAndAsksOnlyForReading) {
  TempDir dir;
  cStdFile f;
  EXPECT_FALSE(f.Open(dir.U16() + u"/missing", false));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  WriteBytes(dir / "ro", "data");
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read);
  ASSERT_TRUE(f.Open(dir.U16() + u"/ro", false));
  EXPECT_FALSE(f.Write("x", 1, 1, nullptr));  // the descriptor is read-only
  // The superuser may write to a file whatever its permission bits say, so the refusal can be
  // expected only for other users.
  if (geteuid() != 0) {
    cStdFile w;
    EXPECT_FALSE(w.Open(dir.U16() + u"/ro", true));
  }
}

// ---- memory files -------------------------------------------------------------------

struct ReadCase {
  // `elements` is the number delivered, also when `ok` is false. Zero means that nothing was
  // delivered, in which case the count, the buffer and the position must all be untouched.
  const char* name;
  uint32_t seekTo;
  uint32_t count;
  uint32_t elementSize;
  bool ok;
  uint32_t elements;
  const char* bytes;
};

class MemoryReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MemoryReadTest, ReadsWholeElementsOnly) {
  const char data[] = "0123456789";
  cMemoryFile f(data, 10);
  ASSERT_TRUE(f.Seek(static_cast<int32_t>(GetParam().seekTo), kSeekBegin));
  // Zero-filled, so the bytes read form a terminated string that can be compared directly.
  char buf[64] = {};
  uint32_t n = 77;
  EXPECT_EQ(f.Read(buf, GetParam().count, GetParam().elementSize, &n), GetParam().ok);
  if (GetParam().elements > 0) {
    EXPECT_EQ(n, GetParam().elements);
    EXPECT_EQ(std::string(buf), GetParam().bytes);
    EXPECT_EQ(f.Tell(), GetParam().seekTo + n * GetParam().elementSize);
  } else {
    EXPECT_EQ(n, 77u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(f.Tell(), GetParam().seekTo);
  }
}

// A short read asks for 3 elements of 4 bytes, 12 in all, from 10: two whole elements are copied,
// the position becomes 8 and the call returns false. From position 15 in 10 bytes the remainder
// would be negative, which must count as nothing left and not wrap round in unsigned arithmetic.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryReadTest,
                         ::testing::Values(ReadCase{"All", 0, 1, 10, true, 1, "0123456789"},
                                           ReadCase{"ShortDeliversWholeElementsButFails", 0, 3, 4, false, 2, "01234567"},
                                           ReadCase{"FromMiddle", 6, 2, 2, true, 2, "6789"},
                                           ReadCase{"ShortFromMiddle", 6, 10, 2, false, 2, "6789"},
                                           ReadCase{"ElementTooBig", 0, 1, 24, false, 0, ""},
                                           ReadCase{"ElementSizeZero", 0, 5, 0, false, 0, ""},
                                           ReadCase{"AtEnd", 10, 1, 1, false, 0, ""},
                                           ReadCase{"BeyondEnd", 15, 1, 1, false, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// `position` is where the file must stand afterwards, which for a refused seek is where it stood
// before.
struct SeekCase {
  const char* name;
  uint32_t size;
  int32_t offset;
  int origin;
  bool ok;
  uint32_t position;
};

class MemorySeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(MemorySeekTest, MovesOnlyToValidTargets) {
  const char data[16] = {};
  cMemoryFile f(data, GetParam().size);
  // Starting at 4 instead of 0 shows that a refused seek keeps the position, and gives relative
  // seeks room to go back: 4 - 2 is 2, while 4 - 5 falls below zero and is refused. The empty file
  // stays at 0.
  if (GetParam().size >= 4) {
    ASSERT_TRUE(f.Seek(4, kSeekBegin));
  }
  EXPECT_EQ(f.Seek(GetParam().offset, GetParam().origin), GetParam().ok);
  EXPECT_EQ(f.Tell(), GetParam().position);
}

// A target past the end is accepted in a file with data, 50 of 10 for example, but an empty file
// accepts 0 and refuses 3. An unknown origin is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, MemorySeekTest,
                         ::testing::Values(SeekCase{"Begin", 10, 7, kSeekBegin, true, 7},
                                           SeekCase{"Current", 10, -2, kSeekCurrent, true, 2},
                                           SeekCase{"End", 10, -3, kSeekEnd, true, 7},
                                           SeekCase{"BeyondEnd", 10, 50, kSeekBegin, true, 50},
                                           SeekCase{"Negative", 10, -5, kSeekCurrent, false, 4},
                                           SeekCase{"BadOrigin", 10, 1, 7, false, 4},
                                           SeekCase{"EmptyToZero", 0, 0, kSeekBegin, true, 0},
                                           SeekCase{"EmptyElsewhere", 0, 3, kSeekBegin, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFileTest, NoDataMeansEmptyAndWritesFail) {
  // Without data the stated size of 100 is dropped, so no later read can run from a null pointer.
  cMemoryFile none(nullptr, 100);
  EXPECT_EQ(none.GetSize(), 0u);
  EXPECT_EQ(none.GetData(), nullptr);
  char c;
  EXPECT_FALSE(none.Read(&c, 1, 1, nullptr));
  const char data[] = "abc";
  cMemoryFile f(data, 3);
  EXPECT_TRUE(f.IsInMemory());
  // The file hands out the caller's own pointer, not a copy, so the buffer has to live as long as
  // the file.
  EXPECT_EQ(GetFileData(&f), reinterpret_cast<const uint8_t*>(data));
  EXPECT_FALSE(f.Write("x", 1, 1, nullptr));
  EXPECT_EQ(GetFileData(nullptr), nullptr);
  // A seek beyond the end succeeds; the next read fails.
  EXPECT_TRUE(f.Seek(8, kSeekBegin));
  EXPECT_FALSE(f.Read(&c, 1, 1, nullptr));
}

TEST(MappedFileTest, MapsWholeFilesAndRefusesEmptyOrMissingOnes) {
  TempDir dir;
  WriteBytes(dir / "m", "mapped content");
  WriteBytes(dir / "e", "");
  cMappedFile f;
  ASSERT_TRUE(f.Open(dir.U16() + u"/m"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), f.GetSize()), "mapped content");
  EXPECT_FALSE(f.Write("x", 1, 1, nullptr));
  // Opening again gives up the earlier mapping even when the new open fails, so pointers taken
  // from the first file must not be used after this call.
  EXPECT_FALSE(f.Open(dir.U16() + u"/e"));
  EXPECT_EQ(f.GetData(), nullptr);
  EXPECT_FALSE(f.Open(dir.U16() + u"/missing"));
}

TEST(DiskFileInMemoryTest, EmptyFileOpensWithDataButNoBytes) {
  TempDir dir;
  WriteBytes(dir / "e", "");
  WriteBytes(dir / "f", "full");
  // The caller owns the returned file and has to delete it, which the unique_ptr does.
  std::unique_ptr<iFile> empty(OpenDiskFileInMemory(dir.U16() + u"/e"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetSize(), 0u);
  EXPECT_NE(empty->GetData(), nullptr);
  EXPECT_TRUE(empty->IsInMemory());
  std::unique_ptr<iFile> full(OpenDiskFileInMemory(dir.U16() + u"/f"));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(full->GetData()), full->GetSize()), "full");
  EXPECT_EQ(OpenDiskFileInMemory(dir.U16() + u"/none"), nullptr);
  EXPECT_EQ(OpenDiskFileInMemory(dir.U16()), nullptr);  // a folder is no file
}

// The new content goes to a file named after the target with ".tmp" added, which then takes the
// target's place. On success and on failure alike, that temporary name must be gone afterwards.
TEST(ReplaceFileTest, NewContentOrTheOldFileWholeAndNoTemporaryLeft) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string old;      // content before; "-" = no file
    std::string written;  // content written
    bool ok;
  };
  const std::string longOld(5000, 'o');
  // Writing 3 bytes over 5000 would show a leftover tail if the old file were merely overwritten
  // in place.
  for (const Case& c : {Case{"ShorterOverLonger", longOld, "new", true}, Case{"NoOldFile", "-", "fresh", true},
                        Case{"EmptyContent", "old", "", true}}) {
    const auto path = dir / c.name;
    if (c.old != "-") WriteBytes(path, c.old);
    EXPECT_EQ(ReplaceFile(txt::Utf8ToUtf16(path.string()), c.written.data(), uint32_t(c.written.size())), c.ok)
        << c.name;
    EXPECT_EQ(ReadBytes(path), c.written) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp")) << c.name;
  }
  // A folder that does not exist: nothing written, nothing left behind.
  EXPECT_FALSE(ReplaceFile(dir.U16() + u"/gone/file", "x", 1));
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
  // A target that cannot be replaced (a non-empty folder) keeps its content and
  // leaves no temporary file.
  std::filesystem::create_directories(dir / "busy" / "inside");
  // A file cannot be renamed onto a folder, so this fails at the last step, after the temporary
  // file could be written.
  EXPECT_FALSE(ReplaceFile(dir.U16() + u"/busy", "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "busy" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(dir / "busy.tmp"));
  // Content without data is refused rather than read from null.
  EXPECT_FALSE(ReplaceFile(dir.U16() + u"/null", nullptr, 4));
  EXPECT_FALSE(std::filesystem::exists(dir / "null"));
}

// ---- whole files that are not regular files ---------------------------------------------

// Runs `open` on another thread; true when it returns within a generous
// deadline. A FIFO open that waits for a writer is released by opening the
// FIFO's other end, so a failing test still ends.
template <class Open>
bool ReturnsWithoutWaiting(const std::filesystem::path& fifo, Open open) {
  // The thread is detached, so it holds its own share of the promise, which thereby lasts until
  // set_value has returned.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done, open] {
    open();
    done->set_value();
  }).detach();
  if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return true;
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  // `open` may refer to the caller's local variables, so this function must not return before it
  // has finished. The writing end is closed only after that.
  finished.wait();
  if (writer >= 0) ::close(writer);
  return false;
}

TEST(ReadWholeFileTest, ReadsRegularFilesAndRefusesEverythingElseWithItsReason) {
  TempDir dir;
  WriteBytes(dir / "save", "0123456789");
  WriteBytes(dir / "empty", "");
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "save", dir / "link");
  // The limit is inclusive: 10 bytes pass with a limit of 10 and are refused with 9, and the
  // reason names the limit. Links are followed, so a link counts as what it points to.
  struct Case {
    const char* name;
    uint64_t limit;
    bool ok;
    std::string content;  // when ok, else the reason
  };
  const Case cases[] = {
      {"save", 100, true, "0123456789"},
      {"save", 10, true, "0123456789"},  // exactly at the limit
      {"link", 100, true, "0123456789"},  // a link to a regular file is read
      {"empty", 100, true, ""},
      {"save", 9, false, "it is larger than 9 bytes"},
      {"missing", 100, false, "it does not exist"},
      {"folder", 100, false, "it is not a regular file"},
      {"fifo", 100, false, "it is not a regular file"},
      {"/dev/null", 100, false, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
    const std::string path = c.name[0] == '/' ? std::string(c.name) : (dir / c.name).string();
    // The old content shows that a failed read empties the output instead of leaving it as it was.
    std::string bytes = "stale", why;
    bool ok = false;
    ASSERT_TRUE(ReturnsWithoutWaiting(dir / "fifo", [&] {
      ok = ReadWholeFile(txt::Utf8ToUtf16(path), c.limit, bytes, &why);
    }));
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, c.content);
    } else {
      EXPECT_EQ(why, c.content);
      EXPECT_EQ(bytes, "");
    }
    // The limit plays no part here, so "save" is a regular file even in the row where reading it
    // is refused for its size.
    EXPECT_EQ(IsRegularFile(txt::Utf8ToUtf16(path)), std::string(c.name) == "save" || std::string(c.name) == "link" ||
                                                         std::string(c.name) == "empty");
  }
}

// Every open of the file classes refuses a FIFO without waiting for a writer,
// and a folder, as files to read.
TEST(ReadWholeFileTest, NoFileClassOpensAFifoOrAFolder) {
  TempDir dir;
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  for (const std::filesystem::path& path : {fifo, dir / "folder"}) {
    SCOPED_TRACE(path.string());
    const std::u16string name = txt::Utf8ToUtf16(path.string());
    // Each result starts as the opposite of what is expected, so a check passes only if the open
    // really ran and failed. The made-up pointer is compared with null and never followed.
    bool stdRead = true, stdWrite = true, mapped = true;
    iFile* whole = reinterpret_cast<iFile*>(1);
    ASSERT_TRUE(ReturnsWithoutWaiting(fifo, [&] {
      cStdFile a, b;
      stdRead = a.Open(name, false);
      stdWrite = b.Open(name, true);
      cMappedFile m;
      mapped = m.Open(name);
      whole = OpenDiskFileInMemory(name);
    }));
    EXPECT_FALSE(stdRead);
    EXPECT_FALSE(stdWrite);
    EXPECT_FALSE(mapped);
    EXPECT_EQ(whole, nullptr);
  }
  // A regular file still opens and reads as before.
  WriteBytes(dir / "plain", "abc");
  cStdFile f;
  ASSERT_TRUE(f.Open(dir.U16() + u"/plain", false));
  char buffer[3] = {};
  EXPECT_TRUE(f.Read(buffer, 3, 1, nullptr));
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

// After a replace the folder is synced (the rename is an entry of the folder);
// a folder that is not there cannot be synced.
TEST(ReplaceFileTest, TheFolderOfTheRenameIsSynced) {
  TempDir dir;
  // The argument names a file, and the folder above it is what gets synced. The file itself need
  // not exist.
  EXPECT_TRUE(SyncFolderOf(dir.U16() + u"/anything"));
  EXPECT_FALSE(SyncFolderOf(dir.U16() + u"/gone/anything"));
  EXPECT_TRUE(ReplaceFile(dir.U16() + u"/saved", "new", 3));
  EXPECT_EQ(ReadBytes(dir / "saved"), "new");
}

// ---- inflating -------------------------------------------------------------------------

std::string Deflated(const std::string& in) {
  // compressBound gives the largest size the output can need. compress then replaces `size` with
  // the length used, and the string is cut to it so that no padding follows the stream.
  uLongf size = compressBound(in.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()), in.size());
  out.resize(size);
  return out;
}

// The stream holds 3000 bytes. A size of 2999 leaves no room for the last byte and 3001 is not
// filled, so both fail. Size 0 succeeds without data, and after a failure no partly filled buffer
// may be visible.
TEST(PackedFileTest, InflatesOnlyToTheExactSize) {
  const std::string plain(3000, 'q');
  const std::string packed = Deflated(plain);
  struct Case {
    uint32_t unpacked;
    bool ok;
  };
  for (const Case c : {Case{3000, true}, Case{2999, false}, Case{3001, false}, Case{0, true}}) {
    cPackedFile f(packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_EQ(f.Inflate(c.unpacked), c.ok) << c.unpacked;
    if (c.ok && c.unpacked) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), f.GetSize()), plain);
    } else {
      EXPECT_EQ(f.GetData(), nullptr);
      EXPECT_EQ(f.GetSize(), 0u);
    }
  }
  const std::string garbage = "not a zlib stream at all";
  cPackedFile g(garbage.data(), static_cast<uint32_t>(garbage.size()));
  EXPECT_FALSE(g.Inflate(100));
  EXPECT_EQ(g.GetData(), nullptr);
}

}  // namespace
