// Asking for a saved game to be loaded at the next scene set-up.
#pragma once

#include <string>

// Asks for "save_<name>.game" of the save folder to be loaded when the game
// state next enters a scene: the scene in the save's header becomes the
// requested scene. False, with the load flag left clear and a log line, when
// the save is missing or names no scene.
bool RequestSavedGame(const std::u16string& name);
