/*
 * Draws the clock panel and turns clicks on it into changes of game time. Update draws each
 * button, tests the mouse and acts on the click in one pass, so the order of its blocks is both
 * drawing order and click order. StartFastRun and AllowedJumps scan the same appointment list,
 * filtered by Armed. Much of the state is shared: cGameData holds the pending click, the jump
 * panel's open state and the fast run's start and length, while the story flag "SPEED TIME" marks
 * the run. Init has to load the page before Update draws from it.
 */
#include "gui/menus/menu_time.h"

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"

namespace Scene {

namespace {

// The index is shared: entry i belongs to bit i of AllowedJumps and to caption i in Update, so the
// three must keep the same order.
constexpr int32_t kJumpHours[4] = {3, 6, 12, 24};

// An appointment counts while its cancelling flag is absent and its arming
// flag present ("-" or empty: no flag).
bool Armed(const AppointmentRecord& row) {
  const Story& story = GetStory();
  auto none = [](const std::string& f) { return f.empty() || f == "-"; };
  return (none(row.mFlagAbsent) || !story.FlagPresent(row.mFlagAbsent)) &&
         (none(row.mFlagSet) || story.FlagPresent(row.mFlagSet));
}

// Draws the text twice, the shadow first so that the real text covers it. dx and dy move only the
// shadow; colours are ARGB.
void Shadowed(const std::u16string& text, int32_t x, int32_t y, uint32_t shadow, uint32_t color, iFont* font,
              int32_t width, int32_t dx, int32_t dy) {
  gRenderer2D->SetColor(shadow);
  DrawCenteredText(true, text.c_str(), x + dx, y + dy, width, font);
  gRenderer2D->SetColor(color);
  DrawCenteredText(true, text.c_str(), x, y, width, font);
}

}  // namespace

void MenuTime::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_time");
  mPage.GetImageSize(u"middle.png", mWidth, mHeight);
  // The 140 covers the two button columns, 70 pixels on each side of the middle image.
  mWidth += 140;
  mX = 150;
  mY = 4;
  GetGameData().mTimeMenuState = 0;
  mPanelAlpha = 0;
  mPanelFade = 0;
  mPanelTimer.Restart();
}

void MenuTime::StartFastRun() {
  cGameData& g = GetGameData();
  const cGameClock& clock = GetGameClock();
  const int32_t now = clock.GetDayMinute();
  // The run ends at a coming appointment (at least one minute long), else
  // after an hour; the clock ends it once that many minutes have passed.
  double length = 60.0;
  for (const AppointmentRecord& row : g.mAppointments) {
    // Minutes since midnight, comparable with now. At 10:00 (600) an armed appointment at 10:25
    // gives t = 625 and a run of 25 minutes; one at 11:00 fails t < 660 and leaves the full 60.
    const int32_t t = row.mHour * 60 + row.mMinute;
    if (Armed(row) && row.mWeekday == clock.GetWeekday() && now < t && t < now + 60) length = double(t - now);
  }
  // Length and start are stored before the flag goes up, so the flag never announces a run without
  // its data. A second call simply restarts the run from the current minute.
  g.mSpeedTimeLength = length;
  g.mSpeedTimeStart = clock.GetMinuteStamp();
  GetStory().SetFlag("SPEED TIME");
}

std::array<bool, 4> MenuTime::AllowedJumps() {
  std::array<bool, 4> allowed = {true, true, true, true};
  const cGameClock& clock = GetGameClock();
  for (const AppointmentRecord& row : GetGameData().mAppointments) {
    if (!Armed(row) || row.mWeekday != clock.GetWeekday()) continue;
    // One armed appointment today is enough to rule out +24, whatever its hour; the loop below
    // therefore tests only the three shorter jumps.
    allowed[3] = false;
    // Whole hours are compared. With the clock at 10 and an appointment at 14, +3 gives 13 and
    // stays allowed, while +6 gives 16 and is refused. Rows can only take a jump away, so the
    // strictest one decides.
    for (int i = 0; i < 3; ++i)
      if (clock.GetHour() + kJumpHours[i] > row.mHour) allowed[size_t(i)] = false;
  }
  return allowed;
}

