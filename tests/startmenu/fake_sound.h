// A sound engine that records what it is asked to play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace fake {

class Sound final : public snd::Sound {
 public:
  void SetVolume(float volume) override { mVolume = volume; }
  void SetPan(float pan) override { mPan = pan; }
  void SetPaused(bool paused) override { mPaused = paused; }
  void Stop() override { mStopped = true; }
  bool IsFinished() const override { return mStopped; }
  // Only sets a flag; the object stays in the engine's mSounds, so a test can still inspect it.
  void Release() override { mReleased = true; }
  ~Sound() override = default;

  std::string mPath;
  float mVolume = 1.0f;
  float mPan = 0.0f;
  bool mPaused = false;
  bool mStopped = false;
  bool mReleased = false;
};

class SoundEngine final : public snd::Engine {
 public:
  // The path is logged on each call, but a handle exists only for a tracked or initially paused
  // sound. An untracked, unpaused call returns null, as callers must expect.
  snd::Sound* Play2D(const std::string& path, bool, bool paused, bool track) override {
    mPlayed.push_back(path);
    if (!track && !paused) return nullptr;
    mSounds.push_back(std::make_unique<Sound>());
    mSounds.back()->mPath = path;
    return mSounds.back().get();
  }
  void SetSoundVolume(float volume) override { mVolume = volume; }
  float GetSoundVolume() const override { return mVolume; }
  void StopAllSounds() override {
    for (auto& s : mSounds) s->Stop();
  }

  std::vector<std::string> mPlayed;
  // Owns the sounds. Handles stay valid when the vector grows, because only the unique_ptrs move.
  std::vector<std::unique_ptr<Sound>> mSounds;
  float mVolume = 1.0f;
};

}  // namespace fake
