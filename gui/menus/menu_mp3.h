// The hero's music player (slot 6): six built-in tracks with play, stop,
// next, repeat, loop and close. Its track plays on a channel of its own; when
// a track ends the level-music step asks for the next or the same one
// (PlayNext, PlayCurrent, or AfterTrack for the whole rule).
#pragma once

#include <array>
#include <string>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuMp3 : public MenuPrototype {
 public:
  static constexpr int32_t kTracks = 6;

  MenuMp3();
  void Init() override;
  void Update() override;

  // Starts the track of that file stem at the player volume (unless the
  // configuration mutes music) after silencing the level and script music.
  void PlayTrack(const std::u16string& stem);
  void PlayNext();
  void PlayCurrent();
  // Once per frame from the level-music step: a finished track is released
  // and followed by the next one (loop), the same one (repeat) or nothing;
  // a playing one keeps the player volume. A track that finished without
  // ever playing is released and not started again.
  void AfterTrack();

  std::array<std::u16string, 10> mTitles;
  std::array<std::u16string, 10> mStems;
  int32_t mTrackEnd = 7;

 private:
  void StopTrack();
  // The current track was seen playing (not finished) at least once.
  bool mTrackHeard = false;
};

}  // namespace Scene
