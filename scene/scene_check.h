// Whether a scene can be entered, asked before the running game is left for it.
#pragma once

#include <string>

#include "scene/map_types.h"

namespace Scene {

// The scenes a game can be in (999 ends the game, 0 is none).
constexpr int kFirstScene = 1;
constexpr int kLastScene = 998;

// True when `scene` is a scene number of the game and its level file reads
// and checks whole; `header` (when given) receives the level's size and view
// bounds. False, with `why` (when given) saying why, otherwise.
bool CanEnterScene(int scene, MapHeader* header = nullptr, std::string* why = nullptr);

}  // namespace Scene
