// Asking for a saved game to be loaded at the next scene set-up.
#pragma once

#include <string>

// Asks for "save_<name>.game" of the save folder to be loaded when the game
// state next enters a scene: the scene in the save's header becomes the
// requested scene. The whole save is checked first (cSaveGameLoader::Check):
// when it is refused (missing, not a regular file, too large, damaged, a
// scene that cannot be entered) nothing changes and false is returned, with
// the reason in the log.
bool RequestSavedGame(const std::u16string& name);
