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

// Told the path of a sound file that is there but cannot be played (damaged,
// or of a format the layer does not read), once per file.
using DamagedFileReport = void (*)(const std::string& path);
// Installs the report (null: none) and forgets the files already reported.
void SetDamagedFileReport(DamagedFileReport report);

// Creates the engine on the audio device; null when no device can be opened.
Engine* CreateEngine();

}  // namespace snd

namespace snd {

// The operations the game's music code calls directly. A field holding a
// sound is "none" when null; every operation leaves a none field alone.

// Plays a file once (not looped, not paused, tracked) and gives it the volume
// at once; null when the file cannot be played or there is no engine.
Sound* PlayOnce(Engine* engine, const std::string& path, float volume);
// Stops the sound, gives its handle back and sets the field to none.
void StopAndRelease(Sound*& sound);
// Sets the volume when the field holds a sound.
void SetVolume(Sound* sound, float volume);
// True when the field holds a sound that has finished playing.
bool HasFinished(const Sound* sound);

}  // namespace snd
