// The sound engine layer: two-dimensional playback of sound files (OGG, WAV)
// with per-sound volume and pan and an engine-wide volume.
#pragma once

#include <string>

namespace snd {

// One playing (or paused) sound. Handles returned by Engine::Play2D with
// track = true stay valid until Release is called.
class Sound {
 public:
  virtual void SetVolume(float volume) = 0;  // 0..1
  virtual void SetPan(float pan) = 0;        // -1 left .. 1 right
  virtual void SetPaused(bool paused) = 0;
  virtual void Stop() = 0;
  virtual bool IsFinished() const = 0;
  virtual void Release() = 0;  // gives the handle back; the sound may go on playing

 protected:
  virtual ~Sound() = default;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // Plays a file. The path is resolved against the working folder when called.
  // Returns a handle only when `track` or `paused` is set; null on failure or
  // when untracked.
  virtual Sound* Play2D(const std::string& path, bool loop, bool paused, bool track) = 0;
  virtual void SetSoundVolume(float volume) = 0;  // engine-wide, 0..1
  virtual float GetSoundVolume() const = 0;
  virtual void StopAllSounds() = 0;
};

// Creates the engine on the audio device; null when no device can be opened.
Engine* CreateEngine();

// Stops a kept sound, gives its handle back and forgets it; nothing for null.
inline void StopAndRelease(Sound*& sound) {
  if (!sound) return;
  sound->Stop();
  sound->Release();
  sound = nullptr;
}

}  // namespace snd
