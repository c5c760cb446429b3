// The sound engine layer on SDL2_mixer. Every sound is decoded whole into a
// Mix_Chunk and played on a mixer channel of its own; the channel count grows
// when all channels are busy. Only the game thread calls in here; the mixer's
// audio thread only bumps a per-channel counter when a channel finishes, so a
// handle can tell that its channel has ended (or has been handed to another
// sound since) without touching the mixer from that thread.
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace snd {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Bumped by the mixer (audio thread or a halt on this thread) whenever a channel
// stops. A sound remembers the value it saw when it started.
std::array<std::atomic<uint32_t>, kMaxChannels> gChannelEnds{};

// The audio device the mixer opened (0: not known, nothing is locked), and
// the device numbers looked at to find it.
SDL_AudioDeviceID gMixerDevice = 0;
constexpr SDL_AudioDeviceID kDeviceIds = 32;

DamagedFileReport gDamagedFileReport = nullptr;
std::set<std::string> gReported;

void SDLCALL OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kMaxChannels) gChannelEnds[channel].fetch_add(1, std::memory_order_release);
}

// The file names under data/ are lower-case with '/' separators; relative game
// paths are brought into that form. Absolute paths are left alone.
std::string NormalizePath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  if (!out.empty() && out[0] != '/') {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
  }
  return out;
}

// The mixer stores the pause time as the paused mark, so a pause made within
// the first millisecond after SDL started (tick 0) would not hold.
void PauseChannel(int channel) {
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(channel);
}

class SdlEngine;

class SdlSound final : public Sound {
 public:
  SdlSound(SdlEngine* engine, Mix_Chunk* chunk, int channel, uint32_t startMark, bool handedOut)
      : mEngine(engine), mChunk(chunk), mChannel(channel), mStartMark(startMark), mHandedOut(handedOut) {}
  ~SdlSound() override { Mix_FreeChunk(mChunk); }

  void SetVolume(float volume) override {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!Ended()) Mix_Volume(mChannel, int(mVolume * MIX_MAX_VOLUME + 0.5f));
  }
  void SetPan(float pan) override {
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (Ended()) return;
    // Linear balance: the far side is turned down, the near side stays full.
    int left = pan > 0 ? int(255 * (1.0f - pan) + 0.5f) : 255;
    int right = pan < 0 ? int(255 * (1.0f + pan) + 0.5f) : 255;
    Mix_SetPanning(mChannel, Uint8(left), Uint8(right));
  }
  void SetPaused(bool paused) override {
    if (Ended()) return;
    if (paused) PauseChannel(mChannel);
    else Mix_Resume(mChannel);
  }
  void Stop() override {
    if (!Ended()) Mix_HaltChannel(mChannel);
    mStopped = true;
  }
  bool IsFinished() const override { return Ended(); }
  void Release() override;

  // The sound's channel has stopped, or it was stopped through this handle.
  bool Ended() const {
    return mStopped || gChannelEnds[mChannel].load(std::memory_order_acquire) != mStartMark;
  }
  bool HandedOut() const { return mHandedOut; }
  void GiveBack() { mHandedOut = false; }

 private:
  SdlEngine* mEngine;
  Mix_Chunk* mChunk;
  int mChannel;
  uint32_t mStartMark;
  bool mHandedOut;  // a caller holds this handle until Release
  bool mStopped = false;
  float mVolume = 1.0f;
};

class SdlEngine final : public Engine {
 public:
  SdlEngine() {
    Mix_AllocateChannels(kFirstChannels);
    mChannels = kFirstChannels;
    Mix_ChannelFinished(OnChannelFinished);
  }

  ~SdlEngine() override {
    StopAllSounds();
    Mix_ChannelFinished(nullptr);
    // Halted channels no longer read their chunks, so every sound can go,
    // including handles a caller never gave back.
    mSounds.clear();
    Mix_CloseAudio();
    while (Mix_Init(0)) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Sound* Play2D(const std::string& path, bool loop, bool paused, bool track) override {
    Collect();
    std::string file = NormalizePath(path);
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
      // A file that is there but gives no sound is damaged (or of a format
      // the mixer does not read): said once per file.
      std::error_code error;
      if (gDamagedFileReport && std::filesystem::is_regular_file(file, error) && gReported.insert(file).second)
        gDamagedFileReport(file);
      return nullptr;
    }
    int channel = FreeChannel();
    if (channel < 0) {
      Mix_FreeChunk(chunk);
      return nullptr;
    }
    // A channel keeps its volume and effects from the sound before. A sound
    // that starts paused starts silent, so the mixer cannot sound it between
    // the start and the pause.
    Mix_UnregisterAllEffects(channel);
    Mix_Volume(channel, paused ? 0 : MIX_MAX_VOLUME);
    uint32_t mark = gChannelEnds[channel].load(std::memory_order_acquire);
    // The audio thread waits while a paused sound is started and paused: a
    // short sound could otherwise be mixed to its end in between.
    if (paused) SDL_LockAudioDevice(gMixerDevice);
    int played = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (played >= 0 && paused) PauseChannel(channel);
    if (paused) {
      SDL_UnlockAudioDevice(gMixerDevice);
      if (played >= 0) Mix_Volume(channel, MIX_MAX_VOLUME);
    }
    if (played < 0) {
      Mix_FreeChunk(chunk);
      return nullptr;
    }
    bool handedOut = track || paused;
    mSounds.push_back(std::make_unique<SdlSound>(this, chunk, channel, mark, handedOut));
    return handedOut ? mSounds.back().get() : nullptr;
  }

  void SetSoundVolume(float volume) override {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    Mix_MasterVolume(int(mVolume * MIX_MAX_VOLUME + 0.5f));
  }
  float GetSoundVolume() const override { return mVolume; }

  void StopAllSounds() override {
    Mix_HaltChannel(-1);
    Collect();
  }

  // Sounds nobody holds whose channel has ended give their chunk back.
  void Collect() {
    std::erase_if(mSounds, [](const std::unique_ptr<SdlSound>& s) { return !s->HandedOut() && s->Ended(); });
  }

 private:
  int FreeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0) return channel;
    if (mChannels >= kMaxChannels) return -1;
    int first = mChannels;
    mChannels = std::min(kMaxChannels, mChannels * 2);
    Mix_AllocateChannels(mChannels);
    return first;
  }

  std::vector<std::unique_ptr<SdlSound>> mSounds;
  int mChannels = 0;
  float mVolume = 1.0f;
};

void SdlSound::Release() {
  GiveBack();
  mEngine->Collect();
}

}  // namespace

void SetDamagedFileReport(DamagedFileReport report) {
  gDamagedFileReport = report;
  gReported.clear();
}

Engine* CreateEngine() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  Mix_Init(MIX_INIT_OGG);
  // The mixer does not say which audio device it opened: it is the one that
  // was closed before and is open after.
  std::array<bool, kDeviceIds> wasOpen{};
  for (SDL_AudioDeviceID id = 1; id < kDeviceIds; ++id) wasOpen[id] = SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  gMixerDevice = 0;
  for (SDL_AudioDeviceID id = 1; id < kDeviceIds && !gMixerDevice; ++id)
    if (!wasOpen[id] && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) gMixerDevice = id;
  return new SdlEngine();
}

}  // namespace snd
