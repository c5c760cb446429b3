// cursor.csv over arbitrary bytes: the hot spots are read as at start and
// asked for by every index a cursor picture may have.
#include <cstdint>

#include "app/shell/cursor.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_cursor", {"data/gui/cursor"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Put("data/gui/cursor/cursor.csv", data, size);
  CCursor& cursor = GetCursor();
  cursor.LoadHotSpots();
  const int count = int(cursor.GetHotSpotCount());
  for (int i = -1; i <= count; ++i) {
    const int32_t x = cursor.HotSpotX(i), y = cursor.HotSpotY(i);
    if (x < 0 || y < 0 || x > CCursor::kMaxHotSpot || y > CCursor::kMaxHotSpot) __builtin_trap();
  }
  return 0;
}
