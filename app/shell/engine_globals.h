// The program-wide engine objects: the device and renderer come from
// InitEngine, the mouse and keyboard from InitInput. All live inside the engine
// library; the program never deletes them.
#pragma once

class iGraphicsDevice;
class iRenderer2D;
class iMouse;
class iKeyboard;

extern iGraphicsDevice* gGraphicsDevice;
extern iRenderer2D* gRenderer2D;
extern iMouse* gMouse;
extern iKeyboard* gKeyboard;
