#include "gamedata/game_data.h"

cGameData& GetGameData() {
  static cGameData data;
  return data;
}
