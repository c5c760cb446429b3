/*
 * Runs the start screen as a process: Init loads the pictures and picks the menu labels, Update
 * plays one frame, and Exit frees what Init made. Each frame Update first turns mouse and keyboard
 * into flags in the shared game data, then draws the logo sequence or the title picture and panel,
 * and last runs the open system menus over them. Clicking an entry goes from DrawPanel through
 * EntryAction to RunAction, which asks the application for a dialog or a state. Init must come
 * before Update, because mApp is used without a check.
 */
#include "app/screens/state_menu.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/shell/game_app.h"
#include "app/files/log.h"
#include "app/shell/text_colors.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/saved_game_request.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_choiceperson.h"
#include "gui/page_manager.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"
#include "scene/game_clock.h"

namespace {

constexpr const char* kMenuMusic = "data/sound/music/start.ogg";

// A picture of the state: loaded with the colour key off, owned by the caller.
iTexture* LoadPicture(const std::u16string& path) {
  // A failed load is only logged and the result is handed back as it is, so drawing code tests the
  // pointer before using it.
  bool opened = false;
  iTexture* texture = LoadPictureFile(path, &opened);
  if (!opened) GetLog().Warning(u"cStateMenu: picture %s not found", path.c_str());
  return texture;
}

// Takes the pointer by reference so that the member itself becomes null; a second call on the same
// slot then does nothing.
void DeleteTexture(iTexture*& texture) {
  delete texture;
  texture = nullptr;
}

// The 0x8000 bit of the key state means the key is down now; the other bits are masked out.
bool ShiftHeld() { return (plat::GetKeyState(plat::vk::kShift) & 0x8000) != 0; }

// The active keyboard layout is German when the key right of '0' gives 'ß'.
bool IsGermanLayout() { return SDL_GetKeyFromScancode(SDL_SCANCODE_MINUS) == 0xDF; }

// The hero choice draws the whole screen itself while its intro runs.
bool PersonChoiceCoversScreen() {
  // The cast gives null for an empty slot as well as for a menu of another type, and both count as
  // not covering the screen.
  auto* choice = dynamic_cast<Scene::MenuChoiceperson*>(GetMenuSet().Get(cMenuSet::kChoiceperson));
  return choice && choice->mIntroRunning;
}

// Runs a system menu of the menu set's slot, when it exists.
void RunMenu(cMenuSet::Slot slot) {
  if (Scene::MenuPrototype* menu = GetMenuSet().Get(slot)) menu->Update();
}

// Draws with whatever colour and blend mode are set at the time; StepLogoSequence relies on this
// to fade a logo through the alpha of the colour.
void StretchOverScreen(iTexture* texture, const RECT& screen) {
  gRenderer2D->SetTexture(texture);
  gRenderer2D->DrawTexture(nullptr, &screen, nullptr, 0.0f);
}

}  // namespace

// Exit may already have run by now; that is harmless because it leaves each picture pointer null.
cStateMenu::~cStateMenu() { Exit(nullptr); }

void cStateMenu::PanelOrigin(int width, int height, int& x0, int& y0) {
  // 169 is half of kPanelWidth rounded down, so the panel is centred across, while its top lies
  // just above the middle of the screen. At 1024x768 the corner is (343, 355).
  x0 = width / 2 - 169;
  y0 = height / 2 - 29;
}

RECT cStateMenu::EntryBox(int index, int count, int width, int height) {
  int x0 = 0, y0 = 0;
  PanelOrigin(width, height, x0, y0);
  // Fewer entries start lower in the panel. At 1024x768 with five entries, entry 1 has left 363
  // and top 355 + 60 + 35 - 4 = 446, and reaches to 662 and 481. Any count other than 3 or 4 is
  // laid out as five.
  const int first = count == 3 ? 100 : (count == 4 ? 70 : 60);
  const int left = x0 + 20;
  const int top = y0 + first + kEntryHeight * index - 4;
  return RECT{left, top, left + kEntryWidth, top + kEntryHeight};
}

cStateMenu::Action cStateMenu::EntryAction(int index, int count) {
  // The order in these tables must match the text numbers Init puts in its list for the same
  // count, or a label would start another entry's action. Index 1, for example, is Options, Load
  // or Continue for three, four or five entries. The index is not checked and must be below the
  // count.
  static const Action three[] = {Action::NewGame, Action::Options, Action::Quit};
  static const Action four[] = {Action::NewGame, Action::Load, Action::Options, Action::Quit};
  static const Action five[] = {Action::NewGame, Action::Continue, Action::Load, Action::Options, Action::Quit};
  if (count == 3) return three[index];
  if (count == 4) return four[index];
  return five[index];
}

