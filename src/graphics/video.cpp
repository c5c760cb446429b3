/*
 * Plays a video file into one texture that the game draws. Open makes the player first and then a
 * texture of the video's size, and the object it returns owns both. The controls pass straight to
 * the player, but a decoded frame reaches the texture only inside GetFrameTexture, so a caller has
 * to keep calling that for the picture to move. Callers give and get times in milliseconds; the
 * player works in seconds.
 */
#include "video.h"

#include <cmath>
#include <cstdio>

#include "platform/text/text.h"
#include "texture.h"

namespace quillonu {

namespace {

// Zero, negative and NaN times give 0, as NaN fails the comparison too; others round to the
// nearest, so 1.2346 s gives 1235.
int Milliseconds(double seconds) { return seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0; }

}  // namespace

cVideo* cVideo::Open(const char16_t* path, vid::VideoPlayer::Pacing pacing) {
  if (!path) {
    std::fprintf(stderr, "Quillon DLL: OpenVideo -> no file named\n");
    return nullptr;
  }
  vid::OpenResult result;
  std::unique_ptr<vid::VideoPlayer> player = vid::VideoPlayer::Open(txt::Utf16ToUtf8(path), {}, &result, pacing);
  if (!player) {
    std::fprintf(stderr, "Quillon DLL: OpenVideo -> %s\n", result.message.c_str());
    return nullptr;
  }
  auto* texture = new cTexture(unsigned(player->Width()), unsigned(player->Height()), D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  // The constructor returns no status, so a null GL texture is the sign that it failed. The player
  // is freed by its unique_ptr on return.
  if (!texture->Gl()) {
    std::fprintf(stderr, "Quillon DLL: OpenVideo -> %s: no texture of %d x %d can be made for its frames\n",
                 txt::Utf16ToUtf8(path).c_str(), player->Width(), player->Height());
    delete texture;
    return nullptr;
  }
  return new cVideo(std::move(player), texture);
}

cVideo::cVideo(std::unique_ptr<vid::VideoPlayer> player, cTexture* texture)
    : mTexture(texture),
      mPlayer(std::move(player)),
      mFrameRect{0, 0, int(texture->GetWidth()), int(texture->GetHeight())} {}

cVideo::~cVideo() {
  // The playback thread ends first; the texture is the game thread's alone.
  mPlayer.reset();
  delete mTexture;
}

iTexture* cVideo::GetFrameTexture() {
  if (mPlayer->HasNewFrame()) {
    // Only this thread takes frames, so the frame seen above is still there
    // (or a newer one replaced it).
    void* bits = mTexture->Lock(&mFrameRect, 0);
    if (bits) {
      mPlayer->TakeFrame(static_cast<uint8_t*>(bits), mTexture->GetPitch());
      mTexture->Unlock();
    } else {
      mPlayer->DropFrame();
    }
  }
  return mTexture;
}

bool cVideo::Play() {
  mPlayer->Play();
  return true;
}

bool cVideo::IsPlaying() { return mPlayer->IsPlaying(); }

bool cVideo::Stop() {
  mPlayer->Stop();
  return true;
}

bool cVideo::Pause() {
  mPlayer->Pause();
  return true;
}

bool cVideo::SetPosition(unsigned ms) {
  mPlayer->Seek(ms * 0.001);
  return true;
}

int cVideo::GetPosition() { return Milliseconds(mPlayer->Position()); }

int cVideo::GetDuration() { return Milliseconds(mPlayer->Duration()); }

}  // namespace quillonu
