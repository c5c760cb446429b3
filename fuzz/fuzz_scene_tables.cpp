// A scene's tables over arbitrary bytes: the first byte picks the file the
// rest becomes, the image-group list (load_list_101), the animation macros
// (macros.csv) or the animated objects (animated_macros.csv, then the
// world's animated_instances.csv over them); each is read into a level as the
// scene loader reads it.
#include <cstdint>

#include "scene/load_list.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_scene_tables", {"data/scene/101", "data/csv_files"});
  fuzz::CopyWorldFile("csv_files/animated_instances.csv");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static Scene::cMap level;
  Scene::cMapLoader loader(&level, nullptr);
  switch (data[0] % 3) {
    case 0: {
      fuzz::Put("data/scene/101/load_list_101", data + 1, size - 1);
      loader.LoadLoadList(101);
      const Scene::LoadList& list = loader.GetLoadList();
      int next = 0;
      for (const Scene::LoadListEntry& group : list.mGroups) {
        if (group.mFirst != next || group.mCount < 0) __builtin_trap();
        next += group.mCount;
        for (int i = 0; i < group.mCount && i < 3; ++i) (void)Scene::ImageFileName(group, i);
      }
      if (next != list.mTotal) __builtin_trap();
      break;
    }
    case 1:
      fuzz::Put("data/scene/101/macros.csv", data + 1, size - 1);
      loader.LoadMacros(101);
      break;
    case 2:
      fuzz::Put("data/scene/101/animated_macros.csv", data + 1, size - 1);
      if (loader.LoadAnimatedMacros(101)) loader.LoadAnimatedInstances(101);
      break;
  }
  return 0;
}
