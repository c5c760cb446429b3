/*
 * Holds the shared engine pointers, null until start-up sets them.
 */
#include "app/shell/engine_globals.h"

iGraphicsDevice* gGraphicsDevice = nullptr;
iRenderer2D* gRenderer2D = nullptr;
iMouse* gMouse = nullptr;
iKeyboard* gKeyboard = nullptr;
