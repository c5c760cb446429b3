// The fixed description of a person, one per row of characters.csv: sex,
// profession, home scene, four free texts, the model name (the person's name in
// scripts, plan files and flags), the clip base name and the display name. A
// Character copies its prototype into its own prototype part when it is made.
#pragma once

#include <array>
#include <string>
#include <string_view>

class CharacterPrototype {
 public:
  // Longest texts of the fixed fields (the rest is cut off).
  static constexpr size_t kMaxName = 31;

  CharacterPrototype() = default;
  CharacterPrototype(const CharacterPrototype&) = default;
  CharacterPrototype& operator=(const CharacterPrototype&) = default;
  virtual ~CharacterPrototype() = default;

  void SetModelName(std::u16string_view name) { mModelName = std::u16string(name.substr(0, kMaxName)); }
  void SetClipBaseName(std::string_view name) { mClipBaseName = std::string(name.substr(0, kMaxName)); }
  void SetDisplayName(std::u16string_view name) { mDisplayName = std::u16string(name.substr(0, kMaxName)); }
  // The model name as 8-bit text (UTF-8): the name scripts and plan files use.
  std::string GetModelNameNarrow() const;

  int mScene = 0;      // the scene the person is in
  int mNextScene = 0;  // the scene it is bound for
  int mLastScene = 0;  // the scene it came from
  int mPrototypeId = 0;
  std::u16string mModelName;   // characters.csv column 8
  std::string mClipBaseName;   // column 9
  std::string mClipSwitchFlag; // column 10: story flag that switches to mClipBaseName; "-" always
  std::string mProfession;     // column 2; "d" has the step sound
  std::string mSex;            // column 1: "m" or "f"
  int mHomeScene = 0;          // column 3
  std::array<std::string, 4> mProperties;  // columns 4 to 7
  std::u16string mDisplayName = u"????";   // the name the player sees
};
