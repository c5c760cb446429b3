/*
 * Plays the intro of a new game as a chain of states, one step for each Update while
 * mPersonChoiceOpen is set. It waits for mPersonChoiceRunning, loads the intro, scrolls its text
 * until mIntroTextDone, then lets IntroStep run a pause and a closing line. Once mIntroDone is
 * set, the following Update reports the result through flags in the game data. The scrolling and
 * the end stages share mIntroTimer, so it is restarted when the text ends and at each change of
 * stage.
 */
#include "gui/menus/menu_choiceperson.h"

#include <algorithm>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gui/page_manager.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr double kScrollStep = 0.035;
constexpr double kPause = 2.0;
constexpr double kClosingLine = 3.0;

// Packs alpha, red, green and blue from the top byte down: 255, 200, 200, 255 becomes 0xFFC8C8FF.
// Each part must be within 0 to 255, or it spills into its neighbours.
uint32_t Color(int32_t a, int32_t r, int32_t g, int32_t b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace

MenuChoiceperson::~MenuChoiceperson() { mIntroPage.Clear(); }

void MenuChoiceperson::Init() {
  LoadSheet(mPage, kSheet);
  mChosen = -1;
  mTitleAlpha = 255;
  mIntroAlpha = 0;
  mIntroTimer.Restart();
  mIntroDone = 0;
  mEndStage = 0;
  mIntroRunning = 0;
  mTint = {255, 255, 255};
  GetGameData().mLeftClick = 0;
}

void MenuChoiceperson::Update() {
  cGameData& game = GetGameData();
  if (!game.mPersonChoiceOpen) return;
  // A negative mChosen is the waiting state. mIntroTextDone has to be cleared on leaving it, or
  // IntroStep would skip the text; the intro itself starts with the next Update.
  if (mChosen < 0) {
    UpdateFade();
    HitTest();
    if (game.mPersonChoiceRunning) {
      game.mIntroTextDone = 0;
      mChosen = 1;
    }
    return;
  }
  if (!mIntroDone) {
    mIntroRunning = 1;
    IntroStep();
    return;
  }
  // Clearing the open flag makes later calls return at the top of Update, so this hand-over runs
  // once per intro.
  game.mPersonChoiceOpen = 0;
  game.mNewGameConfirmed = 1;
  game.mPersonChoiceRunning = 0;
  game.mHeroChoice = kHeroCode;
  // The start menu draws its picture and the cursor again.
  mIntroRunning = 0;
}

void MenuChoiceperson::IntroStep() {
  cGameData& game = GetGameData();
  if (!game.mIntroTextDone) {
    if (!game.mPersonChoicePrepared) {
      LoadIntro();
      game.mPersonChoicePrepared = 1;
    }
    // Asked again because LoadIntro sets the flag itself when it finds no text; then nothing is
    // drawn.
    if (!game.mIntroTextDone) DrawIntro();
    return;
  }
  const double t = mIntroTimer.TimeSinceStart();
  // Stage 0 is the pause and stage 1 the closing line. Stage 3 has no step of its own: mIntroDone,
  // set with it, makes Update move on.
  if (mEndStage == 0) {
    if (t > kPause) {
      mEndStage = 1;
      mIntroTimer.Restart();
    }
  } else if (mEndStage == 1) {
    if (t <= kClosingLine) {
      const cConfig& config = GetConfig();
      if (gFont16BoldB) {
        int size[2] = {0, 0};
        gFont16BoldB->MeasureText(gGuiText[147], size);
        gRenderer2D->SetColor(Color(255, 250, 250, 250));
        gRenderer2D->DrawFontText(gFont16BoldB, config.mScreenWidth / 2 - size[0] / 2, config.mScreenHeight / 2,
                                  gGuiText[147], TextAlign::Left);
      }
    } else {
      mEndStage = 3;
      mIntroTimer.Restart();
      mIntroDone = 1;
      mIntroPage.Clear();
      // The intro's music ends with it.
      snd::StopAndRelease(game.mVoice);
    }
  }
}

void MenuChoiceperson::LoadIntro() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  mScreenWidth = config.mScreenWidth;
  mIntroPage.Clear();
  // Only these three widths have pictures; at others the page stays empty while the text and music
  // still run.
  switch (config.mScreenWidth) {
    case 1024: LoadSheet(mIntroPage, u"data/gui/interface/menu/menu_p_1024"); break;
    case 1280: LoadSheet(mIntroPage, u"data/gui/interface/menu/menu_p_1280"); break;
    case 1440: LoadSheet(mIntroPage, u"data/gui/interface/menu/menu_p_1440"); break;
    default: break;
  }
  mLines.clear();
  mLineCount = 0;
  const std::u16string name = u"intro1_" + config.mLanguage + u".csv";
  cCsvTableW table;
  // The language becomes part of a path, so the name is checked before either load. The package is
  // tried first, then the loose file.
  const bool loaded = IsPlainFileName(name) && (table.LoadPacked(u"data/language.pkg", name) ||
                                                table.Load(u"data/language/" + name));
  if (loaded) {
    // The first row is the heading.
    while (table.NextRow()) {
      const std::u16string& paragraph = table.GetCell(0);
      if (!paragraph.empty() && paragraph[0] == u'*') break;
      if (table.IsCommentRow() || (!paragraph.empty() && paragraph[0] == u';')) continue;
      WrapText(game, false, paragraph.c_str(), kTextWidth, gFont20Bold);
      // Stops at kMaxLines and drops the rest. mLineCount grows with mLines, and DrawIntro relies
      // on the two being equal when it indexes the lines.
      for (int32_t i = 0; i < game.mWrappedLineCount && mLineCount < kMaxLines; ++i, ++mLineCount)
        mLines.push_back(game.mWrappedLines[size_t(i)]);
    }
  } else {
    GetLog().Error(u"File intro.csv not found");
  }
  // The first line starts 60 pixels below the screen, so the text scrolls in from outside.
  mScrollY = config.mScreenHeight + 60;
  if (mLineCount == 0) {
    // Nothing to scroll: the text phase ends at once.
    game.mIntroTextDone = 1;
    mIntroTimer.Restart();
    mEndStage = 0;
  }
  // A handle still held in mVoice keeps a second sound from being started over it.
  if (!game.mVoice && !config.mMute) game.mVoice = snd::PlayOnce(game.mSoundEngine, kIntroMusic, game.mMusicVolume);
}

