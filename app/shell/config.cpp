/*
 * Turns config.cfg into the running settings and writes them back. The order is fixed: the program
 * folder's file gives the language, the language names the user folder, that folder is locked
 * before the log opens, and the user's own file then gives the rest. A failed step is reported and
 * makes the constructor ask the program to quit. The values end up in both cConfig and cGameData,
 * and WriteConfig gathers them from the two.
 */
#include "app/shell/config.h"

#include <loki/Singleton.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/files/csv_table.h"
#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "app/files/property_file.h"
#include "app/shell/startup.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "platform/window.h"

namespace {

constexpr const char16_t* kLanguages[] = {u"rus", u"eng", u"usa", u"esp", u"fra",
                                          u"ger", u"por", u"ita", u"bul", u"tur"};

// An empty path is refused before chdir, so the working folder stays as it is.
bool ChangeDir(const std::u16string& dir) { return !dir.empty() && ::chdir(NativePath(dir).c_str()) == 0; }

// The working folder as the system gives it (bytes); empty when unknown.
std::string CurrentDirBytes() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

std::u16string CurrentDir() { return txt::Utf8ToUtf16(CurrentDirBytes()); }

// A path for a message: its UTF-8 text, each byte that is no part of one as \xNN.
std::u16string ShowPath(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    // Looks for the shortest run of one to four bytes that is valid UTF-8. The bytes C3 A4 fail
    // with n = 1 and pass with n = 2, so both are taken as one character; n = 5 means none fits.
    size_t n = 1;
    while (n <= 4 && i + n <= bytes.size() && !txt::IsValidUtf8(bytes.substr(i, n))) ++n;
    // The search also stops when the bytes run out: a lone C3 at the end leaves n = 2 with i + n
    // past the end, and is shown as \xC3.
    if (n <= 4 && i + n <= bytes.size()) {
      out += txt::Utf8ToUtf16(bytes.substr(i, n));
      i += n;
    } else {
      // Without the step through uint8_t a negative char would widen to FFFFFFC3 instead of C3.
      out += txt::FormatW(u"\\x%02X", unsigned(uint8_t(bytes[i])));
      ++i;
    }
  }
  return out;
}

// Copies a file through a temporary file renamed over the target.
bool CopyFileOver(const std::u16string& from, const std::u16string& to) {
  std::unique_ptr<iFile> source(OpenDiskFileInMemory(from));
  return source && ReplaceFile(to, source->GetData(), source->GetSize());
}

// Changes back into the program folder when the configuration is done.
struct ReturnToProgramFolder {
  ~ReturnToProgramFolder() { ChangeDir(GetGameData().mProgramFolder); }
};

}  // namespace

bool IsKnownLanguage(std::u16string_view code) {
  for (const char16_t* known : kLanguages)
    if (code == known) return true;
  return false;
}

bool IsSupportedResolution(int width, int height) {
  return (width == 1024 && height == 768) || (width == 1280 && height == 1024) || (width == 1440 && height == 900);
}

