// The conversation menus on the real game and the sample world, through the
// scenario harness: the hero reaches Anna (the end of the walk a click on her
// queues) and the first meeting plays her greeting with her face; the answer
// choice offers the topics of her script, a topic plays her answer, goodbye
// ends the talk. A level-script trigger (the first look at the fountain of
// scene 101) starts the caretaker's help mini-dialog, which ends after its
// lines and gives the game back. The menu set is rendered after each frame,
// as the game state will once it draws the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_help.h"
#include "gui/menus/menu_speech.h"
#include "menu_scenario.h"

namespace {

class ConversationScenario : public menu_scenario::MenuScenario {
 protected:
  void SetUp() override {
    MenuScenario::SetUp();
    ASSERT_EQ(mGame.CurrentScene(), 101);
    mAnna = GetCharacterRegistry().GetCharacter(3);  // the new game made her
    ASSERT_NE(mAnna, nullptr);
    // Out of the cells they stood in, so nobody meets them there.
    mHero->SetPlace(20.5f, 14.5f);
    mAnna->SetPlace(22.5f, 14.5f);
  }
  void Frames(int n) { MenuScenario::Frames(n, kAway, kAway); }
  // A frame whose left click the help mini-dialog takes (its mode delivers
  // clicks as the mini-dialog's click).
  void MonchClickFrame(int x, int y) { FrameWith(x, y, &cGameData::mMonchClick); }
  Scene::MenuDialog& Box() { return *static_cast<Scene::MenuDialog*>(GetMenuSet().Get(cMenuSet::kDialog)); }
  Scene::MenuHelp& Help() { return *static_cast<Scene::MenuHelp*>(GetMenuSet().Get(cMenuSet::kHelp)); }
  // Clicks the continue button of the box showing `text` (box top at y0).
  void Continue(const std::u16string& text, int y0, bool monch = false) {
    cGameData& g = mGame.Data();
    WrapText(g, true, text.c_str(), 510, gFont16Bold);
    const int x = (1024 - 550) / 2 + 420, y = y0 + 25 * g.mWrappedLineCount + 50;
    if (monch)
      MonchClickFrame(x, y);
    else
      Frame(x, y, true);
  }
  std::vector<std::u16string> Answers() {
    std::vector<std::u16string> out;
    auto* choice = static_cast<Scene::MenuSpeech*>(GetMenuSet().Get(cMenuSet::kSpeech));
    for (const Scene::SpeechAnswer& a : choice->mAnswers) out.push_back(a.mText);
    return out;
  }
  void ClickAnswer(int row) { Frame((1024 - 320) / 2 + 25, 768 / 3 + 20 + 25 * row + 10, true); }

  static constexpr int kAway = 1000;
  Character* mAnna = nullptr;
};

TEST_F(ConversationScenario, MeetingAnnaHerGreetingTheTopicsOfHerScriptAnAnswerAndGoodbye) {
  cGameData& g = mGame.Data();
  const int boxY = 768 / 3;
  // The hero has walked up to Anna (what his walk to a clicked person does at
  // its end): the first meeting begins.
  g.mDialogPerson = 3;
  ASSERT_TRUE(mHero->ReachedDialogPerson());
  EXPECT_TRUE(g.mDialogOpen);
  EXPECT_TRUE(g.mSpeechOpen);
  EXPECT_TRUE(mGame.Flag("anna_talk"));
  Frames(20);
  const std::u16string greeting = Box().mText;
  EXPECT_TRUE(greeting == u"Hi, you must be new here." || greeting == u"Oh, a new face on the campus!");
  // Her face beside the box.
  EXPECT_TRUE(Drawn(&Box(), (1024 - 550) / 2 - 90, boxY + 5));
  Continue(greeting, boxY);
  Frames(20);
  EXPECT_EQ(Box().mText, u"I am Anna. Ask me anything about the campus.");
  Continue(Box().mText, boxY);
  Frames(20);
  EXPECT_FALSE(g.mDialogOpen);
  EXPECT_TRUE(mGame.Flag("anna_met"));
  // The answer choice: her script's topics, goodbye last.
  EXPECT_EQ(Answers(), (std::vector<std::u16string>{u"- The exam", u"- The book", u"- Goodbye."}));
  ClickAnswer(0);
  Frames(20);
  EXPECT_TRUE(g.mDialogOpen);
  EXPECT_EQ(Box().mText, u"The first exam is on Friday morning, in the lecture hall.");
  EXPECT_EQ(mAnna->GetAscType(), 1);
  Continue(Box().mText, boxY);
  Frames(20);
  EXPECT_EQ(Box().mText, u"Read the book before it. It helps, really!");
  Continue(Box().mText, boxY);
  Frames(20);
  EXPECT_FALSE(g.mDialogOpen);
  EXPECT_TRUE(mGame.Flag("anna_exam_told"));
  // Back to the choice, rebuilt: the journey is a topic now.
  ASSERT_EQ(Answers(),
            (std::vector<std::u16string>{u"- The exam", u"- The book", u"- The journey", u"- Goodbye."}));
  ClickAnswer(3);
  // Goodbye takes her talk flag (her talk plan, still within its minutes,
  // sets it again on her next task refresh).
  EXPECT_FALSE(mGame.Flag("anna_talk"));
  Frames(5);
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_FALSE(g.IsPaused());
}

TEST_F(ConversationScenario, TheFirstLookAtTheFountainStartsTheHelpMiniDialogWhichGivesTheGameBack) {
  cGameData& g = mGame.Data();
  const int boxY = 768 / 10 + 110;
  GetStory().SetFlag("fountain_seen");
  for (int i = 0; i < 60 && !mGame.Flag("monch"); ++i) Frames(1);
  ASSERT_TRUE(mGame.Flag("monch"));
  EXPECT_TRUE(g.IsPaused());
  EXPECT_NE(std::find(mGame.Sound().mPlayed.begin(), mGame.Sound().mPlayed.end(), "data/sound/music/kirche.ogg"),
            mGame.Sound().mPlayed.end());
  Frames(80);
  ASSERT_EQ(Help().mLineCount, 3);
  EXPECT_EQ(Help().mAlpha, 255);
  const std::u16string lines[] = {u"Welcome, young one. I look after the old chapel of this campus.",
                                  u"Talk to the students. They know more than the notice board.",
                                  u"And do not miss the first exam on Friday!"};
  for (const std::u16string& line : lines) {
    EXPECT_EQ(Help().mText, line);
    mGame.AdvanceClock(0.6);
    Continue(line, boxY, true);
  }
  for (int i = 0; i < 200 && mGame.Flag("monch"); ++i) Frames(1);
  ASSERT_FALSE(mGame.Flag("monch"));
  EXPECT_TRUE(mGame.Flag("monch_met"));
  EXPECT_TRUE(mGame.Flag("monch_advice"));
  EXPECT_FALSE(g.IsPaused());
  // Once met, the fountain calls him no more.
  GetStory().SetFlag("fountain_seen");
  Frames(10);
  EXPECT_FALSE(mGame.Flag("monch"));
}

}  // namespace
