/*
 * Null-tolerant wrappers around the engine and sound interfaces; a handle from PlayOnce is held
 * until StopAndRelease.
 */
#include "platform/sound.h"

namespace snd {

Sound* PlayOnce(Engine* engine, const std::string& path, float volume) {
  if (!engine) return nullptr;
  Sound* sound = engine->Play2D(path, false, false, true);
  if (sound) sound->SetVolume(volume);
  return sound;
}

void StopAndRelease(Sound*& sound) {
  if (!sound) return;
  // Stopping comes first, because Release gives the handle up.
  sound->Stop();
  sound->Release();
  sound = nullptr;
}

void SetVolume(Sound* sound, float volume) {
  if (sound) sound->SetVolume(volume);
}

bool HasFinished(const Sound* sound) { return sound && sound->IsFinished(); }

}  // namespace snd