std::string GetUserDataRoot() {
  // Only an absolute $XDG_DATA_HOME counts; a relative one is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

// Numbers without a case, such as 15 and 23 to 27, give null, so a caller has to test the result
// before using it.
const char16_t* ExamSubjectName(int exam) {
  switch (exam) {
    case 1: return u"languages";
    case 2: return u"chemistry";
    case 3: return u"physics";
    case 4: return u"economy";
    case 5: return u"psychology";
    case 6: return u"art";
    case 7: return u"abitur";
    case 8: return u"history_inventions";
    case 9: return u"history";
    case 10: return u"geography";
    case 11: return u"sport";
    case 12: return u"kulinar";
    case 13: return u"archeology";
    case 14: return u"biology";
    case 16: return u"astronomy";
    case 17: return u"electro";
    case 18: return u"japan";
    case 19: return u"botany";
    case 20: return u"informatik";
    case 21: return u"medicine";
    case 22: return u"architekt";
    case 28: return u"music";
    default: return nullptr;
  }
}

cConfig::cConfig() {
  // A failed build does not throw: GetConfig still returns an object, with the defaults for
  // whatever was not reached, and cPPApp::LoadGame stops on mQuitRequested.
  if (!Build()) {
    GetGameData().mQuitRequested = 1;
    plat::PostQuitMessage(0);
  }
}

bool cConfig::Build() {
  cGameData& game = GetGameData();

  // The program folder's copy gives the language.
  PropertyFile file;
  if (!file.Load(GetFileManager().OpenFile(u"config.cfg"))) {
    ReportStartupFailure(u"config.cfg in the program folder " + CurrentDir() + u" cannot be read");
    return false;
  }
  // Just the first three characters count, so "English" becomes "Eng" and then "eng". The spelling
  // as read is kept for the warning, which has to wait for the log.
  const std::u16string asked = file.GetString(u"language").substr(0, 3);
  std::u16string language = txt::ToLower(asked);
  const bool known = IsKnownLanguage(language);
  if (!known) language = u"eng";
  // The code has exactly three letters by now, a known one or eng; copy adds no terminator, so the
  // fourth place is set by hand.
  language.copy(mLanguageCode, 3);
  mLanguageCode[3] = 0;
  mLanguage = language;

  // Paths are kept as UTF-16 text: a folder whose name is not UTF-8 could not
  // be found again under the same bytes, so it is refused rather than replaced
  // by a look-alike.
  const std::string programFolder = CurrentDirBytes();
  const std::string root = GetUserDataRoot();
  if (programFolder.empty()) {
    ReportStartupFailure(u"the program folder cannot be found");
    return false;
  }
  if (!txt::IsValidUtf8(programFolder)) {
    ReportStartupFailure(u"the program folder's path " + ShowPath(programFolder) +
                         u" is not UTF-8 text; move the program to a folder whose path is");
    return false;
  }
  if (root.empty()) {
    ReportStartupFailure(u"no place for the user folder: neither XDG_DATA_HOME nor HOME is an absolute path");
    return false;
  }
  if (!txt::IsValidUtf8(root)) {
    ReportStartupFailure(u"the user folder's path " + ShowPath(root) +
                         u" is not UTF-8 text; set XDG_DATA_HOME to a folder whose path is");
    return false;
  }
  game.mProgramFolder = txt::Utf8ToUtf16(programFolder);
  // The language is part of the name, so each language has its own settings and saved games. With
  // HOME at /home/u, no XDG_DATA_HOME and eng this gives
  // /home/u/.local/share/talvenco_velmora_eng.
  game.mUserFolder = txt::Utf8ToUtf16(root) + u"/talvenco_velmora_" + mLanguage;
  game.mSaveFolder = game.mUserFolder + u"/save";
  // From here on every return, failed or not, goes back to the program folder. The destructor
  // reads mProgramFolder, so the object must come after that is set.
  ReturnToProgramFolder returnLater;

  const std::u16string programConfig = game.mProgramFolder + u"/config.cfg";
  const std::u16string userConfig = game.mUserFolder + u"/config.cfg";
  if (!ChangeDir(game.mUserFolder)) {
    // First start: the user folder, its save folder and a copy of config.cfg.
    std::error_code ec;
    std::filesystem::create_directories(NativePath(game.mUserFolder), ec);
    if (ec) {
      ReportStartupFailure(u"the user folder " + game.mUserFolder + u" cannot be made: " +
                           txt::Utf8ToUtf16(ec.message()));
      return false;
    }
    std::filesystem::create_directory(NativePath(game.mSaveFolder), ec);
    // A copy that fails here does not end the start: the load further down finds no file and tries
    // the copy again.
    CopyFileOver(programConfig, userConfig);
    if (!ChangeDir(game.mUserFolder)) {
      ReportStartupFailure(u"the user folder " + game.mUserFolder + u" cannot be entered");
      return false;
    }
  }
  // One program a user folder: a second one would start a new log.xml over
  // the first one's and write the same settings and saved games.
  static cFolderLock lock;  // held until the program ends
  if (!lock.Take(game.mUserFolder)) {
    ReportStartupFailure(u"another velmora is running on the user folder " + game.mUserFolder);
    return false;
  }

  GetLog().Open();
  if (!known) GetLog().Warning(u"cConfig - unknown language code \"%s\", using eng", asked.c_str());

  // The user's copy gives everything else; a lost copy is replaced.
  if (!file.Load(GetFileManager().OpenFile(userConfig))) {
    std::error_code ec;
    const std::u16string kept = userConfig + u".bad";
    // A damaged file is moved aside before the fresh copy takes its name; a .bad file left from an
    // earlier start is replaced by the rename.
    if (std::filesystem::exists(NativePath(userConfig), ec)) {
      // The user's settings are kept for a look, not silently replaced.
      std::filesystem::rename(NativePath(userConfig), NativePath(kept), ec);
      if (ec)
        GetLog().Warning(u"cConfig - %s cannot be read nor kept as %s, copied again", userConfig.c_str(),
                         kept.c_str());
      else
        GetLog().Warning(u"cConfig - %s cannot be read: kept as %s, copied again", userConfig.c_str(),
                         kept.c_str());
    } else {
      GetLog().Warning(u"cConfig - %s missing, copied again", userConfig.c_str());
    }
    if (!CopyFileOver(programConfig, userConfig) || !file.Load(GetFileManager().OpenFile(userConfig))) {
      ReportStartupFailure(u"cConfig - cannot read " + userConfig);
      return false;
    }
  }

  game.mCurrentExam = file.GetInt(u"examen", 0);
  if (const char16_t* subject = ExamSubjectName(game.mCurrentExam)) game.mExamSubjectName = subject;
  const int width = file.GetInt(u"X RESOLUTION", 0);
  const int height = file.GetInt(u"Y RESOLUTION", 0);
  // A missing key reads as 0, so a file without either size also ends up at 1024x768, with the
  // warning.
  if (IsSupportedResolution(width, height)) {
    mScreenWidth = width;
    mScreenHeight = height;
  } else {
    GetLog().Warning(u"cConfig - resolution %dx%d not supported, using 1024x768", width, height);
    mScreenWidth = 1024;
    mScreenHeight = 768;
  }
  game.mStartLevel = file.GetInt(u"StartLevel", 0);
  // Volumes run from 0 (silent) to 1 (full).
  struct VolumeKey {
    const char16_t* key;
    float* volume;
  };
  for (VolumeKey v : {VolumeKey{u"music volume", &game.mMusicVolume}, VolumeKey{u"sound volume", &game.mSoundVolume},
                      VolumeKey{u"speech volume", &game.mSpeechVolume}}) {
    // A missing volume key reads as 0, which is silent; 1.5 is taken as 1 and logged.
    const float read = file.GetFloat(v.key, 0.0f);
    bool moved = false;
    *v.volume = WithinRange(read, 0.0f, 1.0f, moved);
    if (moved) GetLog().Warning(u"cConfig - %s %g lies outside 0..1; taken as %g", v.key, double(read), double(*v.volume));
  }
  // Must follow the loop, so that these three start from the music volume already brought into
  // 0..1.
  game.mPlayerVolume = game.mScriptMusicVolume = game.mMusicFadeVolume = game.mMusicVolume;
  mMinute = file.GetInt(u"min", 0);
  mHour = file.GetInt(u"hour", 0);
  mDay = file.GetInt(u"day", 0);
  mWeekday = file.GetInt(u"weekday", 0);
  mMonth = file.GetInt(u"month", 0);
  // Fixed, neither read from the file nor written by WriteConfig.
  mYear = 2010;
  mIntro = file.GetInt(u"intro", 0) != 0;
  mCharacterCode = file.GetInt(u"character_code", 0);
  // 0 a window, 1 full screen; any other value is a window.
  const int screenMode = file.GetInt(u"screen mode", 0);
  mScreenMode = screenMode == 1 ? 1 : 0;
  if (screenMode != mScreenMode) GetLog().Warning(u"cConfig - screen mode %d is neither 0 nor 1; taken as 0", screenMode);
  game.mTimeScaleNormal = 1.8f;
  game.mTimeScaleFast = 0.4f;
  game.mTimeScaleSlow = 0.2f;
  mLocalisation = file.GetInt(u"localisation", 0) != 0;
  mDebug = file.GetInt(u"debug", 0) != 0;
  mMute = file.GetInt(u"mute", 0) != 0;
  // Wish and present mode start equal, so cPPApp::Frame sees no change to make until one is asked
  // for.
  game.mFullscreenWanted = mScreenMode != 0 ? 1 : 0;

  GetLog().Write(u"COMMON DIR: %s", game.mUserFolder.c_str());
  return true;
}

// The first call creates the object and with it runs the whole build, so nothing Build calls may
// use GetConfig: the instance does not exist yet.
cConfig& GetConfig() { return Loki::SingletonHolder<cConfig>::Instance(); }

void cGameData::WriteConfig() {
  const cConfig& config = GetConfig();
  // The user folder is empty when the build failed before naming it. The last test is needed
  // because access also succeeds on a plain file with write and execute rights.
  if (mUserFolder.empty() || ::access(NativePath(mUserFolder).c_str(), W_OK | X_OK) != 0 ||
      !std::filesystem::is_directory(NativePath(mUserFolder))) {
    GetLog().Error(u"cGameData::WriteConfig - cannot enter the user folder %s", mUserFolder.c_str());
    return;
  }
  PropertyFile file;
  // Records the code in use, so an unknown one is stored as eng. Build takes the language from the
  // program folder's file, so changing it in the user's file has no effect.
  file.SetString(u"LANGUAGE", config.mLanguageCode);
  file.SetInt(u"EXAMEN", mCurrentExam);
  file.SetInt(u"X RESOLUTION", config.mScreenWidth);
  file.SetInt(u"Y RESOLUTION", config.mScreenHeight);
  file.SetFloat(u"music volume", mMusicVolume);
  file.SetFloat(u"sound volume", mSoundVolume);
  file.SetFloat(u"speech volume", mSpeechVolume);
  file.SetInt(u"StartLevel", mStartLevel);
  file.SetInt(u"min", config.mMinute);
  file.SetInt(u"hour", config.mHour);
  file.SetInt(u"day", config.mDay);
  file.SetInt(u"weekday", config.mWeekday);
  file.SetInt(u"month", config.mMonth);
  file.SetInt(u"intro", config.mIntro ? 1 : 0);
  file.SetInt(u"character_code", config.mCharacterCode);
  // The mode in use, not the wished one: cPPApp::Frame applies a new mode before it calls here.
  file.SetInt(u"screen mode", config.mScreenMode);
  file.SetInt(u"localisation", config.mLocalisation ? 1 : 0);
  file.SetInt(u"debug", config.mDebug ? 1 : 0);
  file.SetInt(u"mute", config.mMute ? 1 : 0);
  if (!file.Save(mUserFolder + u"/config.cfg", true))
    GetLog().Error(u"cGameData::WriteConfig - cannot write %s/config.cfg", mUserFolder.c_str());
}
