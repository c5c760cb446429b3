// The start menu: the maker logos fading in and out, the title picture, the
// panel with its three to five entries (by the saved games present), the menu
// music, the keyboard text entry and the desktop-too-small message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "quillonu/types.h"

class cPPApp;
class iTexture;

class cStateMenu : public iProcess {
 public:
  static constexpr int kMaxLogos = 5;
  static constexpr int kPanelWidth = 339;
  static constexpr int kPanelHeight = 277;
  static constexpr int kEntryWidth = 299;
  static constexpr int kEntryHeight = 35;

  enum class Action { NewGame, Continue, Load, Options, Quit };

  cStateMenu() : iProcess(u"cStateMenu") {}
  ~cStateMenu();
  cStateMenu(const cStateMenu&) = delete;
  cStateMenu& operator=(const cStateMenu&) = delete;

  // Loads the logos, the title picture and the panel, fills the entries by the
  // saved games present, unmutes and reads the sound table. arg: the cPPApp.
  bool Init(void* arg) override;
  // One frame; false only after the desktop message was clicked.
  bool Update(void* arg) override;
  // Frees what Init made.
  void Exit(void* arg) override;

  // The save folder holds anything besides "." and "..".
  bool HasSavedGames() const;
  // The keyboard text entry into the game data's entry buffer.
  void HandleTextInput(cPPApp* app);
  // Starts "data/sound/music/start.ogg" as the menu music.
  static void PlayMenuMusic();

  // Panel layout for the configured size: top-left corner of the panel and
  // the hit box of entry i of `count` entries.
  static void PanelOrigin(int width, int height, int& x0, int& y0);
  static RECT EntryBox(int index, int count, int width, int height);
  static Action EntryAction(int index, int count);

  const std::vector<std::u16string>& GetLabels() const { return mMenuLabels; }
  iTexture* GetTitlePicture() const { return mTitlePicture; }
  iTexture* GetMenuPicture() const { return mMenuPicture; }
  iTexture* GetLogo(int i) const { return mLogos[i]; }

 private:
  void RunAction(Action action);
  void DrawPanel();
  void StepLogoSequence();

  cPPApp* mApp = nullptr;
  iTexture* mLogos[kMaxLogos] = {};
  iTexture* mTitlePicture = nullptr;
  iTexture* mMenuPicture = nullptr;
  nUtil::cTimer mLogoTimer;
  RECT mScreenRect{0, 0, 0, 0};
  std::vector<std::u16string> mMenuLabels;
};