bool cStateMenu::HasSavedGames() const {
  // Any entry counts; the order in which the folder lists them is arbitrary.
  std::error_code error;
  std::filesystem::path folder(txt::Utf16ToUtf8(GetGameData().mUserFolder + u"/save"));
  // The error_code overload reports a missing or unreadable folder instead of throwing, and such a
  // folder counts as having no saved games.
  std::filesystem::directory_iterator it(folder, error);
  if (error) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return false;
    std::string name = it->path().filename().string();
    if (name != "." && name != "..") return true;
  }
  return false;
}

bool cStateMenu::Init(void* arg) {
  mApp = static_cast<cPPApp*>(arg);
  mLogoTimer.Restart();
  cGameData& game = GetGameData();
  // The count is held to the size of mLogos, since it comes from the game data and is used to
  // index the array.
  const int logos = std::clamp(int(game.mLogoCount), 0, kMaxLogos);
  for (int i = 0; i < logos; ++i) {
    // Each slot is freed before it is filled, so running Init again does not leak the earlier
    // picture.
    DeleteTexture(mLogos[i]);
    // The names come from the logo list; one that would leave the folder is refused.
    if (!IsPlainFileName(game.mLogoNames[i])) {
      GetLog().Warning(u"cStateMenu: logo name \"%s\" refused", game.mLogoNames[i].c_str());
      // The slot stays null. StepLogoSequence still runs this logo's timing but draws nothing for
      // it.
      continue;
    }
    mLogos[i] = LoadPicture(txt::FormatW(u"data/logos/%s", game.mLogoNames[i].c_str()));
  }
  GetCursor().SetCursor(u"Standard", 1);
  const cConfig& config = GetConfig();
  mScreenRect = RECT{0, 0, config.mScreenWidth, config.mScreenHeight};
  DeleteTexture(mTitlePicture);
  // Only these three widths have a title picture; with any other width the pointer stays null and
  // Update leaves the title out.
  switch (config.mScreenWidth) {
    case 1024: mTitlePicture = LoadPicture(u"data/gui/menu/images/quor1024.dds"); break;
    case 1280: mTitlePicture = LoadPicture(u"data/gui/menu/images/quor1280.dds"); break;
    case 1440: mTitlePicture = LoadPicture(u"data/gui/menu/images/quor1440.dds"); break;
    default: break;
  }
  DeleteTexture(mMenuPicture);
  mMenuPicture = LoadPicture(u"data/gui/menu/images/menu_start.dds");

  mMenuLabels.clear();
  std::vector<int> texts;
  if (!HasSavedGames()) {
    // Numbers index gGuiText. How many there are also selects the layout in EntryBox and the table
    // in EntryAction, so all three must change together.
    texts = {52, 54, 55};
  } else {
    // Continue is offered for a regular file only (a folder or a FIFO of that
    // name passes access() but cannot be loaded).
    const std::u16string lastSave = game.mUserFolder + u"/save/save_lastsave.game";
    if (!IsRegularFile(lastSave) || access(txt::Utf16ToUtf8(lastSave).c_str(), R_OK | W_OK) != 0)
      texts = {52, 53, 54, 55};
    else texts = {52, 164, 53, 54, 55};
  }
  for (int n : texts) mMenuLabels.emplace_back(gGuiText[n]);

  game.MuteAudio(false);
  game.mAmbientFading = 0;
  game.mPersonChoiceRunning = 0;
  // With this flag set, Update runs the person choice menu from the first frame on, while the
  // cleared mPersonChoiceRunning still lets the panel be drawn.
  game.mPersonChoiceOpen = 1;
  game.LoadSounds();
  return true;
}

// Safe to repeat, and the menu music is left playing, as its handle belongs to the game data.
void cStateMenu::Exit(void*) {
  mMenuLabels.clear();
  DeleteTexture(mTitlePicture);
  DeleteTexture(mMenuPicture);
  for (iTexture*& logo : mLogos) DeleteTexture(logo);
}

void cStateMenu::PlayMenuMusic() {
  cGameData& game = GetGameData();
  if (!game.mSoundEngine) return;
  // The menu music replaces whatever music plays; its handle is given back first.
  snd::StopAndRelease(game.mMusic);
  game.mMusic = snd::PlayOnce(game.mSoundEngine, kMenuMusic, game.mMusicVolume);
  if (GetConfig().mMute) game.mMusicName = kMenuMusic;
}

