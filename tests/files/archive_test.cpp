/*
 * Builds small archives in memory with the package writer and reads them back through cArchive,
 * checking both sides against one layout: a 32-byte header, the entry data, then the directory.
 * Most tests run Build, then OpenBytes, then look entries up or open them; the tests about paths
 * write real files to a temporary folder instead. The broken-archive cases start from a good
 * one-entry archive, patch a header or record field and, for header fields, redo the checksum so
 * that the patched field itself is what gets tested. Such an archive must either fail to open with
 * an error text, or open and then fail on its entry.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>

#include "app/files/archive.h"
#include "app/files/file.h"
#include "files/test_util.h"
#include "tools/pkgtool/pkg_writer.h"

using namespace files_test;

namespace {

// Copies through memcpy because the offset need not be aligned: the directory in the layout test
// starts at byte 37. The value is taken in the host's byte order, and the caller must make sure
// that at + 4 lies within the string.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
void Set32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void Set16(std::string& s, size_t at, uint16_t v) { std::memcpy(s.data() + at, &v, 2); }
// Call this after the last change to the header, with at least 32 bytes in the string:
// ArchiveChecksum gets a bare pointer and no length, and the result goes into byte 31, the
// header's last.
void FixChecksum(std::string& s) { s[31] = char(ArchiveChecksum(reinterpret_cast<const uint8_t*>(s.data()))); }

// A failed build is reported with EXPECT, which doesn't stop the test, so the caller goes on with
// whatever the writer left in out. Plain is the default because several tests patch directory
// records in the returned bytes, which needs a directory that isn't enciphered.
std::string Build(const std::vector<pkg::Entry>& entries, bool encipher = false) {
  std::string out, error;
  pkg::Options options;
  options.encipher = encipher;
  EXPECT_TRUE(pkg::BuildArchive(entries, options, out, error)) << error;
  return out;
}

// The two trailing flags are compress and withhold; a withheld entry is listed but can't be
// opened.
pkg::Entry Stored(std::u16string name, std::string data) { return {std::move(name), std::move(data), false, false}; }
// Compression is a request, not a promise: data that doesn't shrink, such as a single byte, stays
// stored.
pkg::Entry Packed(std::u16string name, std::string data) { return {std::move(name), std::move(data), true, false}; }

// The letters repeat every 13 places, since 7 and 13 share no factor: i = 0, 1, 2, 3 gives a, h,
// b, i. The content is thus the same on every run and packs well, while a shifted or cut read
// still shows up.
std::string Compressible(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + (i * 7 % 13));
  return s;
}

// Opens archive bytes through the reader's in-memory path.
bool OpenBytes(cArchive& archive, const std::string& bytes) {
  // Neither the block nor the file object made below is freed here; both are handed on with Open,
  // so a caller keeps no pointer to them and may let its own string go.
  auto* block = new uint8_t[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  return archive.Open(new cBufferedFile(block, static_cast<uint32_t>(bytes.size())), u"mem.pkg");
}

std::string Content(iFile* file) {
  // An entry of size zero can have a null data pointer, which must not reach the string
  // constructor. The price is that a null file and an empty one look alike, so tests check the
  // file pointer separately.
  if (!file || !file->GetData()) return {};
  return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
}

TEST(TeaTest, DeciphersThePublishedVector) {
  // The published TEA vector: a zero key enciphers the zero block to 41EA3A0A 94BAA940.
  const uint32_t zero[4] = {0, 0, 0, 0};
  uint32_t y = 0x41EA3A0Au, z = 0x94BAA940u;
  TeaDecipher(y, z, zero);
  EXPECT_EQ(y, 0u);
  EXPECT_EQ(z, 0u);
}

// Rebuilds the expected bytes by hand and compares the whole file, so a moved, resized or
// reordered field fails the test even if the reader would still accept it.
TEST(ArchiveWriterTest, PlainStoredArchiveHasTheExactLayout) {
  pkg::Options options;
  options.encipher = false;
  std::string out, error;
  ASSERT_TRUE(pkg::BuildArchive({Stored(u"Ab/c.txt", "hello")}, options, out, error)) << error;

  std::string expected;
  // The 5 data bytes follow the 32-byte header directly, so the directory starts at 37 with no
  // padding. It takes 24 bytes of fixed record plus 8 name characters of 2 bytes, 40 in all, and
  // the file ends at byte 77.
  const uint32_t dirOffset = 32 + 5;
  const uint32_t dirSize = 24 + 2 * 8;
  expected += "ARCH";
  auto put32 = [&](uint32_t v) { expected.append(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](uint16_t v) { expected.append(reinterpret_cast<const char*>(&v), 2); };
  put32(0x01000009u);
  // The two key words may differ from build to build, so they are copied from the output, which
  // leaves them unchecked. They must still be in place before the checksum is worked out.
  put32(Get32(out, 8));  // key word 0: free
  put32(0);              // time
  put32(dirOffset);
  put32(dirSize);
  put32(Get32(out, 24));  // key word 3: free
  put16(1);
  expected += '\0';  // not enciphered
  expected += '\0';
  // At this point the string is exactly 32 bytes long and its last byte is the zero just added,
  // which the checksum now replaces.
  FixChecksum(expected);
  expected += "hello";
  put32(0);
  put32(0);
  // Stored and unpacked size are both 5 because the entry isn't compressed; the 32 after them is
  // the offset of its data from the start of the file.
  put32(5);
  put32(5);
  put32(32);
  put16(8);
  put16(0x8000);
  // The name keeps its capital A and its slash as given: folding for lookups is not done on the
  // written name. Widening char by char works because the name is plain ASCII.
  for (char c : std::string("Ab/c.txt")) put16(static_cast<uint16_t>(c));
  EXPECT_EQ(out, expected);
}

// Names may have 1 to 1023 characters. Both ends are tested from outside, 0 and 1024, and the
// upper end also from inside.
TEST(ArchiveWriterTest, RefusesNamesOfBadLength) {
  std::string out, error;
  EXPECT_FALSE(pkg::BuildArchive({Stored(u"", "x")}, pkg::Options{}, out, error));
  EXPECT_FALSE(pkg::BuildArchive({Stored(std::u16string(1024, u'a'), "x")}, pkg::Options{}, out, error));
  EXPECT_TRUE(pkg::BuildArchive({Stored(std::u16string(1023, u'a'), "x")}, pkg::Options{}, out, error));
}

// ---- round trips ------------------------------------------------------------------

struct RoundTrip {
  const char* name;
  bool compress;
  bool encipher;
};

class ArchiveRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// Puts four entries of different kinds through writer and reader in each mode: text with line
// ends, a large repetitive one, an empty one and a single byte. The last two can't gain from
// compression, which makes them the edge cases when it is asked for.
TEST_P(ArchiveRoundTripTest, EveryEntryReadsBackWithItsContent) {
  std::vector<pkg::Entry> entries = {
      {u"center.csv", "1;2;3\r\n4;5;6\r\n", GetParam().compress, false},
      {u"scene/level100.db", Compressible(100000), GetParam().compress, false},
      {u"empty.txt", "", GetParam().compress, false},
      {u"odd", "x", GetParam().compress, false},
  };
  const std::string bytes = Build(entries, GetParam().encipher);
  // The top bit of header byte 30 tells the reader whether the archive is enciphered.
  EXPECT_EQ((uint8_t(bytes[30]) & 0x80) != 0, GetParam().encipher);

  cArchive archive;
  ASSERT_TRUE(OpenBytes(archive, bytes)) << txt::Utf16ToUtf8(archive.GetError());
  EXPECT_EQ(archive.GetEntryCount(), entries.size());
  for (const pkg::Entry& e : entries) {
    const ArchiveEntry* record = archive.FindEntry(e.name);
    ASSERT_NE(record, nullptr);
    // The record gives the original size in both modes, so a caller can learn it without opening
    // the entry.
    EXPECT_EQ(record->mUnpackedSize, e.data.size());
    iFile* file = archive.OpenEntry(e.name);
    ASSERT_NE(file, nullptr) << txt::Utf16ToUtf8(e.name);
    EXPECT_TRUE(file->IsInMemory());
    EXPECT_EQ(file->GetSize(), e.data.size());
    EXPECT_EQ(Content(file), e.data);
    // Each file is closed before the next is opened, which is why the count of open entries must
    // be back at 0 after the loop.
    archive.CloseEntry(file);
  }
  // The big, repetitive entry is compressed only when asked for.
  const ArchiveEntry* big = archive.FindEntry(u"scene/level100.db");
  // A cleared kEntryStored bit marks the entry as compressed.
  EXPECT_EQ((big->mFlags & kEntryStored) == 0, GetParam().compress);
  if (GetParam().compress) {
    EXPECT_LT(big->mStoredSize, big->mUnpackedSize);
  }
  // A one-byte entry never shrinks, so it stays stored.
  EXPECT_NE(archive.FindEntry(u"odd")->mFlags & kEntryStored, 0);
  EXPECT_EQ(archive.GetOpenEntryCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ArchiveRoundTripTest,
                         ::testing::Values(RoundTrip{"StoredPlain", false, false},
                                           RoundTrip{"StoredEnciphered", false, true},
                                           RoundTrip{"CompressedPlain", true, false},
                                           RoundTrip{"CompressedEnciphered", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stores a name with capitals and backslashes, then finds it with either slash and any case.
// GetEntryNames still has to give the name as it was written, so folding is for matching alone.
TEST(ArchiveTest, NamesMatchWithoutRegardToCaseOrSlashDirection) {
  cArchive archive;
  ASSERT_TRUE(OpenBytes(archive, Build({Stored(u"Data\\Scene\\Level100.DB", "x")}, true)));
  EXPECT_TRUE(archive.HasEntry(u"data/scene/level100.db"));
  EXPECT_TRUE(archive.HasEntry(u"DATA\\SCENE\\LEVEL100.db"));
  EXPECT_FALSE(archive.HasEntry(u"data/scene/level101.db"));
  EXPECT_EQ(archive.GetEntryNames(), std::vector<std::u16string>{u"Data\\Scene\\Level100.DB"});
  EXPECT_EQ(archive.OpenEntry(u"missing"), nullptr);
}

// HasEntry answering true doesn't mean that OpenEntry gives a file; callers must check the
// pointer. The neighbouring entry shows that withholding touches just the marked one.
TEST(ArchiveTest, WithheldEntryIsListedButCannotBeOpened) {
  cArchive archive;
  ASSERT_TRUE(OpenBytes(archive, Build({{u"secret.txt", "x", false, true}, Stored(u"open.txt", "y")})));
  EXPECT_TRUE(archive.HasEntry(u"secret.txt"));
  EXPECT_EQ(archive.OpenEntry(u"secret.txt"), nullptr);
  EXPECT_NE(archive.OpenEntry(u"open.txt"), nullptr);
}

// Follows the ownership of opened files: the archive keeps a list of them, CloseEntry takes one
// off, and Close deals with the rest. The pointers a and b must not be used after that.
TEST(ArchiveTest, StoredEntriesPointIntoTheArchiveAndCloseDeletesOpenEntries) {
  cArchive archive;
  ASSERT_TRUE(OpenBytes(archive, Build({Stored(u"a", "aaaa"), Packed(u"b", Compressible(5000))})));
  iFile* a = archive.OpenEntry(u"a");
  iFile* b = archive.OpenEntry(u"b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Content(a), "aaaa");
  EXPECT_EQ(archive.GetOpenEntryCount(), 2u);
  archive.CloseEntry(a);
  EXPECT_EQ(archive.GetOpenEntryCount(), 1u);
  cMemoryFile stranger(nullptr, 0);
  archive.CloseEntry(&stranger);  // not one of the archive's files: left alone
  EXPECT_EQ(archive.GetOpenEntryCount(), 1u);
  archive.Close();  // deletes b (the sanitizer build reports a leak or double free otherwise)
  EXPECT_EQ(archive.GetOpenEntryCount(), 0u);
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_FALSE(archive.HasEntry(u"a"));
}

// Without entries the file is the bare header of 32 bytes. That is the smallest archive that
// opens; the broken case with 31 bytes is refused.
TEST(ArchiveTest, EmptyArchiveOpensWithoutEntries) {
  cArchive archive;
  const std::string bytes = Build({}, false);
  EXPECT_EQ(bytes.size(), 32u);
  ASSERT_TRUE(OpenBytes(archive, bytes));
  EXPECT_EQ(archive.GetEntryCount(), 0u);
}

// An unpacked size of 0 isn't treated as an error, even with a compressed stream behind it. The
// caller gets a real file with a null data pointer and size 0, so it must look at the size before
// using the data.
TEST(ArchiveTest, CompressedEntryOfSizeZeroOpensWithoutData) {
  std::string bytes = Build({Packed(u"z", Compressible(1000))});
  // Claim an unpacked size of 0 for the compressed entry.
  const uint32_t dir = Get32(bytes, 16);
  Set32(bytes, dir + 12, 0);
  cArchive archive;
  ASSERT_TRUE(OpenBytes(archive, bytes));
  iFile* file = archive.OpenEntry(u"z");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetData(), nullptr);
  EXPECT_EQ(file->GetSize(), 0u);
}

// Uses the count of open entries to tell a reread from an immediate answer: opening the same path
// leaves the entry open, while another path closes it, after which the pointer one is dead. A
// failed Open also drops the archive held before, rather than keeping it.
TEST(ArchiveTest, OpenOnTheSamePathAnswersAtOnceAndADifferentPathReopens) {
  TempDir dir;
  WriteBytes(dir / "one.pkg", Build({Stored(u"one", "1")}));
  WriteBytes(dir / "two.pkg", Build({Stored(u"two", "2")}));
  cArchive archive;
  ASSERT_TRUE(archive.Open(dir.U16() + u"/one.pkg"));
  iFile* one = archive.OpenEntry(u"one");
  ASSERT_NE(one, nullptr);
  ASSERT_TRUE(archive.Open(dir.U16() + u"/one.pkg"));
  EXPECT_EQ(archive.GetOpenEntryCount(), 1u);  // nothing was reread
  ASSERT_TRUE(archive.Open(dir.U16() + u"/two.pkg"));
  EXPECT_EQ(archive.GetOpenEntryCount(), 0u);
  EXPECT_TRUE(archive.HasEntry(u"two"));
  EXPECT_FALSE(archive.HasEntry(u"one"));
  EXPECT_FALSE(archive.Open(dir.U16() + u"/missing.pkg"));
  EXPECT_FALSE(archive.IsOpen());
}

TEST(ArchiveTest, AbsolutePathsDifferingInCaseAreTwoArchives) {
  // The file system tells "One.pkg" from "one.pkg": an open archive answers at
  // once only for a path naming its own file.
  TempDir dir;
  // The two writes give two files only on a file system that tells case apart; elsewhere the
  // second would replace the first.
  WriteBytes(dir / "one.pkg", Build({Stored(u"lower", "1")}));
  WriteBytes(dir / "One.pkg", Build({Stored(u"upper", "2")}));
  cArchive archive;
  ASSERT_TRUE(archive.Open(dir.U16() + u"/one.pkg"));
  ASSERT_TRUE(archive.Open(dir.U16() + u"/One.pkg"));
  EXPECT_TRUE(archive.HasEntry(u"upper"));
  EXPECT_FALSE(archive.HasEntry(u"lower"));
}

// Relative paths follow the looser rule, unlike the absolute ones above. GetPath must keep the
// spelling of the first Open, since the second answers from the archive already held.
TEST(ArchiveTest, RelativePathsMatchWithoutRegardToCaseOrSlashDirection) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  WriteBytes(dir / "data" / "one.pkg", Build({Stored(u"one", "1")}));
  // Declared after dir, so it is destroyed first and the working folder is left before the
  // temporary folder goes.
  ScopedCwd cwd(dir.Path());
  cArchive archive;
  ASSERT_TRUE(archive.Open(u"data/one.pkg"));
  iFile* one = archive.OpenEntry(u"one");
  ASSERT_NE(one, nullptr);
  // The same file named another way: nothing is reread, the entry stays open.
  ASSERT_TRUE(archive.Open(u"DATA\\One.PKG"));
  EXPECT_EQ(archive.GetOpenEntryCount(), 1u);
  EXPECT_EQ(archive.GetPath(), u"data/one.pkg");
}

// ---- hand-made broken archives ------------------------------------------------------

struct Broken {
  const char* name;
  std::function<std::string()> make;
  bool opens;             // the archive itself opens
  const char16_t* entry;  // when it opens: this entry gives no file
};

// The common starting point: one compressed entry of 4000 bytes whose data starts at offset 32 and
// whose record is the whole directory.
std::string OneEntry(bool encipher = false) { return Build({Packed(u"a.txt", Compressible(4000))}, encipher); }

// The checksum is redone after the change, otherwise the archive would be refused for that and the
// field under test would never be judged.
std::string WithHeader(size_t at, uint32_t value) {
  std::string s = OneEntry();
  Set32(s, at, value);
  FixChecksum(s);
  return s;
}

// Plain directory, one entry: the record starts at the directory offset.
std::string WithRecord(size_t field, uint32_t value, int bytes = 4) {
  // No checksum is redone here, since it doesn't cover the directory: archives with a changed
  // unpacked size still open. Useful field offsets are 8 for the stored size, 12 for the unpacked
  // size, 16 for the data offset and 20 for the 2-byte name length.
  std::string s = OneEntry();
  const uint32_t dir = Get32(s, 16);
  if (bytes == 4) Set32(s, dir + field, value);
  else Set16(s, dir + field, static_cast<uint16_t>(value));
  return s;
}

class BrokenArchiveTest : public ::testing::TestWithParam<Broken> {};

// Damage found on opening must leave a closed archive with no entries and an error text. Damage
// found later, on one entry, must give a null file, an error text and nothing left in the list of
// open entries.
TEST_P(BrokenArchiveTest, IsRefusedWithAReason) {
  cArchive archive;
  const bool opened = OpenBytes(archive, GetParam().make());
  ASSERT_EQ(opened, GetParam().opens) << txt::Utf16ToUtf8(archive.GetError());
  if (!opened) {
    EXPECT_FALSE(archive.GetError().empty());
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.GetEntryCount(), 0u);
    return;
  }
  EXPECT_EQ(archive.OpenEntry(GetParam().entry), nullptr);
  EXPECT_FALSE(archive.GetError().empty());
  EXPECT_EQ(archive.GetOpenEntryCount(), 0u);
}

// Directory faults are refused on opening. One offset is chosen so that a 32-bit sum wraps:
// 0xFFFFFFF0 plus a stored size of 40 would be 24, which looks like a place inside the file. The
// unpacked sizes 4001 and 3999 pass on opening and fail on the entry, because they only prove
// wrong against the 4000 bytes in the stream.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenArchiveTest,
    ::testing::Values(
        Broken{"Empty", [] { return std::string(); }, false, nullptr},
        Broken{"ShorterThanHeader", [] { return OneEntry().substr(0, 31); }, false, nullptr},
        Broken{"BadMagic",
               [] {
                 std::string s = OneEntry();
                 s[0] = 'X';
                 FixChecksum(s);
                 return s;
               },
               false, nullptr},
        Broken{"VersionTooNew", [] { return WithHeader(4, 0x0100000Au); }, false, nullptr},
        Broken{"VersionHighBit", [] { return WithHeader(4, 0x81000000u); }, false, nullptr},
        Broken{"ChecksumOffByOne",
               [] {
                 std::string s = OneEntry();
                 // The header is otherwise good, so this case tests the checksum alone.
                 s[31] = char(s[31] + 1);
                 return s;
               },
               false, nullptr},
        Broken{"DirectoryLargerThanFile",
               [] {
                 std::string s = OneEntry();
                 // The directory starts behind the header and data, so a directory size equal to
                 // the whole file runs past the end.
                 return WithHeader(20, static_cast<uint32_t>(s.size()));
               },
               false, nullptr},
        Broken{"DirectorySizeHuge", [] { return WithHeader(20, 0xFFFFFFF0u); }, false, nullptr},
        Broken{"MoreEntriesThanRecords",
               [] {
                 std::string s = OneEntry();
                 // The count claims a second record, while the directory has room for just the
                 // one.
                 Set16(s, 28, 2);
                 FixChecksum(s);
                 return s;
               },
               false, nullptr},
        Broken{"NameLengthZero", [] { return WithRecord(20, 0, 2); }, false, nullptr},
        Broken{"NameLength1024", [] { return WithRecord(20, 1024, 2); }, false, nullptr},
        Broken{"NameLongerThanDirectory", [] { return WithRecord(20, 200, 2); }, false, nullptr},
        Broken{"DuplicateAfterLowerCase",
               [] { return Build({Stored(u"Dir/A.txt", "1"), Stored(u"dir/a.TXT", "2")}); }, false, nullptr},
        Broken{"DuplicateAfterSlashes",
               [] { return Build({Stored(u"dir\\a.txt", "1"), Stored(u"dir/a.txt", "2")}, true); }, false,
               nullptr},
        Broken{"DataBeyondEnd",
               [] {
                 std::string s = OneEntry();
                 // Leaves 10 bytes between the data offset and the end of the file, fewer than the
                 // compressed stream needs.
                 return WithRecord(16, static_cast<uint32_t>(s.size()) - 10);
               },
               false, nullptr},
        Broken{"OffsetPlusSizeWraps32Bits", [] { return WithRecord(16, 0xFFFFFFF0u); }, false, nullptr},
        Broken{"StoredSizeHuge", [] { return WithRecord(8, 0xFFFFFF00u); }, false, nullptr},
        Broken{"WrongKey",
               [] {
                 std::string s = OneEntry(true);
                 // Flips one bit of the key in the header. With the checksum redone, the wrongly
                 // deciphered directory is what must give the archive away.
                 Set32(s, 8, Get32(s, 8) ^ 1u);
                 FixChecksum(s);
                 return s;
               },
               false, nullptr},
        Broken{"UnpackedSizeBeyondBound", [] { return WithRecord(12, 0xFFFFFFFFu); }, true, u"a.txt"},
        Broken{"UnpackedSizeOneTooMany", [] { return WithRecord(12, 4001); }, true, u"a.txt"},
        Broken{"UnpackedSizeOneTooFew", [] { return WithRecord(12, 3999); }, true, u"a.txt"},
        Broken{"StreamNotZlib",
               [] {
                 std::string s = OneEntry();
                 // Offset 32 is the first byte of the entry's stream, so the directory stays good
                 // and the fault shows up when the entry is opened.
                 s[32] = char(s[32] ^ 0xFF);
                 return s;
               },
               true, u"a.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
