// config.cfg over arbitrary bytes: the user's copy is read as the program
// reads it at start (the language comes from the program folder's copy), the
// game clock starts from its date as a new game does and runs two days, and
// the settings are written back.
#include <cstdint>

#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "scene/game_clock.h"
#include "scratch_folder.h"

namespace {

// "[LANGUAGE]\r\neng\r\n" in UTF-16LE with its mark.
const char kProgramConfig[] = "\xFF\xFE[\0L\0A\0N\0G\0U\0A\0G\0E\0]\0\r\0\n\0e\0n\0g\0\r\0\n\0";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_config", {"xdg/talvenco_velmora_eng/save"});
  fuzz::Put("config.cfg", std::string(kProgramConfig, sizeof kProgramConfig - 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Put("xdg/talvenco_velmora_eng/config.cfg", data, size);
  cConfig config;
  GetConfig() = config;
  cGameData& g = GetGameData();
  g.mNewGameStart = 1;
  cGameClock clock;
  clock.Init();
  for (int i = 0; i < 2; ++i) clock.AddHours(24);
  (void)clock.GetAmbientColor();
  (void)cGameClock::GetMonthName(clock.GetMonth());
  g.WriteConfig();
  return 0;
}