void cStateMenu::StepLogoSequence() {
  cGameData& game = GetGameData();
  // Keeps the index inside the logo arrays whatever the game data holds.
  const int i = std::clamp(int(game.mLogoIndex), 0, kMaxLogos - 1);
  const double t = mLogoTimer.TimeSinceStart();
  // Phase 0 fades in, phase 1 holds, and the last phase fades out. At most one alpha step is made
  // per call, so a fade in from 0 takes at least 255 frames however short the step time is.
  switch (game.mLogoPhase) {
    case 0:
      if (t > game.mLogoFadeInStep[i]) {
        mLogoTimer.Restart();
        game.mLogoAlpha += 1;
        if (game.mLogoAlpha >= 255) {
          game.mLogoAlpha = 255;
          game.mLogoPhase = 1;
          mLogoTimer.Restart();
        }
      }
      break;
    case 1:
      if (t > game.mLogoHold[i]) {
        mLogoTimer.Restart();
        game.mLogoPhase = 2;
      }
      break;
    default:
      if (t > game.mLogoFadeOutStep[i]) {
        mLogoTimer.Restart();
        // Going down by 2 from 255 passes 1 and would reach -1, so the value is held at 0 after
        // 128 steps; the end test below needs exactly 0.
        game.mLogoAlpha = std::max(0, int(game.mLogoAlpha) - 2);
      }
      break;
  }
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  gRenderer2D->SetColor(MakeColor(uint32_t(game.mLogoAlpha), 255, 255, 255));
  if (mLogos[i]) StretchOverScreen(mLogos[i], mScreenRect);
  // Alpha is already 0 here, so the next logo only needs its phase reset to fade in from nothing.
  // With three logos, index 1 and 2 go on, and index 3 ends the sequence and starts the music.
  if (game.mLogoPhase == 2 && game.mLogoAlpha == 0) {
    game.mLogoIndex += 1;
    if (game.mLogoIndex >= std::min(int(game.mLogoCount), kMaxLogos)) {
      game.mLogoSequenceRunning = 0;
      PlayMenuMusic();
    } else {
      game.mLogoPhase = 0;
    }
  }
}

void cStateMenu::DrawPanel() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  const int width = config.mScreenWidth, height = config.mScreenHeight;
  int x0 = 0, y0 = 0;
  PanelOrigin(width, height, x0, y0);
  if (mMenuPicture) {
    gRenderer2D->SetTexture(mMenuPicture);
    gRenderer2D->DrawTextureRegion(0, 0, x0, y0, kPanelWidth, kPanelHeight);
  }
  const int count = int(mMenuLabels.size());
  const int mx = gMouse->GetX(), my = gMouse->GetY();
  for (int i = 0; i < count; ++i) {
    RECT box = EntryBox(i, count, width, height);
    const bool hovered = box.left <= mx && mx <= box.right && box.top <= my && my <= box.bottom;
    if (hovered && game.mLeftClick) {
      // The click is used up before the action runs. Neighbouring boxes share an edge row, and
      // both bounds are inclusive, so otherwise one click there would start two entries; as it is,
      // the upper one wins. Menus run later in the same frame also find the flag down.
      game.mLeftClick = 0;
      game.PlaySoundEffect(0);
      game.mSystemMenuFromStart = 0;
      game.mPersonChoicePrepared = 0;
      RunAction(EntryAction(i, count));
    }
    const char16_t* label = mMenuLabels[size_t(i)].c_str();
    // The label is drawn twice, first as a shadow two pixels right and down, then on top in its
    // own colour, so the order matters.
    if (hovered) {
      gRenderer2D->SetColor(MakeColor(255, 80, 80, 80));
      DrawCenteredText(false, label, box.left + 2, box.top + 2, kEntryWidth, gFont16BoldB);
      gRenderer2D->SetColor(0xFFFFFFFFu);
      DrawCenteredText(false, label, box.left, box.top, kEntryWidth, gFont16BoldB);
    } else {
      gRenderer2D->SetColor(MakeColor(255, 0, 0, 0));
      DrawCenteredText(false, label, box.left + 2, box.top + 2, kEntryWidth, gFont15Bold);
      gRenderer2D->SetColor(MakeColor(255, 251, 215, 157));
      DrawCenteredText(false, label, box.left, box.top, kEntryWidth, gFont15Bold);
    }
  }
}

