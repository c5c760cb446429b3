// The engine's image handle. Textures are made by the renderer's factories and
// belong to the caller, who deletes them through the virtual destructor while
// the engine library is loaded.
#pragma once

#include "quillonu/types.h"

class iTexture {
 public:
  virtual ~iTexture() = default;                             // 0
  virtual unsigned GetWidth() = 0;                           // 1: image width in texels
  virtual unsigned GetHeight() = 0;                          // 2
  virtual D3DFORMAT GetFormat() = 0;                         // 3
  virtual bool IsPaletted() = 0;                             // 4
  virtual bool ReservedA(int) = 0;                           // 5: always false
  virtual bool ReservedB(int) = 0;                           // 6: always false
  // Texels of the rectangle (null = whole texture) in the texture's own format,
  // GetPitch() bytes per row; null on failure. Changes are shown after Unlock.
  virtual void* Lock(const RECT* rect, DWORD flags) = 0;     // 7
  virtual HRESULT Unlock() = 0;                              // 8
  virtual int GetPitch() = 0;                                // 9: bytes per row of the last Lock
};
