// cVideo: a video file played into a texture. A playback thread decodes the
// frames into a frame buffer (see platform/video/video_player.h); the game
// thread copies the newest frame into the texture when it asks for it.
#pragma once

#include <memory>

#include "quillonu/video.h"
#include "platform/video/video_player.h"

namespace quillonu {

class cTexture;

class cVideo final : public iVideo {
 public:
  // Opens the file into a stopped video with a texture of the video's size;
  // null, with a line on stderr saying why, when it cannot be played.
  static cVideo* Open(const char16_t* path, vid::VideoPlayer::Pacing pacing = vid::VideoPlayer::Pacing::Clock);
  ~cVideo() override;
  cVideo(const cVideo&) = delete;
  cVideo& operator=(const cVideo&) = delete;

  // Copies the newest frame into the texture if one arrived since the last
  // call, and returns the texture.
  iTexture* GetFrameTexture() override;
  bool Play() override;
  // True while the video runs; false when held or played to its end.
  bool IsPlaying() override;
  bool Stop() override;
  bool Pause() override;
  bool SetPosition(unsigned ms) override;
  int GetPosition() override;
  int GetDuration() override;

  vid::VideoPlayer& Player() { return *mPlayer; }

 private:
  cVideo(std::unique_ptr<vid::VideoPlayer> player, cTexture* texture);

  cTexture* mTexture;
  std::unique_ptr<vid::VideoPlayer> mPlayer;
  RECT mFrameRect;
};

}  // namespace quillonu
