/*
 * Tests a program start as the constructor of cConfig performs it: it takes the language from the
 * program folder's config.cfg, sets up a user folder for that language, reads the settings there
 * and opens the log. Results land partly in the cConfig object and partly in the shared game data,
 * so the fixture saves and restores what it changes there, along with the environment and the
 * working folder. Further groups cover the folder lock, the exam subjects and writing the settings
 * back. A second start within one test needs the log closed first, and the quit and failure marks
 * reset where the test looks at them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "app/shell/config.h"
#include "app/shell/startup.h"
#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"
#include "gamedata/game_data.h"
#include "platform/window.h"

using namespace files_test;

namespace {

// Each key stands in brackets with its value on the next line, in deliberately mixed case. The
// extra text goes last because a later key wins over an earlier one: adding [min] 45 replaces the
// 30 given here.
std::string ConfigText(const std::string& language, const std::string& extra = "") {
  return Utf16Bytes("[LANGUAGE]\r\n" + language + "\r\n[EXAMEN]\r\n28\r\n[X RESOLUTION]\r\n1280\r\n[Y RESOLUTION]\r\n1024\r\n" +
                    "[music volume]\r\n   0.40000\r\n[Sound Volume]\r\n   0.70000\r\n[speech volume]\r\n   1.00000\r\n" +
                    "[StartLevel]\r\n105\r\n[min]\r\n30\r\n[hour]\r\n8\r\n[day]\r\n3\r\n[weekday]\r\n2\r\n[month]\r\n9\r\n" +
                    "[intro]\r\n1\r\n[character_code]\r\n77\r\n[screen mode]\r\n1\r\n[localisation]\r\n1\r\n" +
                    "[debug]\r\n0\r\n[mute]\r\n0\r\n" + extra);
}

// A program folder with config.cfg, $XDG_DATA_HOME in the temporary folder, the
// working folder in the program folder; the game data's folders and the log
// are restored afterwards.
class ConfigTest : public ::testing::Test {
 protected:
  // Everything a start looks at must be in place before a test constructs its cConfig: the data
  // root, the program's config.cfg and the working folder, which serves as the program folder.
  void SetUp() override {
    // The value is copied into a string because the setenv below may invalidate the pointer that
    // getenv returned.
    mOldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", Xdg().c_str(), 1);
    std::filesystem::create_directories(Prog());
    WriteBytes(Prog() / "config.cfg", ConfigText("ger"));
    mCwd = std::make_unique<ScopedCwd>(Prog());
    cGameData& g = GetGameData();
    mSaved = {g.mUserFolder, g.mSaveFolder, g.mProgramFolder};
    g.mQuitRequested = 0;
    g.mExamSubjectName.clear();
    CloseLog();
  }
  // The log lies in the temporary folder and the working folder is inside it, so both are let go
  // here, before the member mDir is destroyed.
  void TearDown() override {
    CloseLog();
    mCwd.reset();
    setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
    cGameData& g = GetGameData();
    g.mUserFolder = mSaved[0];
    g.mSaveFolder = mSaved[1];
    g.mProgramFolder = mSaved[2];
    g.mQuitRequested = 0;
  }
  // Closes stream 0 until it has no path left, then marks the log as not open. A following start
  // in the same process opens its log anew, as a separate run would.
  static void CloseLog() {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
  }
  std::filesystem::path Prog() const { return mDir / "prog"; }
  std::filesystem::path Xdg() const { return mDir / "xdg"; }
  // The language code is part of the folder's name, so each language has its own settings, saves
  // and log.
  std::filesystem::path User(const char* language = "ger") const {
    return Xdg() / (std::string("talvenco_velmora_") + language);
  }
  std::string Log(const char* language = "ger") const { return ReadUtf16(User(language) / "log.xml"); }

  // Declared first and so destroyed last, after the members that depend on the folder.
  TempDir mDir;
  // Held by pointer so that TearDown can give the working folder back at a time of its own
  // choosing.
  std::unique_ptr<ScopedCwd> mCwd;
  std::string mOldXdg;
  // User, save and program folder, in this order; SetUp and TearDown must agree on it.
  std::array<std::u16string, 3> mSaved;
};

// One start with no user folder yet, checked from the folders on disk through the log's opening
// lines to each setting.
TEST_F(ConfigTest, FirstStartMakesTheUserFolderCopiesTheConfigAndOpensTheLog) {
  cConfig config;
  const cGameData& g = GetGameData();
  EXPECT_EQ(g.mQuitRequested, 0);
  EXPECT_TRUE(std::filesystem::is_directory(User()));
  EXPECT_TRUE(std::filesystem::is_directory(User() / "save"));
  EXPECT_EQ(ReadBytes(User() / "config.cfg"), ReadBytes(Prog() / "config.cfg"));
  EXPECT_EQ(g.mUserFolder, txt::Utf8ToUtf16(User().string()));
  EXPECT_EQ(g.mSaveFolder, txt::Utf8ToUtf16((User() / "save").string()));
  // The program folder is compared in canonical form because the temporary folder may be reached
  // through a symbolic link.
  EXPECT_EQ(g.mProgramFolder, txt::Utf8ToUtf16(std::filesystem::canonical(Prog()).string()));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(Prog()));  // back in the program folder

  const std::string log = Log();
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(ReadBytes(User() / "log.xml").substr(0, 2), "\xFF\xFE");
  // Date and time change from run to run, so they are matched by shape. The rest is fixed text,
  // including the stylesheet line that comes before the XML declaration.
  EXPECT_TRUE(std::regex_search(
      log, std::regex("^<\\?xml-stylesheet type=\"text/xsl\" href=\"data/log/log_en.xsl\" \\?>\n"
                      "<\\?xml version=\"1.0\" encoding=\"UTF-16\" \\?>\n<log><creationDate>\\d\\d/\\d\\d/\\d\\d"
                      "</creationDate>\n<creationTime>\\d\\d:\\d\\d:\\d\\d</creationTime>\n")))
      << log;
  EXPECT_NE(log.find("<>COMMON DIR: " + User().string() + "</>"), std::string::npos) << log;

  EXPECT_EQ(std::u16string(config.mLanguageCode), u"ger");
  EXPECT_EQ(config.mLanguage, u"ger");
  EXPECT_EQ(config.GetWidth(), 1280);
  EXPECT_EQ(config.GetHeight(), 1024);
  EXPECT_EQ(config.mMinute, 30);
  EXPECT_EQ(config.mHour, 8);
  EXPECT_EQ(config.mDay, 3);
  EXPECT_EQ(config.mWeekday, 2);
  EXPECT_EQ(config.mMonth, 9);
  // ConfigText has no key for the year, so 2010 doesn't come from the file.
  EXPECT_EQ(config.mYear, 2010);
  EXPECT_TRUE(config.mIntro);
  EXPECT_EQ(config.mCharacterCode, 77);
  EXPECT_EQ(config.mScreenMode, 1);
  EXPECT_TRUE(config.mLocalisation);
  EXPECT_FALSE(config.mDebug);
  EXPECT_FALSE(config.mMute);
  EXPECT_EQ(g.mCurrentExam, 28);
  // The subject isn't in the file either: it is looked up from exam number 28.
  EXPECT_EQ(g.mExamSubjectName, u"music");
  EXPECT_EQ(g.mStartLevel, 105);
  EXPECT_FLOAT_EQ(g.mMusicVolume, 0.4f);
  // The single music volume key sets four values, which all start out equal.
  EXPECT_FLOAT_EQ(g.mPlayerVolume, 0.4f);
  EXPECT_FLOAT_EQ(g.mScriptMusicVolume, 0.4f);
  EXPECT_FLOAT_EQ(g.mMusicFadeVolume, 0.4f);
  EXPECT_FLOAT_EQ(g.mSoundVolume, 0.7f);
  EXPECT_FLOAT_EQ(g.mSpeechVolume, 1.0f);
  // The three time scales are fixed by the start and not by any key in the test's text.
  EXPECT_FLOAT_EQ(g.mTimeScaleNormal, 1.8f);
  EXPECT_FLOAT_EQ(g.mTimeScaleFast, 0.4f);
  EXPECT_FLOAT_EQ(g.mTimeScaleSlow, 0.2f);
  EXPECT_EQ(g.mFullscreenWanted, 1);
}

// Three starts show which copy counts. The program folder decides the language on each start,
// while the other settings come from the user's copy once there is one.
TEST_F(ConfigTest, LaterStartsReadTheUserCopyButTheLanguageFromTheProgramFolder) {
  { cConfig first; }
  CloseLog();
  // The user changes a setting in the user folder; the program folder's copy
  // changes the minute too, which is ignored.
  WriteBytes(User() / "config.cfg", ConfigText("ger", "[min]\r\n45\r\n"));
  WriteBytes(Prog() / "config.cfg", ConfigText("ger", "[min]\r\n59\r\n"));
  {
    cConfig second;
    // 45 stands in the user's copy and 59 in the program's, so the number shows which file was
    // read.
    EXPECT_EQ(second.mMinute, 45);
  }
  CloseLog();
  // A new language in the program folder gives a user folder of its own.
  WriteBytes(Prog() / "config.cfg", ConfigText("fra", "[min]\r\n10\r\n"));
  cConfig third;
  EXPECT_EQ(third.mLanguage, u"fra");
  // The folder for fra didn't exist, so the program's config.cfg was copied into it and its
  // minute, 10, counts this time.
  EXPECT_EQ(third.mMinute, 10);
  EXPECT_TRUE(std::filesystem::exists(User("fra") / "config.cfg"));
  EXPECT_EQ(GetGameData().mUserFolder, txt::Utf8ToUtf16(User("fra").string()));
}

// The value written to the file, the code that must be used for it, and whether a warning about it
// is expected in the log.
struct LanguageCase {
  const char* name;
  const char* value;
  const char16_t* used;
  bool logged;
};

class ConfigLanguageTest : public ConfigTest, public ::testing::WithParamInterface<LanguageCase> {};

// The language code becomes part of a folder name, so a value that isn't a known code must never
// reach the path. Falling back to English is no reason to quit.
TEST_P(ConfigLanguageTest, UnknownCodesBecomeEnglishWithALogLine) {
  WriteBytes(Prog() / "config.cfg", ConfigText(GetParam().value));
  cConfig config;
  EXPECT_EQ(config.mLanguage, GetParam().used);
  EXPECT_EQ(GetGameData().mQuitRequested, 0);
  const std::string folder = "talvenco_velmora_" + txt::Utf16ToUtf8(GetParam().used);
  EXPECT_TRUE(std::filesystem::is_directory(Xdg() / folder));
  // Nothing but the one user folder appears under the data root.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Xdg()), std::filesystem::directory_iterator()), 1);
  const std::string log = ReadUtf16(Xdg() / folder / "log.xml");
  // Both the warning element and its text must be there for a case to count as logged; a known
  // code must not give the pair.
  EXPECT_EQ(log.find("<warning>") != std::string::npos && log.find("unknown language code") != std::string::npos,
            GetParam().logged)
      << log;
}

// Folding to lower case and cutting to three letters come before the check against the known
// codes: ESP becomes esp and rusx becomes rus, both without a warning. The value with dots and
// slashes would lead out of the data root if it were used as given.
INSTANTIATE_TEST_SUITE_P(Codes, ConfigLanguageTest,
                         ::testing::Values(LanguageCase{"Known", "tur", u"tur", false},
                                           LanguageCase{"UsaIsKnown", "usa", u"usa", false},
                                           LanguageCase{"CapitalsFolded", "ESP", u"esp", false},
                                           LanguageCase{"LongerCutToThree", "rusx", u"rus", false},
                                           LanguageCase{"Unknown", "xyz", u"eng", true},
                                           LanguageCase{"PathAttempt", "../../etc", u"eng", true},
                                           LanguageCase{"Empty", "", u"eng", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys are added behind those of ConfigText; an empty string leaves its 1280 by 1024 in force.
struct ResolutionCase {
  const char* name;
  const char* keys;
  int width;
  int height;
};

class ConfigResolutionTest : public ConfigTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ConfigResolutionTest, OnlyTheThreeSizesAreTaken) {
  // The later keys win over the ones ConfigText wrote.
  WriteBytes(Prog() / "config.cfg", ConfigText("eng", GetParam().keys));
  cConfig config;
  EXPECT_EQ(config.GetWidth(), GetParam().width);
  EXPECT_EQ(config.GetHeight(), GetParam().height);
}

// Width and height are judged as a pair: 1440 and 768 each belong to a supported size, but not to
// the same one, so the result is 1024 by 768. A width that isn't a number spoils the pair too,
// though the height of 1024 from ConfigText is fine.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ConfigResolutionTest,
    ::testing::Values(ResolutionCase{"Size1024", "[X RESOLUTION]\r\n1024\r\n[Y RESOLUTION]\r\n768\r\n", 1024, 768},
                      ResolutionCase{"Size1280", "", 1280, 1024},
                      ResolutionCase{"Size1440", "[x resolution]\r\n1440\r\n[y resolution]\r\n900\r\n", 1440, 900},
                      ResolutionCase{"Unsupported", "[X RESOLUTION]\r\n800\r\n[Y RESOLUTION]\r\n600\r\n", 1024, 768},
                      ResolutionCase{"MixedPair", "[X RESOLUTION]\r\n1440\r\n[Y RESOLUTION]\r\n768\r\n", 1024, 768},
                      ResolutionCase{"NotANumber", "[X RESOLUTION]\r\nwide\r\n", 1024, 768}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers of config.cfg that the game computes with are kept within their range.
struct RangeCase {
  const char* name;
  const char* keys;
  float music, sound, speech;
  int screenMode;
  const char* warning;  // the log line, or "" when every value was in range
};

class ConfigRangeTest : public ConfigTest, public ::testing::WithParamInterface<RangeCase> {};

// The values must be corrected in the game data as well as in the object, since the volumes and
// the fullscreen wish are read from there.
TEST_P(ConfigRangeTest, VolumesAndScreenModeAreKeptInRange) {
  const RangeCase& c = GetParam();
  WriteBytes(Prog() / "config.cfg", ConfigText("eng", c.keys));
  cConfig config;
  cGameData& g = GetGameData();
  EXPECT_FLOAT_EQ(g.mMusicVolume, c.music);
  EXPECT_FLOAT_EQ(g.mPlayerVolume, c.music);
  EXPECT_FLOAT_EQ(g.mSoundVolume, c.sound);
  EXPECT_FLOAT_EQ(g.mSpeechVolume, c.speech);
  EXPECT_EQ(config.mScreenMode, c.screenMode);
  EXPECT_EQ(g.mFullscreenWanted, c.screenMode);
  const std::string log = Log("eng");
  // An empty string stands for no warning; in that case neither of the two range messages may
  // appear.
  if (*c.warning) {
    EXPECT_NE(log.find(c.warning), std::string::npos) << log;
  } else {
    EXPECT_EQ(log.find("lies outside"), std::string::npos) << log;
    EXPECT_EQ(log.find("neither 0 nor 1"), std::string::npos) << log;
  }
}

// Volumes go to the nearer end of 0..1, so 5 becomes 1 and -0.5 becomes 0. 1e999 doesn't fit a
// float and shows up in the log as the largest float before being taken as 1. The screen mode
// isn't moved to the nearest value: anything but 0 and 1 becomes 0, so 2 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigRangeTest,
    ::testing::Values(
        RangeCase{"InRange", "", 0.4f, 0.7f, 1.0f, 1, ""},
        RangeCase{"MusicAboveOne", "[music volume]\r\n5\r\n", 1.0f, 0.7f, 1.0f, 1,
                  "cConfig - music volume 5 lies outside 0..1; taken as 1"},
        RangeCase{"SoundNegative", "[sound volume]\r\n-0.5\r\n", 0.4f, 0.0f, 1.0f, 1,
                  "cConfig - sound volume -0.5 lies outside 0..1; taken as 0"},
        RangeCase{"SpeechBeyondAFloat", "[speech volume]\r\n1e999\r\n", 0.4f, 0.7f, 1.0f, 1,
                  "cConfig - speech volume 3.40282e+38 lies outside 0..1; taken as 1"},
        RangeCase{"ScreenModeTwo", "[screen mode]\r\n2\r\n", 0.4f, 0.7f, 1.0f, 0,
                  "cConfig - screen mode 2 is neither 0 nor 1; taken as 0"},
        RangeCase{"ScreenModeMostNegative", "[screen mode]\r\n-2147483648\r\n", 0.4f, 0.7f, 1.0f, 0,
                  "cConfig - screen mode -2147483648 is neither 0 nor 1; taken as 0"},
        RangeCase{"ScreenModeZero", "[screen mode]\r\n0\r\n", 0.4f, 0.7f, 1.0f, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file with just the language is enough to start. Numbers and switches fall back to 0 and the
// window to 1024 by 768.
TEST_F(ConfigTest, MissingKeysTakeTheirDefaults) {
  WriteBytes(Prog() / "config.cfg", Utf16Bytes("[language]\r\neng\r\n"));
  // Set beforehand so that the check below can tell an untouched name from one that was cleared.
  GetGameData().mExamSubjectName = u"kept";
  cConfig config;
  EXPECT_EQ(GetGameData().mQuitRequested, 0);
  EXPECT_EQ(config.GetWidth(), 1024);
  EXPECT_EQ(config.GetHeight(), 768);
  EXPECT_EQ(config.mMinute, 0);
  EXPECT_FALSE(config.mIntro);
  EXPECT_EQ(GetGameData().mCurrentExam, 0);
  EXPECT_EQ(GetGameData().mExamSubjectName, u"kept");  // exam 0 names no subject
  EXPECT_FLOAT_EQ(GetGameData().mMusicVolume, 0.0f);
  EXPECT_EQ(GetGameData().mFullscreenWanted, 0);
}

// Damages the user's copy in three ways and starts again each time. The program's file must
// replace it without a quit, and a damaged file must be kept under another name so that the user's
// text isn't lost.
TEST_F(ConfigTest, LostOrBrokenUserCopyIsCopiedAgain) {
  { cConfig first; }
  const std::string user = (User() / "config.cfg").string();
  struct Case {
    const char* damage;
    const char* bytes;  // null: the file is missing
    bool kept;          // the damaged file stays beside the new one as config.cfg.bad
  };
  for (const Case& c : {Case{"missing", nullptr, false}, Case{"empty", "", true},
                        Case{"garbage", "no keys in here", true}}) {
    SCOPED_TRACE(c.damage);
    CloseLog();
    // A .bad file from the round before would otherwise satisfy or spoil the checks of this one.
    std::filesystem::remove(User() / "config.cfg.bad");
    if (c.bytes) WriteBytes(User() / "config.cfg", c.bytes);
    else std::filesystem::remove(User() / "config.cfg");
    cConfig again;
    EXPECT_EQ(GetGameData().mQuitRequested, 0);
    // 30 is the minute in the program's file, which shows that the fresh copy was also read in
    // this start and not just put in place.
    EXPECT_EQ(again.mMinute, 30);
    EXPECT_EQ(ReadBytes(User() / "config.cfg"), ReadBytes(Prog() / "config.cfg"));
    EXPECT_NE(Log().find("copied again"), std::string::npos);
    if (c.kept) {
      EXPECT_EQ(ReadBytes(User() / "config.cfg.bad"), c.bytes);
      EXPECT_NE(Log().find(user + " cannot be read: kept as " + user + ".bad"), std::string::npos) << Log();
    } else {
      EXPECT_FALSE(std::filesystem::exists(User() / "config.cfg.bad"));
      EXPECT_NE(Log().find(user + " missing"), std::string::npos) << Log();
    }
  }
}

// Two starts that can't go on: one without the program's config.cfg, one where the data folder
// can't be made. Both must ask for a quit, mark the startup as failed and say why on stderr, as
// there is no user folder to hold a log.
TEST_F(ConfigTest, NoProgramConfigOrNoUserFolderMeansQuit) {
  std::filesystem::remove(Prog() / "config.cfg");
  // Clears messages left from before, so that the quit message found below must come from this
  // start.
  plat::DiscardMessages();
  ClearStartupFailure();
  testing::internal::CaptureStderr();
  { cConfig none; }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetGameData().mQuitRequested, 1);
  EXPECT_TRUE(StartupFailed());
  EXPECT_NE(said.find("velmora: config.cfg in the program folder " + std::filesystem::canonical(Prog()).string() +
                      " cannot be read\n"),
            std::string::npos)
      << said;
  plat::Message message;
  ASSERT_TRUE(plat::PeekMessage(message, true));
  EXPECT_EQ(message.message, plat::msg::kQuit);
  // The language names the user folder, so without the program's file no folder may be made, not
  // even the data root.
  EXPECT_FALSE(std::filesystem::exists(Xdg()));

  GetGameData().mQuitRequested = 0;
  ClearStartupFailure();
  WriteBytes(Prog() / "config.cfg", ConfigText("eng"));
  // A regular file at the data root's path makes it impossible to create folders below it.
  WriteBytes(Xdg(), "a file where the data folder should be");
  testing::internal::CaptureStderr();
  { cConfig blocked; }
  said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetGameData().mQuitRequested, 1);
  EXPECT_TRUE(StartupFailed());
  EXPECT_NE(said.find("velmora: the user folder " + User("eng").string() + " cannot be made: "), std::string::npos)
      << said;
  // A failed start must also end in the program folder.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(Prog()));
  ClearStartupFailure();
}

// Folder paths that are not UTF-8 are refused with a message that shows their
// bytes; no folder is made under a look-alike name. UTF-8 paths beyond ASCII
// are used as they are.
TEST_F(ConfigTest, FolderPathsThatAreNotUtf8AreRefusedAndUtf8OnesUsedAsGiven) {
  // These are the UTF-8 bytes of U+FFFD, the replacement character. A path converted to UTF-16 and
  // back with losses would have it in place of the bad bytes and so name a different folder.
  const std::string mark = "\xEF\xBF\xBD";  // what a replaced byte would become
  auto madeLookAlike = [&] {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path()))
      if (entry.path().string().find(mark) != std::string::npos) return true;
    return false;
  };
  struct Case {
    const char* what;
    std::string xdg;        // below the temporary folder
    bool refused;
    std::string said;       // the end of the stderr line
  };
  // FC can't occur in UTF-8, C3 needs a second byte that doesn't follow, and C0 AF is a two-byte
  // spelling of the slash, which UTF-8 forbids. The literal before the b is split because b is a
  // hexadecimal digit and would be taken into the escape. The accepted case has a two-byte and a
  // three-byte character.
  const Case cases[] = {
      {"a Latin-1 byte", "daten_\xFC", true,
       "daten_\\xFC is not UTF-8 text; set XDG_DATA_HOME to a folder whose path is\n"},
      {"a cut sequence", "d\xC3", true, "d\\xC3 is not UTF-8 text; set XDG_DATA_HOME to a folder whose path is\n"},
      {"an overlong slash", "a\xC0\xAF" "b", true,
       "a\\xC0\\xAFb is not UTF-8 text; set XDG_DATA_HOME to a folder whose path is\n"},
      {"UTF-8 beyond ASCII", "daten_\xC3\xBC_\xE2\x82\xAC", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string xdg = mDir.Str() + "/" + c.xdg;
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    // The marks, the messages and the failure flag outlive a cConfig, so without these resets a
    // refused case would make the next one look refused.
    GetGameData().mQuitRequested = 0;
    ClearStartupFailure();
    plat::DiscardMessages();
    testing::internal::CaptureStderr();
    { cConfig config; }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StartupFailed(), c.refused);
    EXPECT_EQ(GetGameData().mQuitRequested, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_NE(said.find("velmora: the user folder's path " + mDir.Str() + "/"), std::string::npos) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      // The refusal has to come before any folder is made, so not even the one with the original
      // bytes may exist.
      EXPECT_FALSE(std::filesystem::exists(xdg));
    } else {
      // The folder has exactly the bytes the system gave.
      EXPECT_TRUE(std::filesystem::is_regular_file(xdg + "/talvenco_velmora_ger/config.cfg"));
      EXPECT_TRUE(std::filesystem::is_regular_file(xdg + "/talvenco_velmora_ger/log.xml"));
      // An accepted start opened a log under this data root; it must be closed before the next
      // case starts.
      CloseLog();
    }
    EXPECT_FALSE(madeLookAlike());
  }

  // A program folder whose path is not UTF-8.
  const std::filesystem::path odd = mDir.Path() / "prog_\xFE";
  std::filesystem::create_directories(odd);
  WriteBytes(odd / "config.cfg", ConfigText("ger"));
  // Back to a good data root, so that the program folder's path is the one thing left to refuse.
  setenv("XDG_DATA_HOME", Xdg().c_str(), 1);
  GetGameData().mQuitRequested = 0;
  ClearStartupFailure();
  {
    // The block puts the working folder back before the final checks.
    ScopedCwd inOdd(odd);
    testing::internal::CaptureStderr();
    { cConfig config; }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(StartupFailed());
    EXPECT_NE(said.find("prog_\\xFE is not UTF-8 text; move the program to a folder whose path is\n"),
              std::string::npos)
        << said;
  }
  EXPECT_FALSE(madeLookAlike());
  GetGameData().mQuitRequested = 0;
  ClearStartupFailure();
  plat::DiscardMessages();
}

// The lock on a user folder: one holder at a time, given up with its holder.
TEST_F(ConfigTest, AUserFolderIsLockedByOneProgramAtATime) {
  const std::u16string folder = mDir.U16();
  const std::u16string other = txt::Utf8ToUtf16(Prog().string());
  auto first = std::make_unique<cFolderLock>();
  ASSERT_TRUE(first->Take(folder));
  EXPECT_TRUE(first->Take(folder));  // taken again by its holder
  cFolderLock second;
  EXPECT_FALSE(second.Take(folder));
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.Take(other));  // another folder is free
  first.reset();
  // One object holds at most one folder: taking a new one releases the old, which the third lock
  // then gets.
  EXPECT_TRUE(second.Take(folder));  // moving gives up the other folder
  cFolderLock third;
  EXPECT_TRUE(third.Take(other));
  // No lock file can be made: nothing to hold, nothing refused.
  EXPECT_TRUE(third.Take(u"/no/such/folder"));
  // Take answers true here although nothing is held, so a folder where no lock file can be made
  // doesn't stop the program. Code that needs to know whether there is a lock must ask Held.
  EXPECT_FALSE(third.Held());
}

// A null subject means that the exam number has none.
struct ExamCase {
  int exam;
  const char16_t* subject;
};

// 15, 23 and 27 are gaps inside the range of exam numbers, while -1, 0 and 29 lie outside it. Both
// kinds give a null pointer, so callers must check before making a string of it.
TEST(ExamSubjectTest, NumbersWithAndWithoutASubject) {
  for (const ExamCase c : {ExamCase{1, u"languages"}, ExamCase{8, u"history_inventions"}, ExamCase{14, u"biology"},
                           ExamCase{15, nullptr}, ExamCase{16, u"astronomy"}, ExamCase{22, u"architekt"},
                           ExamCase{23, nullptr}, ExamCase{27, nullptr}, ExamCase{28, u"music"}, ExamCase{0, nullptr},
                           ExamCase{29, nullptr}, ExamCase{-1, nullptr}}) {
    const char16_t* name = ExamSubjectName(c.exam);
    if (c.subject) {
      ASSERT_NE(name, nullptr) << c.exam;
      EXPECT_EQ(std::u16string(name), c.subject);
    } else {
      EXPECT_EQ(name, nullptr) << c.exam;
    }
  }
}

// Exam 15 is taken as the current exam, yet the subject name keeps its old value: code that reads
// the name can't assume that it matches the number.
TEST_F(ConfigTest, ExamWithoutSubjectLeavesTheNameAlone) {
  WriteBytes(Prog() / "config.cfg", ConfigText("eng", "[examen]\r\n15\r\n"));
  GetGameData().mExamSubjectName = u"before";
  cConfig config;
  EXPECT_EQ(GetGameData().mCurrentExam, 15);
  EXPECT_EQ(GetGameData().mExamSubjectName, u"before");
}

// ---- writing the configuration back ----------------------------------------------

class WriteConfigTest : public ConfigTest {
 protected:
  void SetUp() override {
    // The base must run first: it saves the folders of the game data, which are changed right
    // after.
    ConfigTest::SetUp();
    std::filesystem::create_directories(mDir / "user");
    cGameData& g = GetGameData();
    g.mUserFolder = txt::Utf8ToUtf16((mDir / "user").string());
    g.mCurrentExam = 3;
    g.mMusicVolume = 0.4f;
    g.mSoundVolume = 1.0f;
    g.mSpeechVolume = 0.25f;
    g.mStartLevel = 101;
    cConfig& c = GetConfig();
    mConfigBefore = c;
    // copy writes three characters and no terminator, so the one already in the array has to stay
    // in place.
    std::u16string(u"ita").copy(c.mLanguageCode, 3);
    c.SetWindowSize(1440, 900);
    c.mMinute = 5;
    c.mHour = 23;
    c.mDay = 31;
    c.mWeekday = 7;
    c.mMonth = 12;
    c.mIntro = true;
    c.mCharacterCode = 4;
    c.mScreenMode = 0;
    c.mLocalisation = false;
    c.mDebug = true;
    c.mMute = true;
    g.mUserFolder = txt::Utf8ToUtf16((mDir / "user").string());
  }
  void TearDown() override {
    // Restored by assignment, as the object is shared with the rest of the program and would carry
    // these settings into other tests.
    GetConfig() = mConfigBefore;
    ConfigTest::TearDown();
  }
  // Made as a copy because the default constructor of cConfig would carry out a whole start, with
  // folders and log.
  cConfig mConfigBefore = GetConfig();
};

TEST_F(WriteConfigTest, WritesSortedLowerCaseKeysAsUtf16WithCrLf) {
  // The old file is longer than the new text, so leftovers would show if it were written over
  // without being cut.
  WriteBytes(mDir / "user" / "config.cfg", std::string(10000, '#'));  // an older, longer file
  GetGameData().WriteConfig();
  // The keys are in alphabetical order and lower case, whatever their case in the file read
  // before. Volumes take ten places with five decimals, hence the three spaces before 0.40000.
  const std::string expected =
      "[character_code]\r\n4\r\n[day]\r\n31\r\n[debug]\r\n1\r\n[examen]\r\n3\r\n[hour]\r\n23\r\n[intro]\r\n1\r\n"
      "[language]\r\nita\r\n[localisation]\r\n0\r\n[min]\r\n5\r\n[month]\r\n12\r\n[music volume]\r\n   0.40000\r\n"
      "[mute]\r\n1\r\n[screen mode]\r\n0\r\n[sound volume]\r\n   1.00000\r\n[speech volume]\r\n   0.25000\r\n"
      "[startlevel]\r\n101\r\n[weekday]\r\n7\r\n[x resolution]\r\n1440\r\n[y resolution]\r\n900\r\n";
  EXPECT_EQ(ReadBytes(mDir / "user" / "config.cfg"), Utf16Bytes(expected, true));
  // The temporary file used while writing must be gone once the new file is in place.
  EXPECT_FALSE(std::filesystem::exists(mDir / "user" / "config.cfg.tmp"));
}

// Closes the circle: what WriteConfig puts out must be accepted by the next start with the same
// values.
TEST_F(WriteConfigTest, WrittenSettingsReadBackAlike) {
  GetGameData().WriteConfig();
  // Read the written file as the configuration of the next start.
  WriteBytes(Prog() / "config.cfg", ReadBytes(mDir / "user" / "config.cfg"));
  std::filesystem::create_directories(User("ita"));
  // The start reads the user folder of the language in the file, here ita, so the written file is
  // placed there as well as in the program folder.
  std::filesystem::copy_file(mDir / "user" / "config.cfg", User("ita") / "config.cfg");
  cConfig back;
  EXPECT_EQ(back.mLanguage, u"ita");
  EXPECT_EQ(back.GetWidth(), 1440);
  EXPECT_EQ(back.mHour, 23);
  EXPECT_TRUE(back.mDebug);
  EXPECT_TRUE(back.mMute);
  EXPECT_EQ(GetGameData().mStartLevel, 101);
  EXPECT_FLOAT_EQ(GetGameData().mSpeechVolume, 0.25f);
}

// The user folder named at the time of writing doesn't exist. WriteConfig must neither create it
// nor fall back to the working folder, which here is the program folder with a config.cfg of its
// own.
TEST_F(WriteConfigTest, UnreachableUserFolderWritesNothingAndLogsAnError) {
  // The log goes to a folder of its own for this test.
  std::filesystem::create_directories(mDir / "logs");
  GetGameData().mUserFolder = txt::Utf8ToUtf16((mDir / "logs").string());
  // The log is opened while the user folder still points to logs and stays there when the folder
  // is changed below, so the error can be read afterwards.
  GetLog().Open();
  const std::string programConfig = ReadBytes(Prog() / "config.cfg");
  GetGameData().mUserFolder = txt::Utf8ToUtf16((mDir / "gone").string());
  GetGameData().WriteConfig();
  EXPECT_FALSE(std::filesystem::exists(mDir / "gone"));
  EXPECT_EQ(ReadBytes(Prog() / "config.cfg"), programConfig);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "config.cfg.tmp"));
  const std::string log = ReadUtf16(mDir / "logs" / "log.xml");
  EXPECT_NE(log.find("<error>"), std::string::npos);
  EXPECT_NE(log.find("cannot enter the user folder"), std::string::npos) << log;
}

}  // namespace
