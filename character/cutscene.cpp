/*
 * Plays one video from start to finish by taking a local playback object through a fixed order of
 * steps: a hidden window, the video file, the sound device, full screen, then the event and draw
 * loop. The window stays hidden until the file has opened, so a file that cannot be played never
 * covers the screen. Frames are taken from the player on the calling thread, while sound is queued
 * from the player's own thread; the shared atomic device number is the link between the two. A
 * step that fails ends the run, except for sound, without which the video plays on silently.
 * Cleanup is left to the destructor on every path.
 */
#include "character/cutscene.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/files/log.h"
#include "platform/keep_drivers.h"
#include "platform/text/text.h"
#include "platform/video/video_player.h"

namespace {

constexpr const char* kBoxCaption = "PlayCutscene Error";

// The headless drivers (tests, servers) have no display to show a box on.
bool CanShowMessageBox() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name is null while SDL's video is not initialised, and that too counts as having no
  // display.
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Made for a single Run. Each resource starts as null or 0 and the destructor releases only what
// was reached, so Run can return early after any step.
class Playback {
 public:
  // A null path becomes an empty string, because a std::u16string must not be built from a null
  // pointer.
  Playback(const char16_t* path, bool errorBoxes) : mPath(path ? path : u""), mErrorBoxes(errorBoxes) {}
  ~Playback();
  HRESULT Run();

 private:
  // A failure: a log line, and a message box when boxes are on.
  void Fail(const std::string& text, bool box = true);
  bool CreateHiddenWindow();
  bool OpenVideo();
  void OpenSound();
  bool GoFullScreen();
  void Loop();
  void Draw();

  std::u16string mPath;
  bool mErrorBoxes;
  // Set only when this object started the subsystem itself; the destructor quits just those and
  // leaves one that was already running alone.
  bool mStartedVideo = false;
  bool mStartedAudio = false;
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  // Written before Play, read by the playback thread's sound sink.
  std::shared_ptr<std::atomic<SDL_AudioDeviceID>> mSound = std::make_shared<std::atomic<SDL_AudioDeviceID>>(0);
  std::unique_ptr<vid::VideoPlayer> mPlayer;
};

void Playback::Fail(const std::string& text, bool box) {
  // The text is passed as an argument and not as the format, so a percent sign in a path or
  // message is written as it is.
  GetLog().Write(u"%hs", text.c_str());
  // The log gets the text with its line ending; stderr and the box get this trimmed copy.
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "PlayCutscene: %s\n", line.c_str());
  if (box && mErrorBoxes && CanShowMessageBox())
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kBoxCaption, line.c_str(), mWindow);
}

bool Playback::CreateHiddenWindow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    mStartedVideo = true;
  }
  const std::string file = txt::Utf16ToUtf8(mPath);
  // "movies/intro.avi" gives "intro.avi". Without a slash the search returns npos, and npos + 1
  // wraps to 0, so the whole path is used.
  const std::string title = "Cutscene Playback: " + file.substr(file.find_last_of('/') + 1);
  mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  return mWindow != nullptr;
}

bool Playback::OpenVideo() {
  vid::OpenResult result;
  // The sink holds its own reference to the device number and not to this object. The number is 0
  // until OpenSound stores a device, and samples that arrive before that are dropped.
  std::shared_ptr<std::atomic<SDL_AudioDeviceID>> sound = mSound;
  mPlayer = vid::VideoPlayer::Open(
      txt::Utf16ToUtf8(mPath),
      [sound](const int16_t* samples, int count) {
        // Called on the playback thread; SDL's queue takes its own lock.
        const SDL_AudioDeviceID device = sound->load();
        // SDL counts the queue in bytes: 1024 samples of 16 bits are 2048 bytes.
        if (device) SDL_QueueAudio(device, samples, Uint32(count) * sizeof(int16_t));
      },
      &result);
  if (mPlayer) return true;
  if (result.error == vid::OpenError::NoVideoStream) {
    Fail("This module is designed to play videos, but the file selected has no video component.");
  } else {
    Fail(txt::Utf16ToUtf8(txt::FormatW(u"Failed to play %s!\r\n", mPath.c_str())));
    // The player's own message goes to the log and stderr only, so the user sees one box and not
    // two.
    Fail(result.message, false);
  }
  return false;
}

