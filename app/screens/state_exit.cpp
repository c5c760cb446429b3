/*
 * Runs the end of the game as a state whose Update draws one frame per call and returns false to
 * finish. The first frame with a finished game loads the text into mLines and a background for the
 * screen width; later frames lower mScroll on a timer and let DrawCredits place the lines from it.
 * Pictures are owned raw pointers, one slot per width class, and FreePictures clears the slots it
 * frees, so the ways out of the state can each release them without a double delete.
 */
#include "app/screens/state_exit.h"

#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/files/file_manager.h"
#include "app/shell/game_app.h"
#include "app/files/log.h"
#include "app/files/property_file.h"
#include "app/shell/text_colors.h"
#include "gamedata/game_data.h"
#include "gui/page_manager.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "quillonu/font.h"
#include "quillonu/graphics_device.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"

cStateExit::~cStateExit() {
  for (int i = 0; i < 3; ++i) FreePictures(i);
}

int cStateExit::WidthClass(int width) { return width == 1024 ? 0 : (width == 1280 ? 1 : 2); }

void cStateExit::FreePictures(int widthClass) {
  delete mBackground[widthClass];
  mBackground[widthClass] = nullptr;
  delete mForeground[widthClass];
  mForeground[widthClass] = nullptr;
}

bool cStateExit::Init(void*) { return true; }

void cStateExit::Exit(void*) {
  GetGameData().SetCurrentScene(0);
  // A state taken off the stack in the middle of the credits (the window was
  // closed) gives its pictures back while the engine still runs.
  for (int i = 0; i < 3; ++i) FreePictures(i);
}

bool cStateExit::Update(void* arg) {
  auto* app = static_cast<cApplication*>(arg);
  cGameData& game = GetGameData();
  if (!game.mGameFinished) return false;
  const int widthClass = WidthClass(GetConfig().mScreenWidth);
  if (app->IsKeyDown(plat::vk::kEscape)) {
    app->ClearKey(plat::vk::kEscape);
    FreePictures(widthClass);
    return false;
  }
  // The credits are read at the first frame; they start just below the screen.
  if (!mLoaded) {
    // Set before the load, so a failed read is not tried again on the next frame. The roll then
    // has no lines and ends once mScroll has gone from the screen height down to 0.
    mLoaded = 1;
    game.mNightFlag = 0;
    LoadCredits();
  }
  const double now = plat::GetClock().Milliseconds();
  // One step per frame at most, however long the frame took, which gives about 30 pixels a second
  // at best.
  if (now - mLastTick > kScrollPeriodMs) {
    mLastTick = now;
    mScroll -= kScrollPixels;
  }
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gRenderer2D->SetBlendMode(BlendMode::Replace);
  const bool done = DrawCredits();
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
  // DrawCredits only reports the end; the scene is still closed and presented before the state
  // leaves, so BeginScene keeps its partner.
  if (done) {
    FreePictures(widthClass);
    return false;
  }
  return true;
}

void cStateExit::LoadCredits() {
  const cConfig& config = GetConfig();
  mScroll = config.mScreenHeight;
  mLastTick = plat::GetClock().Milliseconds();

  cFileManager& files = GetFileManager();
  std::u16string entry = config.mLanguage + u"/credits.txt";
  iFile* file = files.OpenPackedFile(u"data/language.pkg", entry);
  if (!file) file = files.OpenFile(u"data/language/credits.txt");
  if (!file) {
    GetLog().Error(u"Not found credits.txt");
    return;
  }
  PropertyFile properties;
  bool read = properties.LoadText(file);
  // Closed before the result is checked, so a failed read gives the file back too.
  files.CloseFile(file);
  if (!read) {
    GetLog().Error(u"Can't find file credits.txt");
    return;
  }
  mCreditsText = properties.GetString(u"credits");
  std::u16string work = mCreditsText;
  if (work.size() > kMaxTextUnits) {
    GetLog().Warning(u"credits.txt: the text is longer than %d characters and is cut", int(kMaxTextUnits));
    work.resize(kMaxTextUnits);
  }
  // Lines end at LF; the unit before it (the CR) is dropped with it. Text
  // after the last line feed is not taken.
  mLines.clear();
  size_t start = 0;
  bool warnedLines = false, warnedLength = false;
  for (size_t i = 0; i < work.size(); ++i) {
    if (work[i] != u'\n') continue;
    // Only a real CR is dropped: "AB" CR LF has i = 3 and end = 2, "AB" LF has i = 2 and end = 2.
    // With i equal to start the line is empty, and work[i - 1] is left alone.
    size_t end = i > start ? i - 1 : i;
    if (i > start && work[i - 1] != u'\r') end = i;
    std::u16string line = work.substr(start, end - start);
    start = i + 1;
    if (mLines.size() >= kMaxLines) {
      if (!warnedLines) GetLog().Warning(u"credits.txt: more than %d lines, the rest is ignored", int(kMaxLines));
      warnedLines = true;
      continue;
    }
    if (line.size() > kMaxLineUnits) {
      if (!warnedLength) GetLog().Warning(u"credits.txt: a line is longer than %d characters and is cut", int(kMaxLineUnits));
      warnedLength = true;
      line.resize(kMaxLineUnits);
    }
    mLines.push_back(std::move(line));
  }

  const int widthClass = WidthClass(config.mScreenWidth);
  static const char16_t* const kBackgrounds[3] = {u"data/gui/menu/images/main1.dds", u"data/gui/menu/images/main2.dds",
                                                  u"data/gui/menu/images/main3.dds"};
  delete mBackground[widthClass];
  mBackground[widthClass] = LoadPictureFile(kBackgrounds[widthClass]);
}

bool cStateExit::DrawCredits() {
  const cConfig& config = GetConfig();
  const int width = config.mScreenWidth;
  const RECT screen{0, 0, config.mScreenWidth, config.mScreenHeight};
  const int widthClass = WidthClass(width);
  // The caller has begun the scene.
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  if (iTexture* bg = mBackground[widthClass]) {
    gRenderer2D->SetTexture(bg);
    gRenderer2D->DrawTexture(nullptr, &screen, nullptr, 0.0f);
  }
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  gRenderer2D->SetColor(gTextColors->Color(cTextColors::kCredits));
  // Without its font the credits roll as empty lines.
  for (size_t i = 0; gFont16Bold && i < mLines.size(); ++i) {
    const std::u16string& line = mLines[i];
    int size[2] = {0, 0};
    gFont16Bold->MeasureText(line.c_str(), size);
    int x, y;
    if (!line.empty() && line[0] == u' ') {
      // The right-hand column of the line before.
      x = width / 2 + 10;
      y = (int(i) - 1) * kRowHeight + mScroll;
    } else {
      x = width / 2 - size[0] - 10;
      y = int(i) * kRowHeight + mScroll;
    }
    gRenderer2D->DrawFontText(gFont16Bold, x, y, line.c_str(), TextAlign::Left);
  }
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  if (iTexture* fg = mForeground[widthClass]) {
    gRenderer2D->SetTexture(fg);
    gRenderer2D->DrawTexture(nullptr, &screen, nullptr, 0.0f);
  }
  // The text is gone when its lower edge reaches the top: 10 lines take 350 pixels, so the roll
  // ends at a scroll of -350.
  return int(mLines.size()) * kRowHeight + mScroll <= 0;
}
