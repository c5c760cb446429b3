// The saved-game loader over arbitrary bytes: every file is read and checked
// whole; a refused one must leave the world alone without a fault.
#include <cstdint>
#include <string_view>

#include "gamedata/save_game_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)GetSaveGameLoader().LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz");
  return 0;
}
