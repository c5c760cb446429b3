// The answer choice (slot 4): the topics the hero can bring up with the person
// he talks with, one row per speech word the person's script switched on, and
// a last row that says goodbye. A chosen topic goes to the person's script
// ("on_speech"), whose answer link the conversation box then plays; when that
// conversation ends without closing the choice, the list comes back rebuilt.
#pragma once

#include <string>
#include <vector>

#include "gui/menu_prototype.h"

class Character;

namespace Scene {

struct SpeechAnswer {
  int32_t mId = 0;
  std::u16string mText;
  std::u16string mKey;
  int32_t mX = 0;
  int32_t mY = 0;
};

class MenuSpeech : public MenuPrototype {
 public:
  static constexpr int32_t kGoodbye = 999;
  static constexpr int32_t kExchange = 253;

  MenuSpeech() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  void BuildAnswers();
  // Asks the partner's script for its answer to the topic and starts the
  // conversation box with it; false when the script gave no link.
  bool SendAnswer(std::string key);
  // The person the answers are for (the game's answer-choice partner uid),
  // or null when that person is gone.
  static Character* Partner();

  int32_t mTextAlpha = 0;
  uint8_t mAnswersBuilt = 0;
  std::vector<SpeechAnswer> mAnswers;
};

}  // namespace Scene
