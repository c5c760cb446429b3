/*
 * Draws the music player and steers its single track, which is held in the shared game data as
 * mPlayerTrack. The play and next buttons and AfterTrack all end in PlayTrack, which silences the
 * other music, releases the held track and opens the new one. mPlayerTrackIndex says which of the
 * tracks 1 to 6 is current, and the auto-next and repeat switches decide what follows a finished
 * one. Init must have filled the stems before anything is played.
 */
#include "gui/menus/menu_mp3.h"

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

struct Button {
  // The edges are counted from the player's top left corner; with the player at x = 300, kPlay
  // reaches from 396 to 468.
  int32_t left, top, right, bottom;
  const char16_t* picture;
};

constexpr Button kPlay = {96, 0, 168, 34, u"play.tga"};
constexpr Button kStop = {313, 0, 382, 34, u"stop.tga"};
constexpr Button kClose = {313, 81, 382, 115, u"close.tga"};
constexpr Button kNext = {433, 25, 457, 73, u"next.tga"};
constexpr Button kRepeat = {22, 33, 52, 64, u"repeat.tga"};
constexpr Button kLoop = {205, 81, 274, 98, u"load.tga"};

}  // namespace

MenuMp3::MenuMp3() : MenuPrototype(0, 0, 0, 0) {}

void MenuMp3::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_player");
  mPage.GetImageSize(u"player_off.tga", mWidth, mHeight);
  static const char16_t* kTitles[kTracks] = {u"Snake and mouse", u"Something about love", u"Turn to you",
                                             u"Use your chance", u"Between the ocean and the sky",
                                             u"Broken hearted"};
  // The files are lower-case like every name under data/.
  static const char16_t* kStems[kTracks] = {u"snakeandmouse", u"somethingaboutlove", u"turntoyou",
                                            u"useyourchance", u"betweentheoceanandthesky", u"brokenhearted"};
  for (int i = 0; i < kTracks; ++i) {
    // Slot 0 stays empty so that the track index can be used directly: index 3 is "Turn to you".
    mTitles[size_t(i) + 1] = kTitles[i];
    mStems[size_t(i) + 1] = kStems[i];
  }
  // One past the last track, the number at which PlayNext wraps.
  mTrackEnd = 7;
  GetGameData().mPlayerTrackIndex = 1;
}

// A click on play or next gets here twice, once from the button and once from PlayTrack, so the
// second call finds the track already given back.
void MenuMp3::StopTrack() { snd::StopAndRelease(GetGameData().mPlayerTrack); }

void MenuMp3::PlayTrack(const std::u16string& stem) {
  cGameData& g = GetGameData();
  if (stem == u"-") GetLog().Write(u"5 error. sound empty");
  const std::string path = "data/sound/music/" + txt::Utf16ToUtf8(stem) + ".ogg";
  if (g.mScriptMusic) g.mScriptMusic->SetVolume(0.0f);
  g.SetMusicChannelVolume(0.0f);
  // A track still held is given back before the next one takes its place.
  StopTrack();
  // AfterTrack sets this again once it sees the new track unfinished; a value left from the
  // previous track would hide a file that cannot be played.
  mTrackHeard = false;
  // When music is muted or there is no sound engine, no track is opened, but the silencing above
  // and the fade flags below still take effect.
  if (!GetConfig().mMute && g.mSoundEngine) {
    g.mPlayerTrack = g.mSoundEngine->Play2D(path, g.mPlayerAutoNext != 0, false, true);
    if (g.mPlayerTrack) g.mPlayerTrack->SetVolume(g.mMusicVolume);
  }
  g.mMusicFadeIn = 1;
  g.mMusicFadeOut = 0;
}

void MenuMp3::PlayNext() {
  cGameData& g = GetGameData();
  // From track 6, 6 + 1 reaches mTrackEnd = 7 and the index goes back to 1.
  g.mPlayerTrackIndex = g.mPlayerTrackIndex + 1 >= mTrackEnd ? 1 : g.mPlayerTrackIndex + 1;
  PlayTrack(mStems[size_t(g.mPlayerTrackIndex)]);
}

void MenuMp3::PlayCurrent() {
  const int32_t track = GetGameData().mPlayerTrackIndex;
  // An index outside 1 to 6 starts nothing: slots 0 and 7 to 9 hold empty stems, and higher
  // numbers lie beyond the array.
  if (track >= 1 && track <= kTracks) PlayTrack(mStems[size_t(track)]);
}

void MenuMp3::AfterTrack() {
  cGameData& g = GetGameData();
  // With no track held this does nothing, so it never starts a first track by itself.
  if (!g.mPlayerTrack) return;
  if (!g.mPlayerTrack->IsFinished()) {
    mTrackHeard = true;
    // Set again on every call, so a volume changed on the settings page reaches the playing track.
    g.mPlayerTrack->SetVolume(g.mPlayerVolume);
    return;
  }
  StopTrack();
  // A track that ended before it was ever heard playing cannot be played:
  // starting it (or the sequence) again would reopen it on every frame.
  if (!mTrackHeard) {
    GetLog().Warning(u"MenuMp3: track %d could not be played", g.mPlayerTrackIndex);
    return;
  }
  // Auto-next wins when both switches are on.
  if (g.mPlayerAutoNext) {
    PlayNext();
  } else if (g.mPlayerRepeat) {
    PlayCurrent();
  }
}

void MenuMp3::Update() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2;
  UpdateFade();
  HitTest();
  const int32_t alpha = GetAlpha();
  mPage.Draw(u"player_off.tga", mX, mY, 0, 0, 255, 255, 255, alpha);
  const int32_t track = g.mPlayerTrackIndex;
  if (track >= 1 && track <= kTracks) {
    // The page's alpha goes into the top byte, so the title fades with the player; alpha 128 gives
    // 0x809B9B9B.
    gRenderer2D->SetColor((uint32_t(alpha) << 24) | 0x009B9B9Bu);
    gRenderer2D->DrawFontTextShadowed(gFont13, mX + 80, mY + 43, mTitles[size_t(track)].c_str(), TextAlign::Left);
  }
  // Draws a pointed button with its tooltip; true when it is clicked.
  auto button = [&](const Button& b, int32_t tooltip) {
    if (!IsMouseInRect(mX + b.left, mY + b.top, mX + b.right, mY + b.bottom)) return false;
    mPage.Draw(b.picture, mX + b.left, mY + b.top, 0, 0, 255, 255, 255, alpha);
    SetTooltip(gGuiText[tooltip], 0);
    // The click is left for the caller to clear, which each branch below does so that the buttons
    // after it no longer see it.
    return g.mLeftClick != 0;
  };
  if (button(kPlay, 140)) {
    StopTrack();
    PlayCurrent();
    g.ClearClicks();
  }
  if (button(kStop, 139)) {
    g.ClearClicks();
    StopTrack();
  }
  if (button(kClose, 141)) {
    g.ClearClicks();
    // Only the window closes; the track is not stopped here.
    g.mMp3Open = 0;
  }
  if (button(kNext, 138)) {
    g.ClearClicks();
    StopTrack();
    PlayNext();
  }
  // The tooltip follows the switch's present state, 142 while repeat is on and 137 while it is
  // off.
  if (button(kRepeat, g.mPlayerRepeat ? 142 : 137)) {
    g.ClearClicks();
    g.mPlayerRepeat = !g.mPlayerRepeat;
  }
  if (button(kLoop, g.mPlayerAutoNext ? 136 : 135)) {
    g.ClearClicks();
    g.mPlayerAutoNext = !g.mPlayerAutoNext;
  }
  UpdateTooltipTimer();
}

}  // namespace Scene