void Playback::OpenSound() {
  // Every early return here leaves the device number at 0, which the sink, Run, Loop and the
  // destructor all read as "no sound".
  if (!mPlayer->HasAudio()) return;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Fail(std::string("no sound: ") + SDL_GetError(), false);
      return;
    }
    mStartedAudio = true;
  }
  const vid::AudioFormat format = mPlayer->GetAudioFormat();
  // Zeroing leaves the callback null, which opens the device in queue mode; SDL_QueueAudio works
  // only in that mode.
  SDL_AudioSpec want{};
  want.freq = format.rate;
  want.format = AUDIO_S16SYS;
  want.channels = Uint8(format.channels);
  want.samples = 1024;
  SDL_AudioSpec have{};
  // SDL converts to what the device takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    Fail(std::string("no sound: ") + SDL_GetError(), false);
    return;
  }
  mSound->store(device);
  plat::KeepDriversLoaded();
}

bool Playback::GoFullScreen() {
  if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  SDL_ShowWindow(mWindow);
  SDL_RaiseWindow(mWindow);
  mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_PRESENTVSYNC);
  // A renderer without vsync is accepted when none with it can be made; the wait at the end of
  // Loop still paces the drawing.
  if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, 0);
  if (!mRenderer) return false;
  plat::KeepDriversLoaded();
  // SDL reads this hint when a texture is created, so it has to be set before the next call.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The texture has the video's own size; scaling to the screen is left to Draw.
  mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, mPlayer->Width(),
                               mPlayer->Height());
  return mTexture != nullptr;
}

void Playback::Draw() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(mRenderer, &w, &h);
  // The whole picture, as large as the screen allows, centred on black.
  const double scale = std::min(double(w) / mPlayer->Width(), double(h) / mPlayer->Height());
  SDL_Rect dest;
  dest.w = int(mPlayer->Width() * scale + 0.5);
  dest.h = int(mPlayer->Height() * scale + 0.5);
  dest.x = (w - dest.w) / 2;
  dest.y = (h - dest.h) / 2;
  SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
  SDL_RenderClear(mRenderer);
  SDL_RenderCopy(mRenderer, mTexture, nullptr, &dest);
  SDL_RenderPresent(mRenderer);
}

void Playback::Loop() {
  const SDL_AudioDeviceID sound = mSound->load();
  bool playing = true;
  bool redraw = true;
  // 0 means the end has not been seen yet; later it holds the tick at which the wait for the
  // remaining sound began.
  Uint32 endedAt = 0;
  while (playing) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) playing = false;
      if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(mWindow)) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) playing = false;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw = true;
      }
      if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE) playing = false;
      }
    }
    if (!playing) break;
    if (mPlayer->HasNewFrame()) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(mTexture, nullptr, &pixels, &pitch) == 0) {
        mPlayer->TakeFrame(static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(mTexture);
      } else {
        // When the texture cannot be locked it keeps its earlier picture, and that is drawn again.
        mPlayer->DropFrame();
      }
      redraw = true;
    }
    if (redraw) {
      Draw();
      redraw = false;
    }
    if (mPlayer->HasEnded()) {
      // The video is over: the sound already queued plays out (bounded, in
      // case the device stalls).
      if (!endedAt) endedAt = SDL_GetTicks();
      // Without a device there is nothing to wait for; otherwise the loop ends with an empty queue
      // or after 5000 ms.
      if (!sound || SDL_GetQueuedAudioSize(sound) == 0 || SDL_GetTicks() - endedAt > 5000) break;
    }
    // With a null event SDL leaves what arrived in the queue for SDL_PollEvent above. The wait
    // keeps the loop from spinning and limits the delay of a new frame to about 5 ms.
    SDL_WaitEventTimeout(nullptr, 5);
  }
  mPlayer->Stop();
}

HRESULT Playback::Run() {
  if (!CreateHiddenWindow()) {
    Fail("error in curscene ->   CreateHiddenWindow = FALSE", false);
    return E_FAIL;
  }
  if (!OpenVideo()) return E_FAIL;
  OpenSound();
  if (!GoFullScreen()) {
    Fail("Failed to go fullscreen!\r\n");
    return E_FAIL;
  }
  // Shows the first frame, then runs.
  mPlayer->Pause();
  // SDL opens a device paused, so sound queued so far has waited; it is released right before the
  // video runs.
  if (const SDL_AudioDeviceID sound = mSound->load()) SDL_PauseAudioDevice(sound, 0);
  mPlayer->Play();
  Loop();
  return S_OK;
}

Playback::~Playback() {
  // The playback thread ends before the sound device it feeds.
  mPlayer.reset();
  // The order matters from here on: destroying a renderer also frees its textures, so the texture
  // goes first, then the renderer, then its window, and the subsystems last.
  if (const SDL_AudioDeviceID sound = mSound->exchange(0)) SDL_CloseAudioDevice(sound);
  if (mTexture) SDL_DestroyTexture(mTexture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mWindow) SDL_DestroyWindow(mWindow);
  if (mStartedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (mStartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

HRESULT PlayCutscene(const char16_t* path, void*, int quiet) {
  Playback playback(path, quiet == 0);
  return playback.Run();
}
