// The settings of config.cfg and the user folder. Building the configuration
// reads the program folder's config.cfg (for the language), makes the user
// folder "<data root>/talvenco_velmora_<language>" with its save folder and a
// copy of config.cfg at the first start, opens the log there, reads the user's
// copy and puts the folders and several settings into cGameData.
#pragma once

#include <string>
#include <string_view>

class cConfig {
 public:
  // Builds the configuration (see above). On failure mQuitRequested of
  // cGameData is set and the quit message is posted.
  cConfig();
  virtual ~cConfig() = default;

  int GetWidth() const { return mScreenWidth; }
  int GetHeight() const { return mScreenHeight; }
  void SetWindowSize(int width, int height) {
    mScreenWidth = width;
    mScreenHeight = height;
  }

  char16_t mLanguageCode[4] = {};  // three letters and a terminator
  std::u16string mLanguage;
  int mMinute = 0;
  int mHour = 0;
  int mDay = 0;
  int mMonth = 0;
  int mYear = 2010;
  int mWeekday = 0;
  bool mIntro = false;
  int mScreenMode = 0;  // 0 window, 1 full screen
  int mCharacterCode = 0;
  bool mMute = false;
  bool mLocalisation = false;
  bool mDebug = false;
  int mScreenWidth = 1024;
  int mScreenHeight = 768;

 private:
  bool Build();
};

cConfig& GetConfig();

// The ten language codes the game knows.
bool IsKnownLanguage(std::u16string_view code);
// True for the window sizes the game runs at: 1024x768, 1280x1024, 1440x900.
bool IsSupportedResolution(int width, int height);
// The folder that holds the user folders, as the system's bytes: an absolute
// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
std::string GetUserDataRoot();
// The name of an exam subject, or null for a number without one.
const char16_t* ExamSubjectName(int exam);
