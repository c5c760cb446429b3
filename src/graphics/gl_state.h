// The fixed-function state of the device as the renderer sets it: depth test,
// alpha test, blending, culling and the stage-0 colour and alpha operations of
// the twelve blend modes, kept in a copy so that it can be read back and
// restored after text and presentation.
#pragma once

#include "gl.h"
#include "quillonu/types.h"

namespace quillonu {

class cStateCache {
 public:
  // The device's initial states, applied to the current context.
  void Reset(bool depthBuffer);
  HRESULT Set(D3DRENDERSTATETYPE state, DWORD value);
  // The states of a blend mode (0-11): blending, alpha test and stage 0.
  void ApplyBlendMode(int mode);
  // Alpha-blended, depth-test-free state of text; EndText restores.
  void BeginText();
  void EndText();

  // Maps back-buffer pixels (pixel centres at whole numbers, y down) and
  // z 0..1 onto a width x height target.
  static void SetTransform(int width, int height);

 private:
  void ApplyAll();

  bool mZEnable = true;
  bool mZWrite = true;
  DWORD mZFunc = D3DCMP_LESSEQUAL;
  DWORD mCull = D3DCULL_NONE;
  bool mBlend = false;
  DWORD mSrcBlend = D3DBLEND_ONE;
  DWORD mDestBlend = D3DBLEND_ZERO;
  bool mAlphaTest = false;
  DWORD mAlphaRef = 0;
  DWORD mAlphaFunc = D3DCMP_ALWAYS;
  bool mInText = false;
};

}  // namespace quillonu
