// Engine-wide objects and drawing state, one of each in the library.
#pragma once

#include "quillonu/renderer.h"
#include "quillonu/types.h"

namespace quillonu {

class cGraphicsDevice;
class cRenderer2D;
class cMouse;
class cKeyboard;

cGraphicsDevice& Device();
cRenderer2D& Renderer();
cMouse& Mouse();
cKeyboard& Keyboard();

// Drawing state read by the drawing code, the fonts and the texture loaders.
extern ArgbColor gCurrentColor;          // colour of what is drawn next; colour key of texture loads
extern const ArgbColor* gCornerColors;   // four corner colours, or null for the current colour
extern iTexture* gCurrentTexture;
extern int gBlendMode;
extern float gDepthZ;

// Bytes held by all live textures.
extern unsigned gTextureMemory;
// Presentation parameters of the last successful device creation or reset.
extern D3DPRESENT_PARAMETERS gPresentParams;

}  // namespace quillonu