void MenuTime::Update() {
  cGameData& g = GetGameData();
  Story& story = GetStory();
  // In these states the panel is neither drawn nor clickable, and its fade stands still.
  if (g.mDialogBrowse || story.FlagPresent("monch") || g.IsInterfaceLocked() || story.FlagPresent("day_night"))
    return;
  UpdateFade();
  HitTest();
  const int32_t x = mX, y = mY;
  const bool idle = MenuSubmenu::ChooseTutorialHint().empty();
  // Uses up the click, so one click triggers one action per frame. Call it only after the mouse
  // test has succeeded, or it would swallow clicks meant for something else.
  auto clicked = [&g] {
    if (!g.mLeftClick) return false;
    g.mLeftClick = 0;
    return true;
  };

  if (idle && IsMouseInRect(x, y, x + 70, y + 49)) {
    SetTooltip(gGuiText[177], 0);
    mPage.Draw(u"plus_over", x, y - 1, 0, 0, 255, 255, 255, 255);
    if (clicked()) StartFastRun();
  } else {
    mPage.Draw(u"plus_off", x, y - 1, 0, 0, 255, 255, 255, 255);
  }
  if (idle && IsMouseInRect(x, y + 48, x + 70, y + 97)) {
    SetTooltip(gGuiText[178], 0);
    mPage.Draw(u"minus_over", x, y + 47, 0, 0, 255, 255, 255, 255);
    if (clicked()) story.RemoveFlag("SPEED TIME");
  } else {
    mPage.Draw(u"minus_off", x, y + 47, 0, 0, 255, 255, 255, 255);
  }

  // Pause and the jump panel's button also need the "tutorial" flag; the two fast run buttons
  // above need only the absence of a hint.
  const bool controls = story.FlagPresent("tutorial") && idle;
  const bool pauseActive = controls && IsMouseInRect(x + 278, y, x + 348, y + 49);
  if (!g.IsPaused()) {
    mPage.Draw(pauseActive ? u"pause_over" : u"pause_off", x + 278, y - 1, 0, 0, 255, 255, 255, 255);
  } else {
    mPage.Draw(pauseActive ? u"menu_time_next_over" : u"menu_time_next", x + 278, y - 1, 0, 0, 255, 255, 255, 255);
  }
  if (pauseActive) {
    SetTooltip(gGuiText[51], 0);
    // Passes the opposite of the current pause state, so one button serves for both directions.
    if (clicked()) g.MuteAudio(!g.IsPaused());
  }

  if (controls && IsMouseInRect(x + 277, y + 48, x + 348, y + 97)) {
    SetTooltip(gGuiText[179], 0);
    mPage.Draw(u"next_over", x + 278, y + 48, 0, 0, 255, 255, 255, 255);
    if (g.mLeftClick) {
      g.mTimeMenuState = g.mTimeMenuState ? 0 : 1;
      if (g.mTimeMenuState) {
        mPanelAlpha = 0;
        mPanelFade = 1;
      } else {
        mPanelFade = -1;
        mPanelAlpha = 255;
      }
      g.mLeftClick = 0;
    }
  } else {
    mPage.Draw(u"next_off", x + 278, y + 48, 0, 0, 255, 255, 255, 255);
  }

  if (g.mTimeMenuState) {
    const std::array<bool, 4> allowed = AllowedJumps();
    if (IsMouseInRect(x + 47, y + 95, x + 303, y + 195)) g.mMouseOverMenu = 1;
    mPage.Draw(u"menu_time_oval", x + 47, y + 95, 0, 0, 255, 255, 255, mPanelAlpha);
    // At most one step per frame and per 0.016 seconds. Opening takes 17 steps of 15 to get from 0
    // to 255.
    if (mPanelTimer.TimeSinceStart() > 0.016) {
      mPanelTimer.Restart();
      mPanelAlpha += 15 * mPanelFade;
      if (mPanelAlpha > 255) mPanelAlpha = 255;
      if (mPanelAlpha < 0) {
        mPanelAlpha = 0;
        g.mTimeMenuState = 0;
      }
    }
    // The captions appear and take clicks only at full opacity. The test is for equality, so it
    // relies on the clamp to 255 above.
    if (mPanelAlpha == 255) {
      static const char16_t* kCaptions[4] = {u"+3", u"+6", u"+12", u"+24"};
      for (int i = 0; i < 4; ++i) {
        // Two by two: odd entries go right, the last two go to the lower row. Entry 2 (+12) lands
        // at x + 70, y + 143.
        const int32_t left = x + (i % 2 ? 190 : 70), top = y + (i < 2 ? 115 : 143);
        const bool over = IsMouseInRect(left, top, left + 100, top + 27);
        Shadowed(kCaptions[i], left, top, 0xFF323232u, over ? 0xFFFF6464u : 0xD2FFFFFFu,
                 over ? gFont16BoldB : gFont15Bold, 100, 0, 1);
        // The first hit clears the click, so no second jump can follow in this frame on the
        // strength of the allowed array worked out before the first.
        if (over && clicked()) {
          if (allowed[size_t(i)]) {
            GetGameClock().AddHours(kJumpHours[i]);
            const cGameClock& now = GetGameClock();
            GetLog().Write(u"clock panel: %d hours on, now day %d at %02d:%02d", int(kJumpHours[i]),
                           now.GetWeekday(), now.GetHour(), now.GetMinute());
          } else if (g.mHero) {
            g.mHero->QuickSpeech("protagonist/no_jump_time");
          }
        }
      }
    }
  }

  // Read after the jump buttons, so a jump made in this frame already shows in the time and date
  // below.
  const cGameClock& clock = GetGameClock();
  mPage.Draw(u"middle", x + 70, y, 0, 0, 255, 255, 255, 255);
  Shadowed(txt::FormatW(u"%02d : %02d", clock.GetHour(), clock.GetMinute()), x + 69, y + 15, 0xFF141414u,
           0xD2FFFFFFu, gFont16Bold, 208, 1, 1);
  Shadowed(txt::FormatW(u"%2d %s %4d", clock.GetDay(), clock.GetMonthName(clock.GetMonth()).c_str(),
                        clock.GetYear()),
           x + 69, y + 40, 0xFF141414u, 0xD2FFFFFFu, gFont16Bold, 208, 2, 1);
  Shadowed(clock.GetWeekdayName(), x + 69, y + 60, 0xFF141414u, 0xD2FFFFFFu, gFont16Bold, 208, 1, 1);
  UpdateTooltipTimer();
}

}  // namespace Scene