void MenuChoiceperson::DrawIntro() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  const int32_t textX = config.mScreenWidth / 2 - kTextWidth / 2;
  // The cross-fade moves one step per drawn frame, so it takes 255 frames whatever the scrolling
  // does.
  mTitleAlpha = std::max(0, mTitleAlpha - 1);
  mIntroAlpha = std::min(255, mIntroAlpha + 1);
  const std::u16string width = txt::FormatW(u"%d", mScreenWidth);
  const std::u16string title = u"quor" + width, picture = u"intro" + width, mask = u"intro" + width + u"_mask";
  if (mTitleAlpha > 0) mIntroPage.Draw(title.c_str(), 0, 0, 0, 0, 255, 255, 255, mTitleAlpha);
  mIntroPage.Draw(picture.c_str(), 0, 0, 0, 0, mTint[0], mTint[1], mTint[2], mIntroAlpha);
  if (gFont20Bold) {
    gRenderer2D->SetColor(Color(255, 200, 200, 255));
    for (int32_t i = 0; i < mLineCount; ++i) {
      const int32_t y = mScrollY + kLineHeight * i;
      if (y >= 0 && y <= config.mScreenHeight)
        gRenderer2D->DrawFontText(gFont20Bold, textX, y, mLines[size_t(i)].c_str(), TextAlign::Left);
    }
  }
  // Drawn after the text so that it covers the lines where it is opaque.
  mIntroPage.Draw(mask.c_str(), 0, 0, 0, 0, mTint[0], mTint[1], mTint[2], mIntroAlpha);
  // At most one pixel per frame, and none while paused. A line height of 34 pixels takes at least
  // 34 x 0.035 = 1.19 on the timer.
  if (mIntroTimer.TimeSinceStart() > kScrollStep && !game.IsPaused()) {
    mIntroTimer.Restart();
    --mScrollY;
  }
  // Over the last four lines the pictures darken towards black. With 50 lines this begins below
  // -34 x 46 = -1564, and the text ends below -1700, when the last line is wholly above the
  // screen.
  if (mScrollY < -kLineHeight * (mLineCount - 4) && !game.IsPaused()) {
    for (int32_t& t : mTint) t = std::max(0, t - 1);
  }
  // Escape ends only the text, even while paused; the pause and the closing line still follow.
  if (mScrollY < -kLineHeight * mLineCount || game.mEscapePressed) {
    game.mEscapePressed = 0;
    game.mIntroTextDone = 1;
    mIntroTimer.Restart();
    mEndStage = 0;
  }
}

}  // namespace Scene
