/*
 * Translates Direct3D render states and the numbered blend modes into fixed-function OpenGL calls.
 * Set and ApplyBlendMode change the cached members first, and ApplyAll then sends all of them to
 * GL, whichever one changed. The texture combiner is the exception: it has no member and goes
 * straight to GL through SetCombiner. Text drawing bypasses the members and brackets its own GL
 * state between BeginText and EndText with the attribute stack. Reset has to run once a context is
 * current, before the cache can be taken to match GL.
 */
#include "gl_state.h"

#include "quillonu/renderer.h"

namespace quillonu {

namespace {

// A factor without a case of its own is drawn as GL_ONE.
GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

// The default serves D3DCMP_ALWAYS as well as unknown values, which therefore pass.
GLenum CompareFunc(DWORD c) {
  switch (c) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

void Toggle(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

// Stage-0 colour operation of each blend mode.
enum ColorOp { SelectTexture, Modulate, Add, Subtract };

struct ModeStates {
  ColorOp colorOp;
  DWORD src, dest;
  bool modulateAlpha;  // texture alpha x diffuse alpha; else the texture's alpha
  DWORD alphaRef;
};

// The row number is the blend mode. Rows come in pairs with equal factors: the even one shows the
// texture alone, the odd one combines it with the vertex colour. With the GREATEREQUAL test of
// ApplyBlendMode, a reference of 1 drops only alpha 0, while 255 keeps only fully opaque pixels.
constexpr ModeStates kModes[BlendMode::Count] = {
    {SelectTexture, D3DBLEND_ONE, D3DBLEND_ZERO, false, 1},
    {Modulate, D3DBLEND_ONE, D3DBLEND_ZERO, false, 1},
    {SelectTexture, D3DBLEND_ONE, D3DBLEND_ONE, false, 1},
    {Add, D3DBLEND_ONE, D3DBLEND_ONE, false, 1},
    {SelectTexture, D3DBLEND_INVSRCCOLOR, D3DBLEND_INVDESTCOLOR, false, 1},
    {Subtract, D3DBLEND_INVSRCCOLOR, D3DBLEND_INVDESTCOLOR, false, 1},
    {SelectTexture, D3DBLEND_SRCCOLOR, D3DBLEND_DESTCOLOR, false, 1},
    {Modulate, D3DBLEND_SRCCOLOR, D3DBLEND_DESTCOLOR, false, 1},
    {SelectTexture, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 1},
    {Modulate, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 1},
    {SelectTexture, D3DBLEND_ONE, D3DBLEND_ZERO, true, 255},
    {Modulate, D3DBLEND_ONE, D3DBLEND_ZERO, true, 255},
};

void SetCombiner(ColorOp op, bool modulateAlpha) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  // Indexed by ColorOp, so the order must follow that enum. GL_SUBTRACT takes source 1 from source
  // 0, that is, the vertex colour from the texture.
  static constexpr GLenum kOps[] = {GL_REPLACE, GL_MODULATE, GL_ADD, GL_SUBTRACT};
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(kOps[op]));
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, modulateAlpha ? GL_MODULATE : GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

}  // namespace

void cStateCache::SetTransform(int width, int height) {
  glViewport(0, 0, width, height);
  // x' = (x + 0.5) * 2 / w - 1, y' = 1 - (y + 0.5) * 2 / h, z' = 2z - 1.
  const float w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
  // GL reads the matrix column by column, so the last four numbers are the translation. At width
  // 800, x = 0 maps to 1/800 - 1 = -0.99875 and x = 799 to 0.99875, the centres of the outermost
  // pixels.
  const GLfloat m[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2, 0, 1.0f / w - 1.0f, 1.0f - 1.0f / h, -1, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void cStateCache::Reset(bool depthBuffer) {
  *this = cStateCache();
  // Has to follow the assignment above, which sets the depth test back to its default of on.
  mZEnable = depthBuffer;
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_TEXTURE_2D);
  // The back buffer keeps an opaque alpha channel, as a display format does.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // ApplyAll doesn't touch the combiner, so it is set here, to the same operations as blend mode
  // 0.
  SetCombiner(SelectTexture, false);
  ApplyAll();
}

void cStateCache::ApplyAll() {
  Toggle(GL_DEPTH_TEST, mZEnable);
  glDepthMask(mZWrite ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareFunc(mZFunc));
  Toggle(GL_CULL_FACE, mCull != D3DCULL_NONE);
  // Triangles clockwise on the screen are GL's back faces (front faces run counter-clockwise).
  glCullFace(mCull == D3DCULL_CW ? GL_BACK : GL_FRONT);
  Toggle(GL_BLEND, mBlend);
  glBlendFunc(BlendFactor(mSrcBlend), BlendFactor(mDestBlend));
  Toggle(GL_ALPHA_TEST, mAlphaTest);
  // Only the low eight bits count, scaled to GL's 0..1 range: 255 becomes 1.0 and 1 becomes about
  // 0.0039.
  glAlphaFunc(CompareFunc(mAlphaFunc), float(mAlphaRef & 255u) / 255.0f);
}

HRESULT cStateCache::Set(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_ZENABLE: mZEnable = value != 0; break;
    case D3DRS_ZWRITEENABLE: mZWrite = value != 0; break;
    case D3DRS_ZFUNC: mZFunc = value; break;
    case D3DRS_CULLMODE: mCull = value; break;
    case D3DRS_ALPHABLENDENABLE: mBlend = value != 0; break;
    case D3DRS_SRCBLEND: mSrcBlend = value; break;
    case D3DRS_DESTBLEND: mDestBlend = value; break;
    case D3DRS_ALPHATESTENABLE: mAlphaTest = value != 0; break;
    case D3DRS_ALPHAREF: mAlphaRef = value; break;
    case D3DRS_ALPHAFUNC: mAlphaFunc = value; break;
    case D3DRS_LIGHTING: return S_OK;  // nothing is lit
    default: return D3DERR_INVALIDCALL;
  }
  // During text only the member changes, so that the GL state set by BeginText isn't overwritten
  // in the middle of a text.
  if (!mInText) ApplyAll();
  return S_OK;
}

void cStateCache::ApplyBlendMode(int mode) {
  // An unknown mode leaves the members and GL as they were.
  if (mode < 0 || mode >= BlendMode::Count) return;
  const ModeStates& m = kModes[mode];
  mBlend = true;
  mSrcBlend = m.src;
  mDestBlend = m.dest;
  mAlphaTest = true;
  mAlphaRef = m.alphaRef;
  mAlphaFunc = D3DCMP_GREATEREQUAL;
  SetCombiner(m.colorOp, m.modulateAlpha);
  ApplyAll();
}

void cStateCache::BeginText() {
  // A nested call must not push again, because EndText pops only once.
  if (mInText) return;
  mInText = true;
  // The colour buffer group holds the blend and alpha functions, and the texture group holds the
  // environment mode changed below.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_SCISSOR_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  // Pixels the glyph doesn't cover have alpha 0 and are dropped.
  glAlphaFunc(GL_GREATER, 0.0f);
  glDisable(GL_SCISSOR_TEST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void cStateCache::EndText() {
  if (!mInText) return;
  mInText = false;
  glPopAttrib();
}

}  // namespace quillonu
