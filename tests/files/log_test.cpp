/*
 * Checks the log and the XML stream writer beneath it against real files in a temporary folder. A
 * LogTest case opens the log or a stream, writes to it and reads the file back, mostly while the
 * stream is still open, so text held back in a buffer would make it fail. The user folder and
 * gLogStream outlive a single test, so SetUp and TearDown must put them back around each one. Time
 * stamps are checked twice: as plain numbers through LogStamp, and through the log itself with a
 * fake clock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "app/files/log.h"
#include "app/shell/process.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"
#include "gamedata/game_data.h"
#include "platform/clock.h"

using namespace files_test;

namespace {

// Points the user folder at a temporary folder and closes every stream the
// test opened, so tests do not see each other's log.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = GetGameData().mUserFolder;
    GetGameData().mUserFolder = mDir.U16();
  }
  // Later streams move down one number when a stream closes, so closing number 0 until its path is
  // empty reaches them all. gLogStream is set back by hand because the closing goes by number and
  // not through the log. mDir is destroyed only after this has run, so the streams are closed
  // before their folder object goes.
  void TearDown() override {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
    GetGameData().mUserFolder = mOldFolder;
  }
  std::filesystem::path LogPath() const { return mDir / "log.xml"; }

  TempDir mDir;
  std::u16string mOldFolder;
};

TEST_F(LogTest, FileStartsWithMarkStylesheetDeclarationAndCreationStamps) {
  GetLog().Open();
  ASSERT_GE(gLogStream, 0);
  // The byte order mark (FF FE, little endian) has to be checked on the raw bytes, because the
  // decoded text below already starts at the stylesheet line.
  const std::string bytes = ReadBytes(LogPath());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);

  const std::string text = ReadUtf16(LogPath());
  // Date and time come from the clock, so only their digit pattern is fixed. regex_match must take
  // in the whole text, which also shows that the root element is still open after Open: a closing
  // tag would fail the match.
  const std::regex head(
      "<\\?xml-stylesheet type=\"text/xsl\" href=\"data/log/log_en.xsl\" \\?>\n"
      "<\\?xml version=\"1.0\" encoding=\"UTF-16\" \\?>\n"
      "<log><creationDate>\\d\\d/\\d\\d/\\d\\d</creationDate>\n"
      "<creationTime>\\d\\d:\\d\\d:\\d\\d</creationTime>\n");
  EXPECT_TRUE(std::regex_match(text, head)) << text;
  // No carriage returns anywhere: lines end with LF alone.
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(LogTest, EntriesAreWrittenAtOnceAndTheLogEndsAtClose) {
  GetLog().Open();
  ASSERT_GE(gLogStream, 0);
  // An entry from Write has a tag without a name and no time stamp, unlike those of Warning and
  // Error. In the format, %s takes a UTF-16 string and %hs a narrow one.
  GetLog().Write(u"plain %d %s", 7, u"text");
  // Each entry is in the file as soon as the call returns.
  EXPECT_NE(ReadUtf16(LogPath()).find("<>plain 7 text</>\n"), std::string::npos);
  GetLog().Warning(u"careful %hs", "here");
  GetLog().Error(u"broken");

  const std::string text = ReadUtf16(LogPath());
  EXPECT_TRUE(std::regex_search(text, std::regex("<warning>\\[\\d\\d:\\d\\d:\\d\\d\\] careful here</warning>\n")))
      << text;
  // The $ after the newline demands that the error entry is the last thing in the file, so the
  // root's end tag cannot have been written yet.
  EXPECT_TRUE(std::regex_search(text, std::regex("<error>\\[\\d\\d:\\d\\d:\\d\\d\\] broken</error>\n$"))) << text;

  // Closing the stream is what ends the root element. The number is invalid from then on, so
  // gLogStream has to go back to -1 before anything else writes to the log.
  XmlCloseStream(gLogStream);
  gLogStream = -1;
  const std::string closed = ReadUtf16(LogPath());
  EXPECT_EQ(closed.substr(closed.size() - 7), "</log>\n");
}

// Only <, > and & are replaced; the quotes and apostrophes in the first message stay as they are.
// The "] " in the last search is the end of the time stamp, which keeps the check independent of
// the time.
TEST_F(LogTest, MarkupInEntriesIsEscaped) {
  GetLog().Open();
  GetLog().Write(u"%hs", "[string \"x\"]:1: '=' expected near '<eof>' & more");
  GetLog().Error(u"a<b>c");
  const std::string text = ReadUtf16(LogPath());
  EXPECT_NE(text.find("<>[string \"x\"]:1: '=' expected near '&lt;eof&gt;' &amp; more</>\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("] a&lt;b&gt;c</error>"), std::string::npos) << text;
}

TEST_F(LogTest, LongMessagesAreCutTo1024Units) {
  GetLog().Open();
  const std::u16string longText(3000, u'x');
  GetLog().Write(u"%s", longText.c_str());
  const std::string text = ReadUtf16(LogPath());
  // The tags around exactly 1024 letters show that the limit counts the message alone and that the
  // end tag still follows a cut message. The next check rules out a longer run elsewhere.
  EXPECT_NE(text.find("<>" + std::string(1024, 'x') + "</>\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(1025, 'x')), std::string::npos);
}

TEST_F(LogTest, SecondOpenKeepsTheFileAndEntriesAreDroppedWhileClosed) {
  GetLog().Write(u"before open");  // dropped: the log is not open
  GetLog().Open();
  const int stream = gLogStream;
  GetLog().Write(u"first");
  GetLog().Open();
  EXPECT_EQ(gLogStream, stream);
  const std::string text = ReadUtf16(LogPath());
  EXPECT_EQ(text.find("before open"), std::string::npos);
  EXPECT_NE(text.find("<>first</>"), std::string::npos);
  // The first and the last occurrence are at the same place only if there is a single one, so a
  // second Open has not written the header again.
  EXPECT_EQ(text.find("<?xml version"), text.rfind("<?xml version"));  // header written once
}

TEST_F(LogTest, OpeningReplacesTheLogOfTheLastRun) {
  // The old content is longer than the new header and uses a letter the header lacks, so a file
  // overwritten without being shortened first would still show it.
  WriteBytes(LogPath(), std::string(5000, 'z'));
  GetLog().Open();
  EXPECT_EQ(ReadBytes(LogPath()).find('z'), std::string::npos);
}

TEST_F(LogTest, NoUserFolderMeansNoLog) {
  GetGameData().mUserFolder.clear();
  GetLog().Open();
  EXPECT_EQ(gLogStream, -1);
  // A folder that does not exist is not created: Open leaves gLogStream at -1, just as with an
  // empty folder name. The last call only has to return, since there is no file to look at.
  GetGameData().mUserFolder = mDir.U16() + u"/missing/folder";
  GetLog().Open();
  EXPECT_EQ(gLogStream, -1);
  GetLog().Error(u"goes nowhere");
}

TEST_F(LogTest, StampsCountFrameTimerTimeSinceTheLogWasOpened) {
  plat::cFakeClock clock(1000.0);
  plat::cScopedClock useClock(&clock);
  // The timer is reset after the fake clock is in place, so that it counts from the fake time and
  // not from the real one.
  GetFrameTimer().Reset();
  clock.Advance(3000.0);  // time before the log opens does not count
  GetFrameTimer().Tick();
  GetLog().Open();
  clock.Advance(500.0);
  GetFrameTimer().Tick();
  GetLog().Warning(u"half a second");
  // The clock counts in milliseconds: 500 + 64750 = 65250 after opening, or 65.25 seconds, which
  // the last entry shows as 01:05:25. The entry before it still shows 00:00:50 from the earlier
  // tick.
  clock.Advance(64750.0);
  GetLog().Error(u"no tick yet");  // the frame timer moves only when it ticks
  GetFrameTimer().Tick();
  GetLog().Error(u"later");
  const std::string text = ReadUtf16(LogPath());
  EXPECT_NE(text.find("<warning>[00:00:50] half a second</warning>"), std::string::npos) << text;
  EXPECT_NE(text.find("<error>[00:00:50] no tick yet</error>"), std::string::npos) << text;
  EXPECT_NE(text.find("<error>[01:05:25] later</error>"), std::string::npos) << text;
}

struct StampCase {
  double seconds;
  const char16_t* stamp;
};

class LogStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogStampTest, MinutesSecondsHundredths) {
  EXPECT_EQ(LogStamp(GetParam().seconds), GetParam().stamp);
}

// The parts are minutes, seconds and hundredths. 0.29 * 100 is slightly below 29 in a double, so
// plain truncation would give 28, while 59.999 must not be rounded up to a full minute. Minutes
// run on past 59 instead of turning into hours, and negative times count as 0.
INSTANTIATE_TEST_SUITE_P(Stamps, LogStampTest,
                         ::testing::Values(StampCase{0.0, u"[00:00:00] "}, StampCase{0.5, u"[00:00:50] "},
                                           StampCase{65.25, u"[01:05:25] "}, StampCase{0.29, u"[00:00:29] "},
                                           StampCase{59.999, u"[00:59:99] "}, StampCase{3600.0, u"[60:00:00] "},
                                           StampCase{-1.0, u"[00:00:00] "}),
                         [](const ::testing::TestParamInfo<StampCase>& info) {
                           // The time in seconds: 65.25 is "s65_25", -1 is "minus_s1".
                           char text[32];
                           // Test names may hold only letters, digits and underscores, and %g
                           // gives short text without trailing zeros: 59.999 becomes "s59_999",
                           // 3600 becomes "s3600".
                           std::snprintf(text, sizeof text, "%g", info.param.seconds);
                           std::string name = info.param.seconds < 0 ? "minus_s" : "s";
                           for (const char* c = text; *c; ++c)
                             if (*c >= '0' && *c <= '9') name += *c;
                             else if (*c == '.') name += '_';
                           return name;
                         });

// ---- the stream writer -----------------------------------------------------------

TEST_F(LogTest, StreamsAreFoundByTheirLowerCasedPath) {
  const int a = XmlOpenStream(u"Trace.XML", u"");
  ASSERT_GE(a, 0);
  EXPECT_EQ(XmlOpenStream(u"TRACE.xml", u""), a);
  EXPECT_EQ(XmlStreamPath(a), mDir.U16() + u"/trace.xml");
  EXPECT_EQ(XmlFindStream(mDir.U16() + u"/trace.xml"), a);
  // XmlOpenStream lower-cases the name it gets, but XmlFindStream compares the path as given, so
  // its caller has to pass lower case.
  EXPECT_EQ(XmlFindStream(mDir.U16() + u"/TRACE.xml"), -1);
  // Without a stylesheet the declaration follows the mark directly.
  EXPECT_EQ(ReadUtf16(mDir / "trace.xml"), "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n");
}

TEST_F(LogTest, ClosingEndsElementsInnermostFirstAndRenumbersLaterStreams) {
  const int a = XmlOpenStream(u"a.xml", u"");
  const int b = XmlOpenStream(u"b.xml", u"");
  ASSERT_EQ(b, a + 1);
  ASSERT_TRUE(XmlBeginElement(a, u"outer"));
  ASSERT_TRUE(XmlBeginElement(a, u"inner"));
  ASSERT_TRUE(XmlWriteText(a, u"1 < 2"));
  XmlCloseStream(a);
  EXPECT_EQ(ReadUtf16(mDir / "a.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<outer><inner>1 &lt; 2</inner>\n</outer>\n");
  // Closing a moved b down into its number. A number kept across a close can therefore mean
  // another stream, as a does from here on.
  EXPECT_EQ(XmlFindStream(mDir.U16() + u"/b.xml"), a);
  EXPECT_FALSE(XmlEndElement(a));  // b has no open element
  EXPECT_FALSE(XmlWriteText(99, u"no such stream"));
}

struct ValueCase {
  const char* name;
  // The lambdas in the table capture nothing, so they convert to plain function pointers.
  bool (*write)(int);
  const char* text;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from LogTest.
class XmlValueTest : public LogTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(XmlValueTest, WritesTheValueText) {
  const int s = XmlOpenStream(u"values.xml", u"");
  ASSERT_GE(s, 0);
  ASSERT_TRUE(GetParam().write(s));
  const std::string text = ReadUtf16(mDir / "values.xml");
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n";
  EXPECT_EQ(text.substr(decl.size()), GetParam().text);
}

// Hex values are lower case without padding (0x0A gives 0xa), but pointers have eight upper-case
// digits. 123456789 is not exact in a float, which holds 123456792, hence the rounded
// 1.2345679e+08.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlValueTest,
    ::testing::Values(ValueCase{"IntNegative", [](int s) { return XmlWriteInt(s, -42); }, "-42"},
                      ValueCase{"BoolTrue", [](int s) { return XmlWriteBool(s, true); }, "true"},
                      ValueCase{"BoolFalse", [](int s) { return XmlWriteBool(s, false); }, "false"},
                      ValueCase{"Hex", [](int s) { return XmlWriteHex(s, 0xBEEFu); }, "0xbeef"},
                      ValueCase{"HexZero", [](int s) { return XmlWriteHex(s, 0u); }, "0x0"},
                      ValueCase{"HexByte", [](int s) { return XmlWriteHexByte(s, 0x0A); }, "0xa"},
                      ValueCase{"Char", [](int s) { return XmlWriteChar(s, u'Q'); }, "Q"},
                      ValueCase{"Float", [](int s) { return XmlWriteFloat(s, 0.1f); }, "0.1"},
                      ValueCase{"FloatBig", [](int s) { return XmlWriteFloat(s, 123456789.0f); }, "1.2345679e+08"},
                      ValueCase{"Double", [](int s) { return XmlWriteDouble(s, 1.5); }, "1.500000e+00"},
                      ValueCase{"Pointer",
                                [](int s) { return XmlWritePointer(s, reinterpret_cast<void*>(0xAB)); },
                                "0x000000AB"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
