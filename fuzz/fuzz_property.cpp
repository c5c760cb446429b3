// Property files over arbitrary bytes in the three reading forms, with every
// getter on every key found.
#include <cstdint>

#include "app/files/property_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (PropertyFormat format : {PropertyFormat::kLines, PropertyFormat::kText, PropertyFormat::kSections}) {
    PropertyFile file;
    if (!file.Parse(data, size, format)) continue;
    const auto values = file.GetValues();
    for (const auto& [key, value] : values) {
      (void)file.GetString(key);
      (void)file.GetInt(key, 0);
      (void)file.GetFloat(key, 0.0f);
      (void)file.GetStringList(key);
      (void)file.GetLines(key);
      (void)file.GetIntList(key);
      (void)file.GetFloatList(key);
      file.SetString(key, value, true);
    }
  }
  return 0;
}