// Called from DrawPanel in the middle of a frame, so the rest of Update still runs afterwards,
// even for Quit, which only requests a state.
void cStateMenu::RunAction(Action action) {
  cGameData& game = GetGameData();
  switch (action) {
    case Action::NewGame:
      mApp->OpenPersonChoice();
      game.mTextEntryActive = 0;
      break;
    case Action::Continue:
      // The save "lastsave" is checked whole now and read at the game state's
      // start; the next frame hands over. A refused save (logged) keeps the
      // start menu.
      if (!RequestSavedGame(u"lastsave")) break;
      game.MuteAudio(false);
      game.mDayFlag = 1;
      game.mNightFlag = 0;
      break;
    case Action::Load:
      mApp->ToggleLoadDialog();
      game.mTextEntryActive = 0;
      break;
    case Action::Options:
      mApp->ToggleOptions();
      break;
    case Action::Quit: {
      const std::u16string dashes(45, u'-');
      GetLog().Write(u"%s", dashes.c_str());
      GetLog().Write(u"FULL GAME TIME = %d:%d", GetGameClock().GetPlayHours(), GetGameClock().GetPlayMinutes());
      GetLog().Write(u"%s", dashes.c_str());
      mApp->RequestState(2);
      break;
    }
  }
}

bool cStateMenu::Update(void*) {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  // 1. A scene asked for (a continued game) hands over to the game state.
  if (game.GetRequestedScene() != 0) mApp->EnterRequestedScene();

  // 2.-6. Mouse and keys of this frame.
  game.mWheelDown = 0;
  game.mWheelUp = 0;
  game.mLeftButtonHeld = 0;
  game.mLeftClick = 0;
  const int wheel = gMouse->GetWheel();
  if (wheel < 0) game.mWheelDown = 1;
  if (wheel > 0) game.mWheelUp = 1;
  if (mApp->IsKeyDown(plat::vk::kEscape)) {
    // Clearing the key makes one press act once.
    mApp->ClearKey(plat::vk::kEscape);
    game.mEscapePressed = 1;
    // Escape skips all remaining logos. The music has to start here because StepLogoSequence will
    // not reach its own end, and the flag is taken back so that no menu reacts to the same press.
    if (game.mLogoSequenceRunning) {
      game.mLogoSequenceRunning = 0;
      game.mEscapePressed = 0;
      PlayMenuMusic();
    }
    game.mTextEntryActive = 0;
  }
  // Must be tested before the single click: a double click suppresses mLeftClick for the frame and
  // so does not press a panel entry.
  if (gMouse->IsButtonDoubleClicked(0)) {
    game.mDoubleClick = 1;
    gMouse->ClearClicks();
    game.ClearAllClicks();
  }
  if (!game.mDoubleClick && gMouse->IsButtonClicked(0)) game.mLeftClick = 1;
  if (gMouse->IsButtonDown(0)) {
    game.mLeftButtonHeld = 1;
  } else {
    game.mLeftDown = 0;
    game.mDragging = 0;
  }

  // 7. Begin the frame.
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);

  // 8. A finished game goes to the credits; the begun frame is closed empty.
  if (game.mGameFinished) {
    mApp->RequestState(2);
    // The scene is already open at this point, so an early return has to end and present it first.
    gGraphicsDevice->EndScene();
    gGraphicsDevice->Present();
    return true;
  }

  // 9. A desktop smaller than the game: a message, and a click ends the program.
  if (game.mDesktopTooSmall) {
    gRenderer2D->SetColor(0xFFFFFFFFu);
    if (gFont16Bold)
      gRenderer2D->DrawFontText(gFont16Bold, game.mDesktopWidth / 2 - 150, game.mDesktopHeight / 2,
                              u"The desktop resolution must be at least 1024x768", TextAlign::Left);
    GetCursor().Draw(16);
    gGraphicsDevice->EndScene();
    gGraphicsDevice->Present();
    if (game.mLeftClick) {
      game.mQuitRequested = 1;
      mApp->RequestState(2);
      game.mDesktopTooSmall = 0;
      return false;
    }
    return true;
  }

  // 10.-12. Logos, or the title picture and the panel.
  if (game.mLogoSequenceRunning) StepLogoSequence();
  // StepLogoSequence may just have cleared the running flag, in which case the title and panel
  // follow in this same frame.
  const bool coversScreen = PersonChoiceCoversScreen();
  if (!game.mLogoSequenceRunning && !coversScreen && mTitlePicture) StretchOverScreen(mTitlePicture, mScreenRect);
  // Hit testing happens inside DrawPanel, so not drawing the panel also keeps its entries from
  // being clicked behind an open dialog.
  if (!game.mLogoSequenceRunning && !game.mOptionsOpen && !game.mFileDialogOpen && !game.mPersonChoiceRunning) {
    DrawPanel();
  }

  // 13. The system menus the start menu runs itself.
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  // Menus run after the panel so that they lie on top of it, and one opened by a click in
  // DrawPanel can appear in the same frame.
  if (game.mPersonChoiceOpen) RunMenu(cMenuSet::kChoiceperson);
  if (game.mFileDialogOpen) {
    game.mSystemMenuFromStart = 1;
    RunMenu(cMenuSet::kFileDialog);
  }
  if (game.mOptionsOpen) {
    game.mSystemMenuFromStart = 1;
    RunMenu(cMenuSet::kOptions);
  }

  // 14. The person choice has chosen: start the new game.
  if (game.mNewGameConfirmed) {
    // Cleared first so that one confirmation starts one game.
    game.mNewGameConfirmed = 0;
    mApp->StartNewGame();
    game.mTextEntryActive = 0;
    game.mPostMenuPage = 1;
  }

  // 15. The cursor.
  gRenderer2D->SetColor(0xFFFFFFFFu);
  // The cover state is asked for again because the person choice may have begun or ended its intro
  // when it ran above. The cursor is drawn last to stay on top.
  if (!game.mLogoSequenceRunning && !PersonChoiceCoversScreen()) GetCursor().Draw(16);

  // 16.-17. Keys.
  if (game.mTextEntryActive) HandleTextInput(mApp);
  if (mApp->IsKeyDown(plat::vk::kReturn)) {
    mApp->ClearKey(plat::vk::kReturn);
    game.mEnterPressed = 1;
  }
  // Must stay after the text entry, whose letter loop clears 'O' when it types it; otherwise an o
  // in a name would also toggle the options.
  if (mApp->IsKeyDown('O')) {
    mApp->ClearKey('O');
    mApp->ToggleOptions();
  }

  // 18.-20. End the frame.
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
  // The mouse area ends 8 pixels short of the right and bottom edges, 1016x760 on a 1024x768
  // screen. It and mScreenRect are set every frame, so a changed configuration is followed.
  RECT clip{0, 0, config.mScreenWidth - 8, config.mScreenHeight - 8};
  gMouse->SetClipRect(&clip);
  mScreenRect = RECT{0, 0, config.mScreenWidth, config.mScreenHeight};
  // These flags last for one frame and may only be dropped once the menus have run.
  game.mEscapePressed = 0;
  game.mEnterPressed = 0;
  game.ClearClicks();
  game.mDoubleClick = 0;
  return true;
}

