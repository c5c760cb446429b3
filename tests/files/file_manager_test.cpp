/*
 * Drives the file manager against real files in a temporary folder that is also the working
 * directory, so the relative names in each test resolve there. Loose files are written as plain
 * bytes, while archives are built in memory with the package writer and then stored, sometimes
 * after a byte has been altered. Each test opens files through the manager, compares their content
 * and hands them back, because open files and mounted archives are counted and the counts must
 * return to zero. Refusals are checked through the log in the same folder, so the fixture
 * redirects the process-wide user folder and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"
#include "gamedata/game_data.h"
#include "tools/pkgtool/pkg_writer.h"

using namespace files_test;

namespace {

std::string Content(iFile* file) {
  if (!file || !file->GetData()) return "<none>";
  return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
}

// Passing false for `encipher` leaves the bytes readable, which a test needs when it patches a
// field inside the finished archive. A build error is reported with EXPECT because ASSERT cannot
// be used in a function that returns a value.
std::string Archive(const std::vector<pkg::Entry>& entries, bool encipher = true) {
  std::string out, error;
  pkg::Options options;
  options.encipher = encipher;
  EXPECT_TRUE(pkg::BuildArchive(entries, options, out, error)) << error;
  return out;
}

// A fresh manager working in a temporary folder, with the log open there.
class FileManagerTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so mDir must stay declared before mCwd,
  // which takes its path.
  FileManagerTest() : mCwd(mDir.Path()) {}
  void SetUp() override {
    // The game data is shared by the whole process, so the old folder is kept and put back in
    // TearDown. The new folder has to be set and created before the log opens in it.
    mOldFolder = GetGameData().mUserFolder;
    GetGameData().mUserFolder = mDir.U16() + u"/user";
    std::filesystem::create_directories(mDir / "user");
    GetLog().Open();
  }
  // Closes whatever stream stands at index 0 until that index has no path. gLogStream is then set
  // to -1 so that a later test does not write to an index that is no longer the log.
  void TearDown() override {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
    GetGameData().mUserFolder = mOldFolder;
  }
  // Reads the file again on each call, so it shows what has been logged up to that moment.
  std::string Log() const { return ReadUtf16(mDir / "user" / "log.xml"); }
  void Close(iFile* f) { mFm.CloseFile(f); }

  TempDir mDir;
  ScopedCwd mCwd;
  cFileManager mFm;
  std::u16string mOldFolder;
};

// One input with two expected results: `path` from NormalizePath and `dir` from
// NormalizeDirectory, which differ at most by a closing slash.
struct NormCase {
  const char* name;
  const char16_t* in;
  const char16_t* path;
  const char16_t* dir;
};

class NormalizeTest : public ::testing::TestWithParam<NormCase> {};

TEST_P(NormalizeTest, LowerCaseAndForwardSlashesForRelativePathsOnly) {
  EXPECT_EQ(NormalizePath(GetParam().in), GetParam().path);
  EXPECT_EQ(NormalizeDirectory(GetParam().in), GetParam().dir);
}

// A leading forward slash marks a path as absolute and preserves its capitals. A leading backslash
// does not: \Data\X is lowered and becomes /data/x. An empty directory stays empty instead of
// turning into "/", which would name the root.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTest,
                         ::testing::Values(NormCase{"Backslashes", u"Data\\CSV_Files\\Center.CSV",
                                                    u"data/csv_files/center.csv", u"data/csv_files/center.csv/"},
                                           NormCase{"EndsInSlash", u"data/", u"data/", u"data/"},
                                           NormCase{"Capitals", u"DATA", u"data", u"data/"},
                                           NormCase{"Absolute", u"/Home/User/Data", u"/Home/User/Data",
                                                    u"/Home/User/Data/"},
                                           NormCase{"RootedBackslash", u"\\Data\\X", u"/data/x", u"/data/x/"},
                                           NormCase{"Empty", u"", u"", u""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Duplicates are detected after normalizing: "DATA/" becomes "data/", which is already in the
// list, so it is refused. Removal normalizes too, so "DATA" finds the same entry.
TEST_F(FileManagerTest, SearchFoldersKeepTheirOrderAndRefuseDuplicates) {
  EXPECT_FALSE(mFm.RemoveSearchDirectory(u"data"));  // empty list
  EXPECT_TRUE(mFm.AddSearchDirectory(u"Data"));
  EXPECT_TRUE(mFm.AddSearchDirectory(u"data\\sound\\"));
  EXPECT_FALSE(mFm.AddSearchDirectory(u"DATA/"));
  EXPECT_FALSE(mFm.AddSearchDirectory(u""));
  EXPECT_EQ(mFm.GetSearchDirectories(), (std::vector<std::u16string>{u"data/", u"data/sound/"}));
  EXPECT_FALSE(mFm.RemoveSearchDirectory(u"nothing"));
  EXPECT_TRUE(mFm.RemoveSearchDirectory(u"DATA"));
  EXPECT_EQ(mFm.GetSearchDirectories(), std::vector<std::u16string>{u"data/sound/"});
}

// a.txt exists in the working folder and in data, and the working folder wins. b.txt exists in
// both search folders, and data wins because it was added first.
TEST_F(FileManagerTest, WorkingFolderFirstThenSearchFoldersInOrder) {
  WriteBytes(mDir / "a.txt", "cwd");
  WriteBytes(mDir / "data" / "a.txt", "data");
  WriteBytes(mDir / "data" / "b.txt", "data b");
  WriteBytes(mDir / "data" / "sound" / "b.txt", "sound b");
  WriteBytes(mDir / "data" / "sound" / "c.txt", "sound c");
  mFm.AddSearchDirectory(u"data");
  mFm.AddSearchDirectory(u"data/sound");

  struct Case {
    const char16_t* name;
    const char* content;
    const char16_t* resolved;
  };
  // A name may carry its own folder: sound\c.txt is not in the working folder, but data/ plus
  // sound/c.txt exists. For a name found nowhere, OpenFile gives null and ResolvePath an empty
  // string, and closing that null must be harmless.
  for (const Case c : {Case{u"A.TXT", "cwd", u"a.txt"}, Case{u"b.txt", "data b", u"data/b.txt"},
                       Case{u"C.txt", "sound c", u"data/sound/c.txt"}, Case{u"sound\\c.txt", "sound c", u"data/sound/c.txt"},
                       Case{u"d.txt", "<none>", u""}}) {
    iFile* f = mFm.OpenFile(c.name);
    EXPECT_EQ(Content(f), c.content) << txt::Utf16ToUtf8(c.name);
    EXPECT_EQ(mFm.ResolvePath(c.name), c.resolved) << txt::Utf16ToUtf8(c.name);
    Close(f);
  }
  EXPECT_EQ(mFm.GetOpenFileCount(), 0u);
}

TEST_F(FileManagerTest, AbsolutePathsAreNotSearched) {
  WriteBytes(mDir / "data" / "x.txt", "x");
  mFm.AddSearchDirectory(u"data");
  const std::u16string abs = mDir.U16() + u"/data/x.txt";
  iFile* f = mFm.OpenFile(abs);
  EXPECT_EQ(Content(f), "x");
  Close(f);
  // data/x.txt exists and data is a search folder, so a search would find it under this name. The
  // leading slash rules the search out.
  EXPECT_EQ(mFm.OpenFile(u"/x.txt"), nullptr);
  EXPECT_EQ(mFm.ResolvePath(u"/x.txt"), u"");
  EXPECT_EQ(mFm.ResolvePath(abs), abs);
}

// The alias name, its target and the name asked for are compared without regard to case. An empty
// target reports success yet redirects nothing, so asked.txt still opens as itself.
TEST_F(FileManagerTest, AliasesRedirectAndCanBeRemoved) {
  WriteBytes(mDir / "real.txt", "real");
  WriteBytes(mDir / "asked.txt", "asked");
  EXPECT_FALSE(mFm.RemoveAlias(u"asked.txt"));
  EXPECT_TRUE(mFm.AddAlias(u"Asked.TXT", u""));  // nothing to alias
  EXPECT_EQ(Content(mFm.OpenFile(u"asked.txt")), "asked");
  EXPECT_TRUE(mFm.AddAlias(u"Asked.TXT", u"REAL.txt"));
  iFile* f = mFm.OpenFile(u"ASKED.txt");
  EXPECT_EQ(Content(f), "real");
  Close(f);
  EXPECT_TRUE(mFm.RemoveAlias(u"asked.TXT"));
  f = mFm.OpenFile(u"asked.txt");
  EXPECT_EQ(Content(f), "asked");
  Close(f);
}

// An empty file cannot be mapped, so it needs another route into memory. Its data pointer is not
// null although its size is 0, which lets callers tell it from a missing file.
TEST_F(FileManagerTest, EmptyLooseFileOpensAsEmptyMemoryFile) {
  WriteBytes(mDir / "empty.csv", "");
  iFile* f = mFm.OpenFile(u"empty.csv");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), 0u);
  EXPECT_NE(f->GetData(), nullptr);
  Close(f);
}

// CloseFile takes ownership even of a file the manager did not open. The flag is set by the
// destructor, so it proves deletion, and it must outlive the object that points to it.
TEST_F(FileManagerTest, CloseFileDeletesFilesItNeverHandedOut) {
  struct Tracked : cMemoryFile {
    bool* gone;
    explicit Tracked(bool* g) : cMemoryFile(nullptr, 0), gone(g) {}
    ~Tracked() override { *gone = true; }
  };
  bool gone = false;
  mFm.CloseFile(new Tracked(&gone));
  EXPECT_TRUE(gone);
  mFm.CloseFile(nullptr);
}

// Both spellings of one.pkg normalize to the same archive, so its count is 2 with a single mount.
// Closing a lowers it to 1, and only closing b brings it to 0 and unmounts.
TEST_F(FileManagerTest, EntriesMountTheirArchiveOnceAndTheLastCloseUnmounts) {
  WriteBytes(mDir / "data" / "one.pkg", Archive({{u"a.csv", "A", true, false}, {u"b.csv", "B", false, false}}));
  WriteBytes(mDir / "data" / "two.pkg", Archive({{u"c.csv", "C", true, false}}));

  iFile* a = mFm.OpenPackedFile(u"data/one.pkg", u"A.CSV");
  iFile* b = mFm.OpenPackedFile(u"DATA\\ONE.PKG", u"b.csv");
  iFile* c = mFm.OpenPackedFile(u"data/two.pkg", u"c.csv");
  EXPECT_EQ(Content(a), "A");
  EXPECT_EQ(Content(b), "B");
  EXPECT_EQ(Content(c), "C");
  EXPECT_EQ(mFm.GetMountCount(), 2u);
  EXPECT_EQ(mFm.GetOpenCount(u"data/one.pkg"), 2);
  EXPECT_EQ(mFm.GetOpenCount(u"data/two.pkg"), 1);

  Close(a);
  EXPECT_EQ(mFm.GetOpenCount(u"data/one.pkg"), 1);
  EXPECT_EQ(mFm.GetOpenCount(u"data/two.pkg"), 1);
  EXPECT_EQ(Content(b), "B");  // still valid: its archive stays mounted
  Close(b);
  EXPECT_EQ(mFm.GetMountCount(), 1u);
  // An archive that is not mounted reports a count of 0, so a caller need not ask first whether it
  // is mounted.
  EXPECT_EQ(mFm.GetOpenCount(u"data/one.pkg"), 0);

  // A missing entry of a mounted archive gives null and leaves the count alone.
  EXPECT_EQ(mFm.OpenPackedFile(u"data/two.pkg", u"zz.csv"), nullptr);
  EXPECT_EQ(mFm.GetOpenCount(u"data/two.pkg"), 1);
  Close(c);
  EXPECT_EQ(mFm.GetMountCount(), 0u);
  EXPECT_EQ(mFm.GetOpenFileCount(), 0u);

  // Opening again mounts again.
  a = mFm.OpenPackedFile(u"data/one.pkg", u"a.csv");
  EXPECT_EQ(Content(a), "A");
  EXPECT_EQ(mFm.GetOpenCount(u"data/one.pkg"), 1);
  Close(a);
}

// The loose folder is the archive's path without its extension: data/csv_files.pkg leads to
// data/csv_files/center.csv. Such a file counts as open but mounts nothing.
TEST_F(FileManagerTest, MissingArchiveFallsBackToItsLooseFolder) {
  WriteBytes(mDir / "data" / "csv_files" / "center.csv", "loose");
  iFile* f = mFm.OpenPackedFile(u"data/csv_files.pkg", u"Center.csv");
  EXPECT_EQ(Content(f), "loose");
  EXPECT_EQ(mFm.GetMountCount(), 0u);
  Close(f);
  EXPECT_EQ(mFm.OpenPackedFile(u"data/csv_files.pkg", u"other.csv"), nullptr);
  EXPECT_EQ(mFm.GetOpenFileCount(), 0u);
}

// The fallback depends on the archive being absent, not on the entry being absent. An archive in
// which the lookup fails must not stay mounted either.
TEST_F(FileManagerTest, ArchiveWithoutTheEntryGivesNullEvenWithALooseCopy) {
  WriteBytes(mDir / "data" / "csv_files.pkg", Archive({{u"exit.csv", "E", true, false}}));
  WriteBytes(mDir / "data" / "csv_files" / "center.csv", "loose");
  EXPECT_EQ(mFm.OpenPackedFile(u"data/csv_files.pkg", u"center.csv"), nullptr);
  EXPECT_EQ(mFm.GetMountCount(), 0u);
}

TEST_F(FileManagerTest, CorruptArchiveGivesNoFileAndALogLineNotTheLooseCopy) {
  std::string bytes = Archive({{u"center.csv", "packed", true, false}});
  // Flipping a bit changes the byte whatever its value was, which assigning a fixed value would
  // not guarantee.
  bytes[31] = char(bytes[31] ^ 0x01);  // checksum off
  WriteBytes(mDir / "data" / "csv_files.pkg", bytes);
  WriteBytes(mDir / "data" / "csv_files" / "center.csv", "loose");
  EXPECT_EQ(mFm.OpenPackedFile(u"data/csv_files.pkg", u"center.csv"), nullptr);
  EXPECT_EQ(mFm.GetMountCount(), 0u);
  EXPECT_NE(Log().find("<error>"), std::string::npos);
  EXPECT_NE(Log().find("archive data/csv_files.pkg refused: wrong header checksum"), std::string::npos) << Log();
}

TEST_F(FileManagerTest, EntryThatDoesNotInflateGivesNoFileAndALogLine) {
  std::string bytes = Archive({{u"big.csv", std::string(5000, 'x'), true, false}}, false);
  // The directory's offset is read from byte 16, and the size 12 bytes into its first entry is
  // changed from 5000 to 4999. memcpy is used because neither position need be aligned for a
  // uint32_t. The archive still mounts far enough for the entry to be found, so the failure comes
  // from inflating.
  uint32_t dir;
  std::memcpy(&dir, bytes.data() + 16, 4);
  const uint32_t wrong = 4999;
  std::memcpy(bytes.data() + dir + 12, &wrong, 4);
  WriteBytes(mDir / "data" / "bad.pkg", bytes);
  EXPECT_EQ(mFm.OpenPackedFile(u"data/bad.pkg", u"big.csv"), nullptr);
  EXPECT_EQ(mFm.GetMountCount(), 0u);
  EXPECT_NE(Log().find("big.csv in data/bad.pkg: compressed data does not inflate to its size"), std::string::npos)
      << Log();
}

TEST_F(FileManagerTest, TheProcessWideManagerIsOneObject) { EXPECT_EQ(&GetFileManager(), &GetFileManager()); }

}  // namespace
