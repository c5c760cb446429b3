/*
 * Runs the packing tool as a separate process and judges it by exit status, standard output and
 * the archive it leaves, which is read back with cArchive. Each test starts from the same small
 * input folder and builds its command lines from In and Out. The statuses expected are 0 for
 * success, 1 when the work fails and 2 when the command line is wrong.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "app/files/archive.h"
#include "app/files/file.h"
#include "files/test_util.h"

using namespace files_test;

namespace {

// The arguments pass through a shell without quoting, so paths must not contain blanks and a
// backslash has to be doubled. Error messages are dropped; only standard output can be compared.
ToolRun Pkgtool(const std::string& args) {
  return RunCommand(std::string(VELMORA_PKGTOOL) + " " + args + " 2>/dev/null");
}

class PkgtoolTest : public ::testing::Test {
 protected:
  // The three files cover a short one with capitals in its name, a long one in a subfolder that
  // compresses well, and an empty one.
  void SetUp() override {
    WriteBytes(mDir / "in" / "Center.CSV", "1;2;3\r\n");
    WriteBytes(mDir / "in" / "Scene" / "Level100.db", std::string(20000, 'L'));
    WriteBytes(mDir / "in" / "empty.txt", "");
  }
  std::string In() const { return (mDir / "in").string(); }
  std::string Out(const char* name) const { return (mDir / name).string(); }
  TempDir mDir;
};

TEST_F(PkgtoolTest, PacksListsAndExtractsInEveryMode) {
  struct Mode {
    const char* flags;
    bool enciphered;
    const char* bigKind;
  };
  // Without flags the tool both compresses and enciphers. bigKind applies to the long file alone:
  // the two small ones are listed as stored in every mode, even with --compress.
  for (const Mode m : {Mode{"", true, "zlib"}, Mode{"--store --plain", false, "stored"},
                       Mode{"--compress --plain", false, "zlib"}, Mode{"--store --encipher", true, "stored"}}) {
    SCOPED_TRACE(m.flags);
    ASSERT_EQ(Pkgtool("pack " + In() + " " + Out("o.pkg") + " " + m.flags).status, 0);
    EXPECT_FALSE(std::filesystem::exists(Out("o.pkg.tmp")));

    cArchive archive;
    ASSERT_TRUE(archive.Open(txt::Utf8ToUtf16(Out("o.pkg"))));
    EXPECT_EQ(archive.GetEntryNames(),
              (std::vector<std::u16string>{u"center.csv", u"empty.txt", u"scene/level100.db"}));
    const std::string bytes = ReadBytes(Out("o.pkg"));
    EXPECT_EQ((uint8_t(bytes[30]) & kArchiveEnciphered) != 0, m.enciphered);

    const ToolRun list = Pkgtool("list " + Out("o.pkg"));
    EXPECT_EQ(list.status, 0);
    // The columns are name, size, stored size and kind, separated by tabs. The stored size of the
    // long file depends on the compression, so it is taken from the opened archive.
    EXPECT_EQ(list.out, std::string("center.csv\t7\t7\tstored\n") + "empty.txt\t0\t0\tstored\n" +
                            "scene/level100.db\t20000\t" +
                            std::to_string(archive.FindEntry(u"scene/level100.db")->mStoredSize) + "\t" + m.bigKind +
                            "\n");

    // Four backslashes here are two in the command and one after the shell, so the tool gets
    // Scene\Level100.DB and has to match it to scene/level100.db.
    EXPECT_EQ(Pkgtool("extract " + Out("o.pkg") + " Scene\\\\Level100.DB").out, std::string(20000, 'L'));
    EXPECT_EQ(Pkgtool("extract " + Out("o.pkg") + " center.csv").out, "1;2;3\r\n");
    const ToolRun empty = Pkgtool("extract " + Out("o.pkg") + " empty.txt");
    // Empty output alone could also mean a failed extraction, so the status is checked too.
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
  }
}

TEST_F(PkgtoolTest, SameInputGivesTheSameBytes) {
  ASSERT_EQ(Pkgtool("pack " + In() + " " + Out("a.pkg")).status, 0);
  ASSERT_EQ(Pkgtool("pack " + In() + " " + Out("b.pkg")).status, 0);
  EXPECT_EQ(ReadBytes(Out("a.pkg")), ReadBytes(Out("b.pkg")));
}

TEST_F(PkgtoolTest, PrefixGoesBeforeEveryEntryName) {
  // A scene's pictures are stored as "<scene>/<name>"; the prefix is lower-cased
  // like the names.
  ASSERT_EQ(Pkgtool("pack " + In() + " " + Out("p.pkg") + " --prefix 101/ --store").status, 0);
  cArchive archive;
  ASSERT_TRUE(archive.Open(txt::Utf8ToUtf16(Out("p.pkg"))));
  EXPECT_EQ(archive.GetEntryNames(),
            (std::vector<std::u16string>{u"101/center.csv", u"101/empty.txt", u"101/scene/level100.db"}));
  EXPECT_EQ(Pkgtool("extract " + Out("p.pkg") + " 101/center.csv").out, "1;2;3\r\n");
  ASSERT_EQ(Pkgtool("pack " + In() + " " + Out("q.pkg") + " --prefix Up/").status, 0);
  ASSERT_TRUE(archive.Open(txt::Utf8ToUtf16(Out("q.pkg"))));
  EXPECT_EQ(archive.GetEntryNames().front(), u"up/center.csv");
  // A prefix needs its value.
  EXPECT_EQ(Pkgtool("pack " + In() + " " + Out("r.pkg") + " --prefix").status, 2);
}

TEST_F(PkgtoolTest, ErrorsAndUsage) {
  EXPECT_EQ(Pkgtool("").status, 2);
  EXPECT_EQ(Pkgtool("pack " + In()).status, 2);
  EXPECT_EQ(Pkgtool("pack " + In() + " " + Out("x.pkg") + " --fast").status, 2);
  EXPECT_EQ(Pkgtool("--help").status, 0);
  EXPECT_NE(Pkgtool("--help").out.find("pkgtool pack <folder> <out.pkg>"), std::string::npos);
  EXPECT_EQ(Pkgtool("pack " + Out("nothing") + " " + Out("x.pkg")).status, 1);
  EXPECT_FALSE(std::filesystem::exists(Out("x.pkg")));
  // Names that are equal once lower-cased with '/' cannot both go in: the
  // game would refuse the archive.
  WriteBytes(mDir / "in" / "CENTER.csv", "other");
  // This needs a file system that tells case apart; otherwise the write would replace Center.CSV
  // and nothing would clash.
  EXPECT_EQ(Pkgtool("pack " + In() + " " + Out("x.pkg")).status, 1);
  std::filesystem::remove(mDir / "in" / "CENTER.csv");
  // A backslash is an ordinary character in a file name here, so this is a single file directly in
  // the input folder. Its entry name becomes scene/level100.db, the same as that of the file in
  // Scene. CENTER.csv is removed first so that only this clash can cause the failure.
  WriteBytes(mDir / "in" / "scene\\level100.db", "other");
  EXPECT_EQ(Pkgtool("pack " + In() + " " + Out("x.pkg")).status, 1);
  EXPECT_FALSE(std::filesystem::exists(Out("x.pkg")));
  EXPECT_EQ(Pkgtool("list " + Out("missing.pkg")).status, 1);
  WriteBytes(mDir / "junk.pkg", "not an archive at all, but longer than a header");
  EXPECT_EQ(Pkgtool("list " + Out("junk.pkg")).status, 1);
  // The archive itself is good here, so status 1 can only come from the entry that is not in it.
  ASSERT_EQ(Pkgtool("pack " + (mDir / "in" / "Scene").string() + " " + Out("s.pkg")).status, 0);
  EXPECT_EQ(Pkgtool("extract " + Out("s.pkg") + " nothing.db").status, 1);
}

}  // namespace