void cStateMenu::HandleTextInput(cPPApp* app) {
  cGameData& game = GetGameData();
  // Reading a key also consumes it, so the special cases must come before the plain ones. Shift+2
  // gives '@' and clears '2', and the digit loop then finds nothing to type.
  auto take = [&](int key) {
    if (!app->IsKeyDown(key)) return false;
    app->ClearKey(key);
    return true;
  };
  // At the length limit the character is dropped, though its key has already been consumed.
  auto append = [&](char16_t c) {
    if (int(game.mTextEntry.size()) < game.mTextEntryMax) game.mTextEntry.push_back(c);
  };
  const bool shift = ShiftHeld();
  if (game.mFileDialogOpen && shift && take(plat::vk::kOem2)) return;  // no '?' in save names
  if (shift && take('1')) {
    append(u'!');
    return;
  }
  if (shift && take('2')) append(u'@');
  // Right Alt+Q has to be taken before the letter loop, which would type a q instead.
  if ((plat::GetKeyState(plat::vk::kRMenu) & 0x8000) && take('Q')) append(u'@');
  if (shift && take(plat::vk::kOemMinus)) append(u'_');
  if (IsGermanLayout() && take(plat::vk::kOem4)) {
    append(u'?');
    return;
  }
  if (shift && take(plat::vk::kOem2)) append(u'?');
  if (take(plat::vk::kOemMinus)) append(u'-');
  if (take(plat::vk::kOemComma)) append(u',');
  for (int key = 'A'; key <= 'Z'; ++key) {
    // Key codes of letters equal their capital characters, and adding 32 gives the small one: 65
    // 'A' becomes 97 'a'.
    if (take(key)) append(shift ? char16_t(key) : char16_t(key + 32));
  }
  for (int key = '0'; key <= '9'; ++key) {
    if (take(key)) append(char16_t(key));
  }
  if (take(plat::vk::kOemPeriod)) append(u'.');
  if (take(plat::vk::kSpace)) append(u' ');
  // Both keys are taken before the test so that neither stays down when the other is pressed too.
  // Together they remove one character, always the last, and an empty entry is left alone.
  const bool back = take(plat::vk::kBack);
  const bool del = take(plat::vk::kDelete);
  if ((back || del) && !game.mTextEntry.empty()) game.mTextEntry.pop_back();
}
