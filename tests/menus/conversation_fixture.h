// The conversation menus over the recording renderer and the fake clock: the
// menu set of the HUD tests plus the sheets of the conversation box, the answer
// choice and the help mini-dialog, GUI texts 4 (continue) and 143 (goodbye),
// the hero and Anna (uid 3) with a script of her own, and a level object for
// the scripts' Map calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_help.h"
#include "gui/menus/menu_speech.h"
#include "hud_fixture.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace conversation_test {

// Anna's script: topics exam and book (and "silent" with the story flag
// "offer silence"); her answer is the line of the topic ("anna/<topic>"),
// none for "silent"; "on_speech" leaves the flag "anna asked" behind.
extern const char* kAnnaScript;

class ConversationTest : public hud_test::HudTest {
 protected:
  // The box's top-left corner on the 1024 x 768 screen.
  static constexpr int kBoxX = (1024 - 550) / 2;
  static constexpr int kBoxY = 768 / 3;

  void SetUp() override;
  void TearDown() override;

  Scene::MenuDialog& Box() { return *static_cast<Scene::MenuDialog*>(Menu(cMenuSet::kDialog)); }
  Scene::MenuSpeech& Choice() { return *static_cast<Scene::MenuSpeech*>(Menu(cMenuSet::kSpeech)); }
  Scene::MenuHelp& Help() { return *static_cast<Scene::MenuHelp*>(Menu(cMenuSet::kHelp)); }

  Character& MakeAnna();
  static DialogRecord Row(const std::u16string& person, const std::u16string& id, const std::u16string& link,
                          const std::u16string& flag, int endMark, const std::u16string& text);
  // A starter's work: the first link and the start flags.
  void StartTalk(const std::u16string& link);
  // The continue button of a box of n text lines.
  void ClickContinue(int lines = 1) { ClickAt(kBoxX + 420, kBoxY + 25 * lines + 50); }
  // The texts drawn with the conversation font in the last frame, one blank
  // between words.
  std::vector<std::u16string> BoxTexts() const;
  bool BoxShows(const std::u16string& text) const;
  // Writes data/dialog/speech/monch.csv (UTF-16): a heading, then the rows
  // given as "control;dialog;number;face;flag;rus;eng".
  void WriteMonchTable(const std::vector<std::string>& rows);
  // Frames until `done` holds (at most `frames`).
  bool FramesUntil(const std::function<bool()>& done, int frames = 400);

  Scene::cMap mMap;
  Scene::cMapScroller mScroller;
  Character* mAnna = nullptr;
};

}  // namespace conversation_test
