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
#include "harness/harness.h"
#include "scene/map.h"

namespace {

class ConversationScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    ASSERT_EQ(mGame.CurrentScene(), 101);
    mHero = Person(130);
    ASSERT_NE(mHero, nullptr);
    mGame.Data().mHero = mHero;
    mHero->LoadScript(0);
    mAnna = Person(3);
    ASSERT_NE(mAnna, nullptr);
    mAnna->LoadScript(0);
    mHero->SetPosition(20.5f, 14.5f);
    mAnna->SetPosition(22.5f, 14.5f);
    GetStory().SetFlag("menu_render");
    GetMenuSet().CreateAll();
  }
  void TearDown() override {
    GetMenuSet().DestroyAll();
    mGame.Data().mHero = nullptr;
  }
  // The person of the world's tables with that uid, in the registry (made
  // from its prototype when the scene has not placed it).
  Character* Person(int uid) {
    if (Character* c = GetCharacterRegistry().GetCharacter(uid)) return c;
    const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(uid);
    if (!prototype) return nullptr;
    auto person = std::make_unique<Character>(uid, uid);
    person->AssignPrototype(*prototype);
    person->mScene = mGame.CurrentScene();
    Character* raw = person.get();
    return GetCharacterRegistry().Add(uid, person) ? raw : nullptr;
  }
  // One game frame, then the menus of that frame (with a click or the
  // mini-dialog's click when asked).
  void Frame(bool click = false, bool monchClick = false) {
    mGame.Step();
    mGame.Level().StepStoryFlags();
    cGameData& g = mGame.Data();
    if (click) g.mLeftClick = 1;
    if (monchClick) g.mMonchClick = 1;
    mGame.Renderer().mDraws.clear();
    GetMenuSet().Render();
    g.ClearAllClicks();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Scene::MenuDialog& Box() { return *static_cast<Scene::MenuDialog*>(GetMenuSet().Get(cMenuSet::kDialog)); }
  Scene::MenuHelp& Help() { return *static_cast<Scene::MenuHelp*>(GetMenuSet().Get(cMenuSet::kHelp)); }
  // Clicks the continue button of the box showing `text` (box at y0).
  void Continue(const std::u16string& text, int y0, bool monch = false) {
    cGameData& g = mGame.Data();
    WrapText(g, true, text.c_str(), 510, gFont16Bold);
    const int x = (1024 - 550) / 2;
    mGame.MoveMouse(x + 420, y0 + 25 * g.mWrappedLineCount + 50);
    Frame(!monch, monch);
  }
  // A face picture of the box's sheet was drawn in the last frame.
  bool FaceDrawn(const std::u16string& name) {
    Scene::MenuDialog& box = Box();
    int w = 0, h = 0;
    box.mPage.GetImageSize(name.c_str(), w, h);
    const int x = (1024 - 550) / 2 - 90, y = 768 / 3 + 5;
    for (const fake::Draw& d : mGame.Renderer().mDraws)
      if (d.kind == fake::Draw::kTexture && int(d.dest.left) == x && int(d.dest.top) == y &&
          int(d.dest.right - d.dest.left) == w && w > 0)
        return true;
    return false;
  }
  std::vector<std::u16string> Answers() {
    std::vector<std::u16string> out;
    auto* choice = static_cast<Scene::MenuSpeech*>(GetMenuSet().Get(cMenuSet::kSpeech));
    for (const Scene::SpeechAnswer& a : choice->mAnswers) out.push_back(a.mText);
    return out;
  }
  void ClickAnswer(int row) {
    mGame.MoveMouse((1024 - 320) / 2 + 25, 768 / 3 + 20 + 25 * row + 10);
    Frame(true);
  }

  harness::Game mGame;
  Character* mHero = nullptr;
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
  EXPECT_TRUE(FaceDrawn(u"anna.png"));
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
  Frames(5);
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_FALSE(mGame.Flag("anna_talk"));
  EXPECT_FALSE(g.IsPaused());
}

TEST_F(ConversationScenario, TheFirstLookAtTheFountainStartsTheHelpMiniDialogWhichGivesTheGameBack) {
  cGameData& g = mGame.Data();
  const int boxY = 768 / 10 + 110;
  GetStory().SetFlag("fountain_seen");
  for (int i = 0; i < 60 && !mGame.Flag("monch"); ++i) Frame();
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
  for (int i = 0; i < 200 && mGame.Flag("monch"); ++i) Frame();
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
