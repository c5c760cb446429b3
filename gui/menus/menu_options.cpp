/*
 * Draws the settings page and carries out its changes, some at once and some through flags in the
 * shared game data. Update draws and handles the buttons, then calls StepFadeAndVolumes, which
 * moves the fade and the volume drags at a limited pace. mVolumes holds what the bars show, while
 * the volumes in use live in the game data; a drag writes the first and copies it to the second.
 * mResolutionIndex is only a selection until the button beside it is clicked.
 */
#include "gui/menus/menu_options.h"

#include <algorithm>
#include <cmath>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "platform/sound.h"
#include "quillonu/input.h"

namespace Scene {

namespace {

constexpr double kStep = 0.02;
// Widths and texts share one index and must keep the same order; a width of 1280 gives index 1 and
// the text "1280x1024".
constexpr int32_t kWidths[3] = {1024, 1280, 1440};
constexpr const char16_t* kResolutionTexts[3] = {u"1024x768", u"1280x1024", u"1440x900"};

int32_t IndexOfWidth(int32_t width) {
  for (int32_t i = 0; i < 3; ++i)
    if (kWidths[i] == width) return i;
  return -1;
}

}  // namespace

void MenuOptions::Init() {
  LoadSheet(mPage, kSheet);
  ImageSize(u"menu_settings.png", mWidth, mHeight);
  ImageSize(u"menu_balken.png", mBarWidth, mBarHeight);
  const cGameData& game = GetGameData();
  // The bars start from these copies, so the game data must hold its volumes before Init runs.
  mVolumes = {game.mMusicVolume, game.mSoundVolume, game.mSpeechVolume};
  // Both tables are indexed by Row. The bars add another 30 to x, so the music bar starts 110
  // right of the page's edge and 98 below its top.
  mRowX = {80, 80, 80, 80, 110};
  mRowY = {98, 148, 158, 202, 247};
}

void MenuOptions::SelectCurrentResolution() {
  const int32_t index = IndexOfWidth(GetConfig().mScreenWidth);
  if (index >= 0) mResolutionIndex = index;
}

void MenuOptions::Update() {
  cGameData& game = GetGameData();
  if (!game.mOptionsOpen) return;
  cConfig& config = GetConfig();
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2 + 40;
  const int32_t x = mX, y = mY;
  HitTest();
  DrawImage(game.mSystemMenuFromStart ? u"menu_settings2.png" : u"menu_settings.png", x, y);

  // The selection is a public field, so it is clamped before it indexes the texts.
  const int32_t index = std::clamp(mResolutionIndex, 0, 2);
  DrawCaption(gFont13, kResolutionTexts[index], x + 110, y + 205, 220, Rgb(40, 40, 40), Rgb(255, 255, 210));
  // At either end of the list the matching arrow is skipped altogether, which keeps the arrows
  // from moving the index out of 0 to 2.
  if (mResolutionIndex > 0 &&
      PictureButton(u"arrow_left.png", u"arrow_left_over.png", x + 112, y + 199, 30, mBarHeight))
    --mResolutionIndex;
  if (mResolutionIndex < 2 &&
      PictureButton(u"arrow_right.png", u"arrow_right_over.png", x + 320, y + 199, 30, mBarHeight))
    ++mResolutionIndex;
  const int32_t configured = IndexOfWidth(config.mScreenWidth);
  // The button is offered only while the selection differs from the configured width: with 1280
  // set, index 1, it appears for selections 0 and 2. A width outside the table gives -1 and no
  // button.
  if (configured >= 0 && configured != mResolutionIndex &&
      PictureButton(u"on_off.png", u"on_on.png", x + 353, y + 199, 30, mBarHeight)) {
    // Exactly one of the three becomes true; the configured width itself is not changed here.
    game.mResolution1024 = mResolutionIndex == 0;
    game.mResolution1280 = mResolutionIndex == 1;
    game.mResolution1440 = mResolutionIndex == 2;
  }

  const bool fullScreen = config.mScreenMode == 1;
  if (PictureTextButton(gFont13, u"", u"menu_balken.png", gGuiText[fullScreen ? 152 : 153], x + 110, y + 247, 276,
                        27)) {
    // Any mode other than 1 counts as a window here, so a click turns it into 1.
    config.mScreenMode = fullScreen ? 0 : 1;
    game.mFullscreenWanted = config.mScreenMode == 1;
    game.mApplyWindowMode = 1;
  }

  DrawVolumeBar(kMusicRow, u"menu_balken.png", gGuiText[13]);
  DrawVolumeBar(kSoundRow, u"menu_balken.png", gGuiText[14]);

  // Music off sets the working music volumes to 0; the configured volume stays
  // and brings them back when the music is switched on again.
  if (!config.mMute) {
    if (PictureTextButton(gFont15Bold, u"on_off.png", u"on_on.png", u"", x + 113, y + 300, 26, 26)) {
      // The switch is set before WriteConfig so that the new state is what gets written.
      config.mMute = true;
      game.WriteConfig();
      game.mScriptMusicVolume = game.mPlayerVolume = game.mMusicFadeVolume = 0.0f;
    }
  } else if (PictureTextButton(gFont15Bold, u"off_off.png", u"off_on.png", u"", x + 113, y + 300, 26, 26)) {
    config.mMute = false;
    game.WriteConfig();
    game.mScriptMusicVolume = game.mPlayerVolume = game.mMusicFadeVolume = game.mMusicVolume;
  }

  if (PictureTextButtonColored(gFont15Bold, u"menu_button_off.png", u"menu_button_over.png", gGuiText[80],
                               x + 20 + mWidth / 2, y + mHeight - 100, 132, 35, 255, 255, 210, 205, 205, 255)) {
    game.mOptionsOpen = 0;
    game.mSubmenuOpen = 1;
    // Takes back the MuteAudio(true) with which the game menu opened this page.
    game.MuteAudio(false);
  }
  // This comes after the bars are drawn, so a dragged volume shows in its bar from the next frame
  // on.
  StepFadeAndVolumes();
}

void MenuOptions::DrawVolumeBar(int row, const char16_t* picture, const char16_t* caption) {
  const int32_t left = mX + 30 + mRowX[size_t(row)], top = mY + mRowY[size_t(row)];
  // An empty bar at volume 0, never one of negative width.
  const int32_t width = std::max(0, int32_t(std::trunc(double(mBarWidth) * mVolumes[size_t(row)] - 2.0)));
  // A picture 276 wide at volume 0.5 is drawn 136 wide, half its width less 2. It is drawn 1 above
  // the rectangle that DragVolumeBar tests.
  mPage.DrawStretched(picture, left, top - 1, width, mBarHeight, 255, 255, 255, GetAlpha());
  DrawCaption(gFont13, caption, left, top + 6, 276, Rgb(40, 40, 40), Rgb(255, 255, 210));
}

bool MenuOptions::DragVolumeBar(int row) {
  cGameData& game = GetGameData();
  const int32_t left = mX + 30 + mRowX[size_t(row)], top = mY + mRowY[size_t(row)];
  // The width test also protects the division below when the bar's picture has no size.
  if (!game.mLeftButtonHeld || mBarWidth <= 0 || !IsMouseInRect(left, top, left + mBarWidth, top + mBarHeight))
    return false;
  game.mDragging = 1;
  // The 1 is added so that the last pixel gives full volume: on a bar 276 wide, an offset of 275
  // gives 276 / 276. The first pixel gives 1 / 276, and min cuts off anything above 1.
  mVolumes[size_t(row)] = std::min(1.0f, float(gMouse->GetX() - left + 1) / float(mBarWidth));
  return true;
}

void MenuOptions::StepFadeAndVolumes() {
  // Frames that come sooner than the step are skipped, so the fade does not run faster at a high
  // frame rate.
  if (mFadeTimer.TimeSinceStart() < kStep) return;
  mFadeTimer.Restart();
  cGameData& game = GetGameData();
  int32_t alpha = GetAlpha();
  // Eight steps lead from 0 over 32 and 224 to 255, about 0.16 s. The limits at both ends matter
  // because the cast to uint8_t below would wrap a value outside 0 to 255.
  if (mOpen && !game.mNightFlag) alpha = alpha >= 224 ? 255 : alpha + 32;
  else alpha = alpha < 32 ? 0 : alpha - 32;
  SetAlpha(uint8_t(alpha));

  // The configuration is written when a dragged volume has changed.
  bool changed = false;
  if (DragVolumeBar(kMusicRow)) {
    const float v = mVolumes[kMusicRow];
    // The comparison has to come before the assignment; holding the mouse still on the bar then
    // causes no further writes of the file.
    changed |= game.mMusicVolume != v;
    game.mMusicVolume = game.mScriptMusicVolume = game.mPlayerVolume = game.mMusicFadeVolume = v;
    // While the player holds a track only that track gets the new volume, because PlayTrack has
    // silenced the level music.
    if (game.mPlayerTrack) game.mPlayerTrack->SetVolume(game.mPlayerVolume);
    else if (game.mMusic) game.SetMusicChannelVolume(game.mMusicFadeVolume);
  }
  if (DragVolumeBar(kSoundRow)) {
    const float v = mVolumes[kSoundRow];
    changed |= game.mSoundVolume != v;
    game.mSoundVolume = game.mEffectVolume = v;
  }
  if (DragVolumeBar(kSpeechRow)) {
    const float v = mVolumes[kSpeechRow];
    changed |= game.mSpeechVolume != v;
    game.mSpeechVolume = v;
  }
  if (changed) game.WriteConfig();
}

}  // namespace Scene
