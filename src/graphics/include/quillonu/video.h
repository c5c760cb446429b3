// A video file played into a texture, made by iRenderer2D::OpenVideo and
// owned by the caller.
#pragma once

#include "quillonu/texture.h"

class iVideo {
 public:
  virtual ~iVideo() = default;                 // 0
  virtual iTexture* GetFrameTexture() = 0;     // 1
  virtual bool Play() = 0;                     // 2
  virtual bool IsPlaying() = 0;                // 3
  virtual bool Stop() = 0;                     // 4
  virtual bool Pause() = 0;                    // 5
  virtual bool SetPosition(unsigned ms) = 0;   // 6
  virtual int GetPosition() = 0;               // 7: milliseconds
  virtual int GetDuration() = 0;               // 8: milliseconds
};
