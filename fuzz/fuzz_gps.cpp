// gps.dat over arbitrary bytes: the phone's district map is read as the
// phone reads it and asked for the scene under every pixel of the map.
#include <cstdint>

#include "gui/menus/menu_sms.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_gps", {"data/gui/interface/menu/menu_sms"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Put("data/gui/interface/menu/menu_sms/gps.dat", data, size);
  static Scene::MenuSMS phone;
  phone.LoadGpsData();
  for (int32_t y = -1; y <= Scene::MenuSMS::kGpsHeight; ++y)
    for (int32_t x = -1; x <= Scene::MenuSMS::kGpsWidth; ++x) (void)phone.DistrictSceneAt(x, y);
  return 0;
}
