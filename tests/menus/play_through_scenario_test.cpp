// The whole game from New game to the first exam's certificate, played on the
// real game and the sample world through the scenario harness with the menus
// the game state draws and updates itself: every step is a click or a key,
// where a player would put it (the places on the screen are read from the
// scene's view and the menus' own rectangles). The hero opens the suitcase
// the tutorial points at, walks up to Anna and asks her about the exam, walks
// to the cafe and buys the book at its counter, reads the welcome letter,
// moves the clock on to the Friday of the exam and runs it fast to ten, walks to the lecture hall and
// sits the exam at the exam desk, answering its three questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_player.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/item_menus.h"
#include "gui/menus/menu_change.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_help.h"
#include "gui/menus/menu_inventory.h"
#include "gui/menus/menu_laboratory.h"
#include "gui/menus/menu_post.h"
#include "gui/menus/menu_sms.h"
#include "gui/menus/menu_speech.h"
#include "gui/menus/menu_submenu.h"
#include "gui/menus/menu_test.h"
#include "harness/harness.h"
#include "app/shell/cursor.h"
#include "app/shell/vocabulary.h"
#include "platform/keys.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

using S = cMenuSet::Slot;

class PlayThrough : public ::testing::Test {
 protected:
  // Frames enough for any walk across a scene (at 60 frames a second).
  static constexpr int kWalkFrames = 60 * 120;
  // Frames enough for a menu to open or a line to show.
  static constexpr int kMenuFrames = 120;

  void ClickAt(int x, int y) { mGame.ClickAt(x, y); }
  // M opens the phone; the GPS map of the home region's airport point (always
  // known) takes the hero to scene 158.
  void PhoneToTheAirport(const char* when) {
    Key('M');
    ASSERT_TRUE(Until([&] { return mGame.Data().mSmsOpen && Opaque(S::kSMS); })) << "M opened no phone" << when;
    Scene::MenuPrototype* phone = Menu(S::kSMS);
    ClickAt(phone->mX + 173 + 205 + 5, phone->mY + 250 + 95 + 5);
    ASSERT_TRUE(Until([&] { return mGame.CurrentScene() == 158 && mGame.InScene(); }, kWalkFrames))
        << "the hero is in scene " << mGame.CurrentScene();
  }
  // The middle of a person's picture on the screen.
  static std::pair<int, int> PersonPoint(const Character& person) {
    const cClipPlayer& clip = person.GetClipPlayer();
    return {person.GetDrawX() - clip.GetPivotX() + clip.GetFrameWidth() / 2,
            person.GetDrawY() - clip.GetPivotY() + clip.GetFrameHeight() / 2};
  }
  // A click on the middle of the picture of a person of the scene shown.
  void ClickPerson(int uid) {
    Character* person = GetCharacterRegistry().GetCharacter(uid);
    ASSERT_NE(person, nullptr);
    ASSERT_EQ(person->mScene, mGame.CurrentScene());
    const auto [x, y] = PersonPoint(*person);
    ClickAt(x, y);
  }
  // Anna waits in the courtyard.
  void ClickAnna() { ClickPerson(3); }
  // The log's script errors, empty when there is none.
  std::string LuaErrors() {
    const std::string log = mGame.LogText();
    const size_t at = log.find("###error###");
    return at == std::string::npos ? std::string() : log.substr(at > 400 ? at - 400 : 0, 500);
  }
  void ClickCell(int x, int y) {
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    ClickAt(sx, sy);
  }
  void Key(int key) {
    mGame.TapKey(key);
    mGame.Step();
  }
  bool Until(const std::function<bool()>& done, int frames = kMenuFrames) { return mGame.StepUntil(done, frames); }
  Scene::MenuPrototype* Menu(S slot) { return GetMenuSet().Get(slot); }
  bool Opaque(S slot) { return Menu(slot)->GetAlpha() == 255; }

  // The place of a texture of the menu's sheet drawn in the last frame at
  // left == x (the first such), or {-1, -1}.
  std::pair<int, int> DrawnAtLeft(Scene::MenuPrototype* menu, int x) {
    for (const fake::Draw& draw : mGame.Renderer().mDraws) {
      if (draw.kind != fake::Draw::kTexture || int(draw.dest.left) != x) continue;
      for (size_t page = 0; page < menu->mPage.GetPageTextureCount(); ++page)
        if (menu->mPage.GetPageTexture(page).Get() == draw.texture) return {int(draw.dest.left), int(draw.dest.top)};
    }
    return {-1, -1};
  }
  // The conversation box's continue button: the line after `text`, once it shows.
  void ContinueAfter(const std::u16string& text) {
    auto& box = *static_cast<Scene::MenuDialog*>(Menu(S::kDialog));
    ASSERT_TRUE(Until([&] { return box.mText == text && box.mTextAlpha >= 255; })) << "the box shows " << Narrow(box.mText) << " dialog " << int(mGame.Data().mDialogOpen) << " alpha " << box.mTextAlpha << " menu alpha " << box.GetAlpha() << " start " << int(mGame.Data().mSpeechStart) << " done " << int(mGame.Data().mSpeechDone) << " monch " << mGame.Flag("monch") << " paused " << mGame.Data().IsPaused();
    const int x = (GetConfig().mScreenWidth - 550) / 2 + 410;
    const auto [left, top] = DrawnAtLeft(&box, x);
    ASSERT_GE(top, 0) << "no continue button drawn";
    ClickAt(left + 30, top + 12);
  }
  std::vector<std::u16string> Answers() {
    std::vector<std::u16string> out;
    for (const Scene::SpeechAnswer& a : static_cast<Scene::MenuSpeech*>(Menu(S::kSpeech))->mAnswers)
      out.push_back(a.mText);
    return out;
  }
  void ChooseAnswer(const std::u16string& text) {
    auto& choice = *static_cast<Scene::MenuSpeech*>(Menu(S::kSpeech));
    ASSERT_TRUE(Until([&] {
      return choice.GetAlpha() == 255 && std::any_of(choice.mAnswers.begin(), choice.mAnswers.end(),
                                                     [&](const Scene::SpeechAnswer& a) { return a.mText == text; });
    })) << "the answer choice does not offer " << Narrow(text);
    for (const Scene::SpeechAnswer& a : choice.mAnswers)
      if (a.mText == text) return ClickAt(choice.mX + a.mX + 10, choice.mY + a.mY + 10);
  }
  // A screen point clear of the portrait, the icon bar, the clock and the
  // screen's edges.
  static bool Clear(int x, int y) {
    return x >= 130 && y >= 135 && x <= GetConfig().mScreenWidth - 60 && y <= GetConfig().mScreenHeight - 60;
  }
  // Brings a cell of the area into the clear part of the screen as a player
  // does (the pointer at the screen's edge toward the area's middle scrolls
  // the view) and gives the cell nearest the middle that is clear.
  std::pair<int, int> ScrollToArea(int left, int top, int right, int bottom) {
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    for (int i = 0; i < 2000; ++i) {
      std::pair<int, int> best{-1, -1};
      int bestDistance = 1 << 30;
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
          const auto [sx, sy] = mGame.CellToScreen(x, y);
          const int d = (x - mx) * (x - mx) + (y - my) * (y - my);
          if (Clear(sx, sy) && d < bestDistance) best = {x, y}, bestDistance = d;
        }
      if (best.first >= 0) return best;
      const auto [sx, sy] = mGame.CellToScreen(mx, my);
      const int w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
      mGame.MoveMouse(sx < 130 ? 2 : sx > w - 60 ? w - 3 : w / 2, sy < 135 ? 2 : sy > h - 60 ? h - 3 : h / 2);
      mGame.Step();
    }
    ADD_FAILURE() << "no cell of " << left << "," << top << " - " << right << "," << bottom << " came into view";
    return {mx, my};
  }
  void ClickCellInView(int x, int y) {
    const auto [cx, cy] = ScrollToArea(x, y, x, y);
    ClickCell(cx, cy);
  }
  // The hero walks out of the scene by the exit to `target`: a click on a
  // cell of its area, scrolled into view.
  void LeaveFor(int target) {
    const int from = mGame.CurrentScene();
    Scene::cMap& level = mGame.Level();
    const Scene::LevelExit* exit = nullptr;
    for (int i = 1; i < level.mExitCount && i < Scene::cMap::kMaxExits && !exit; ++i) {
      const Scene::LevelExit& e = level.mLevelExits[size_t(i)];
      if (e.mEnabled && e.mTargetScene == target) exit = &e;
    }
    ASSERT_NE(exit, nullptr) << "no open exit " << from << " -> " << target;
    const auto [x, y] = ScrollToArea(exit->mLeft, exit->mTop, exit->mRight, exit->mBottom);
    ClickCell(x, y);
    ASSERT_TRUE(Until([&] { return mGame.CurrentScene() == target && mGame.InScene(); }, kWalkFrames))
        << "the hero did not reach scene " << target << " from " << from;
    mGame.Step(30);
  }
  static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

  // The log's warnings and errors, one a line.
  std::vector<std::string> Complaints() {
    std::vector<std::string> out;
    const std::string log = mGame.LogText();
    static const std::regex entry("<(warning|error)>([^<]*)</(warning|error)>");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), entry); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[2].str());
    return out;
  }

  harness::Game mGame{harness::WithMenus()};
};

TEST_F(PlayThrough, FromNewGameToTheFirstExamsCertificate) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_EQ(mGame.CurrentScene(), 101);
  Character* hero = g.mHero;
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(hero->GetUid(), 130);
  ASSERT_TRUE(mGame.Flag("menu_render"));
  mGame.Step(30);
  EXPECT_EQ(mGame.Clock().GetWeekday(), 3);
  EXPECT_EQ(mGame.Clock().GetHour(), 8);

  // The welcome window holds the new game until its button is clicked.
  EXPECT_TRUE(g.IsPaused());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  EXPECT_FALSE(g.IsPaused());

  // The tutorial points at the suitcase: its icon, first in the bar, opens it.
  ASSERT_TRUE(mGame.Flag("tutor_inv_1"));
  ClickAt(40, 135);
  ASSERT_TRUE(Until([&] { return g.mInventoryOpen && Opaque(S::kInventory); })) << "the suitcase did not open";
  EXPECT_GT(hero->GetInventory().CountItem(2), 0) << "the pen of the first visit";
  Key(plat::vk::kEscape);
  ASSERT_TRUE(Until([&] { return !g.mInventoryOpen && !Menu(S::kInventory)->IsVisible(); }));
  EXPECT_FALSE(mGame.Flag("tutor_inv_1"));

  // Anna waits in the courtyard: a click on her walks the hero up to her and
  // she greets him.
  ASSERT_NO_FATAL_FAILURE(ClickAnna());
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }, kWalkFrames)) << "no conversation with Anna began";
  auto& box = *static_cast<Scene::MenuDialog*>(Menu(S::kDialog));
  ASSERT_TRUE(Until([&] { return !box.mText.empty(); }));
  const std::u16string greeting = box.mText;
  EXPECT_TRUE(greeting == u"Hi, you must be new here." || greeting == u"Oh, a new face on the campus!")
      << Narrow(greeting);
  ContinueAfter(greeting);
  ContinueAfter(u"I am Anna. Ask me anything about the campus.");
  ChooseAnswer(u"- The exam");
  ContinueAfter(u"The first exam is on Friday morning, in the lecture hall.");
  ContinueAfter(u"Read the book before it. It helps, really!");
  ASSERT_TRUE(Until([&] { return mGame.Flag("anna_exam_told"); }));
  // Her script names the greeting and the topic it answered.
  EXPECT_EQ(mGame.LogCount("anna greets the hero"), 1);
  EXPECT_EQ(mGame.LogCount("anna answers anna/exam"), 1);
  // Her script offers the journey now.
  ASSERT_TRUE(Until([&] { return Answers().size() == 4; }));
  EXPECT_EQ(Answers(), (std::vector<std::u16string>{u"- The exam", u"- The book", u"- The journey", u"- Goodbye."}));
  ChooseAnswer(u"- Goodbye.");
  ASSERT_TRUE(Until([&] { return !g.mSpeechOpen && !g.mDialogOpen; }));
  EXPECT_FALSE(g.IsPaused());

  // To the cafe: its counter sells the book.
  LeaveFor(103);
  ClickCellInView(24, 20);
  ASSERT_TRUE(Until([&] { return g.mShopOpen && Opaque(S::kShop); }, kWalkFrames)) << "the counter opened no shop";
  const int money = hero->GetInventory().GetMoney();
  ASSERT_FALSE(g.mShopShelf.empty());
  ASSERT_EQ(g.mShopShelf[0].mItem, 1);
  {
    Scene::MenuPrototype* shop = Menu(S::kShop);
    ClickAt(shop->mX + 50, shop->mY + 40);
  }
  EXPECT_EQ(hero->GetInventory().CountItem(1), 1) << "the book";
  EXPECT_EQ(hero->GetInventory().GetMoney(), money - 8);
  Key(plat::vk::kEscape);
  ASSERT_TRUE(Until([&] { return !g.mShopOpen && !g.mInventoryOpen; }));

  // The welcome letter: the mail icon opens the letter bag, its first row the
  // letter, OK closes the letter and P the bag.
  ClickAt(40, 215);
  ASSERT_TRUE(Until([&] { return g.mPostOpen && Opaque(S::kPost); })) << "the mail icon opened no letter bag";
  auto& bag = *static_cast<Scene::MenuPost*>(Menu(S::kPost));
  ClickAt(bag.mX + 95, bag.mY + 220);
  ASSERT_TRUE(Until([&] { return bag.DocumentOpen(); })) << "the first row opened no letter";
  ASSERT_GE(bag.OpenDocument(), 0);
  ASSERT_LT(size_t(bag.OpenDocument()), hero->mDocuments.size());
  EXPECT_EQ(hero->mDocuments[size_t(bag.OpenDocument())].mKind, 5) << "a mail";
  EXPECT_FALSE(hero->mNewMail);
  mGame.Step(2);
  ClickAt(bag.mX + 262 + 20, bag.mY + 410 + 10);
  ASSERT_TRUE(Until([&] { return !bag.DocumentOpen(); })) << "OK did not close the letter";
  Key('P');
  ASSERT_TRUE(Until([&] { return !g.mPostOpen; }));

  // The clock's panel: a day and a day: Friday 08:00 (three hours more would
  // pass the exam at ten, the clock's appointment).
  Scene::MenuPrototype* time = Menu(S::kTime);
  ClickAt(time->mX + 300, time->mY + 70);
  mGame.Step(30);
  for (int jump : {3, 3}) {
    const int left = time->mX + (jump % 2 ? 190 : 70), top = time->mY + (jump < 2 ? 115 : 143);
    ClickAt(left + 40, top + 12);
  }
  EXPECT_EQ(mGame.Clock().GetWeekday(), 5);
  EXPECT_EQ(mGame.Clock().GetHour(), 8);
  // Each jump names the day and time it reached in the log.
  EXPECT_EQ(mGame.LogCount("clock panel: 24 hours on, now day 4 at 08:"), 1);
  EXPECT_EQ(mGame.LogCount("clock panel: 24 hours on, now day 5 at 08:"), 1);
  ClickAt(time->mX + 300, time->mY + 70);
  mGame.Step(30);
  // The clock's fast run brings ten o'clock sooner.
  ClickAt(time->mX + 35, time->mY + 24);
  ASSERT_TRUE(Until([&] { return mGame.Clock().GetHour() >= 10; }, 60 * 60 * 5)) << "ten o'clock did not come";
  EXPECT_EQ(mGame.Clock().GetHour(), 10);

  // Back through the courtyard to the lecture hall.
  LeaveFor(101);
  LeaveFor(102);

  // The exam desk: the exam's quiz.
  ClickCellInView(21, 23);
  ASSERT_TRUE(Until([&] { return g.mTestOpen && Opaque(S::kTest); }, kWalkFrames)) << "the desk opened no quiz";
  auto& quiz = *static_cast<Scene::MenuTest*>(Menu(S::kTest));
  const std::pair<std::u16string, std::u16string> answers[] = {
      {u"What is 7 x 8?", u"56"}, {u"Which of these numbers is a prime?", u"29"}, {u"What is half of a quarter?", u"One eighth"}};
  for (size_t i = 0; i < std::size(answers); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Until([&] { return quiz.GetQuestion() == answers[i].first; }));
    const std::vector<std::u16string> offered = quiz.GetAnswers();
    const auto k = std::find(offered.begin(), offered.end(), answers[i].second) - offered.begin();
    ASSERT_LT(size_t(k), offered.size());
    ClickAt(quiz.mX + Scene::MenuTest::kBoxX[k] + 30, quiz.mY + 100 + Scene::MenuTest::kBoxY[k] + 20);
    if (i + 1 < std::size(answers)) ClickAt(quiz.mX + 210 + 20, quiz.mY + quiz.mHeight - 90 + 10);
  }
  EXPECT_EQ(hero->CountCorrectAnswers(1), 3);
  // The finish button closes the quiz; the game runs again and the lecture
  // hall's script hands out the certificate of the pass.
  ClickAt(quiz.mX + 240 + 70 + 20, quiz.mY + quiz.mHeight - 90 + 10);
  ASSERT_TRUE(Until([&] { return !g.mTestOpen && !quiz.IsVisible(); }));
  EXPECT_FALSE(g.IsPaused());
  ASSERT_TRUE(Until([&] { return hero->HasCertificat(1); })) << "no certificate after the pass";
  EXPECT_TRUE(mGame.Flag("new_certificat_1"));
  EXPECT_EQ(mGame.LogCount("exam passed"), 1);
  EXPECT_EQ(mGame.LogCount("the exam desk is used"), 1);

  // No Lua error and no warning or error but the listed ones.
  const std::set<std::string> allowed = {
      "Size in GFX Engine: ",  // the start-up's report of the texture memory, a warning by tradition
  };
  for (const std::string& line : Complaints()) {
    bool listed = false;
    for (const std::string& a : allowed) listed = listed || line.find(a) != std::string::npos;
    EXPECT_TRUE(listed) << "not listed: " << line;
  }
  EXPECT_EQ(LuaErrors(), "");
}

TEST_F(PlayThrough, MOpensThePhoneAndAClickOnTheAirportsPointTakesTheHeroThere) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_EQ(mGame.CurrentScene(), 101);
  mGame.Step(30);
  ASSERT_TRUE(mGame.ConfirmWelcome());
  ASSERT_NO_FATAL_FAILURE(PhoneToTheAirport(""));
  EXPECT_EQ(g.mSmsOpen, 0);
}

TEST_F(PlayThrough, JShowsTheQuestLogAndJHidesItAgain) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  mGame.Step(30);
  ASSERT_TRUE(mGame.ConfirmWelcome());
  Key('J');
  ASSERT_TRUE(Until([&] { return g.mLogOpen && Opaque(S::kLog); })) << "J opened no quest log";
  Key('J');
  ASSERT_TRUE(Until([&] { return !g.mLogOpen; })) << "J did not close the quest log";
}

// A player's road through the talks: a click on Anna walks the hero up to her
// and she greets him; a topic of the answer choice plays her answer; goodbye
// takes her talk flag and ends the talk. Then a use click on the courtyard's
// fountain, whose level-script trigger calls the caretaker's help
// mini-dialog: its lines go by with the continue button, and at its end the
// game is given back, so M opens the phone and the GPS takes the hero to a
// known home scene.
TEST_F(PlayThrough, TalkToAnnaThenTheFountainsMiniDialogThenThePhone) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_EQ(mGame.CurrentScene(), 101);
  ASSERT_TRUE(mGame.ConfirmWelcome());

  ASSERT_NO_FATAL_FAILURE(ClickAnna());
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }, kWalkFrames)) << "no conversation with Anna began";
  EXPECT_TRUE(mGame.Flag("anna_talk"));
  auto& box = *static_cast<Scene::MenuDialog*>(Menu(S::kDialog));
  ASSERT_TRUE(Until([&] { return !box.mText.empty(); }));
  ContinueAfter(box.mText);
  ContinueAfter(u"I am Anna. Ask me anything about the campus.");
  ChooseAnswer(u"- The book");
  ContinueAfter(u"The bookshop in the cafe sells the book you need.");
  EXPECT_EQ(mGame.LogCount("anna greets the hero"), 1);
  EXPECT_EQ(mGame.LogCount("anna answers anna/book"), 1);
  // Back at the choice: goodbye.
  ChooseAnswer(u"- Goodbye.");
  EXPECT_FALSE(mGame.Flag("anna_talk")) << "goodbye left her talk flag";
  ASSERT_TRUE(Until([&] { return !g.mSpeechOpen && !g.mDialogOpen; }));
  EXPECT_FALSE(mGame.Flag("anna_exam_told")) << "only the book was asked about";

  // A use click on the fountain walks the hero to the cell in front of it,
  // whose use flag the level script turns into the caretaker's call.
  ASSERT_FALSE(mGame.Flag("monch_met"));
  ClickCellInView(28, 28);
  ASSERT_TRUE(Until([&] { return mGame.Flag("monch"); }, kWalkFrames))
      << "the fountain called no mini-dialog; the hero stands at " << g.mHero->GetX() << ", " << g.mHero->GetY();
  EXPECT_EQ(int(g.mHero->GetX()), 28);
  EXPECT_EQ(int(g.mHero->GetY()), 29);
  EXPECT_EQ(mGame.LogCount("fountain seen"), 1);
  EXPECT_TRUE(g.IsPaused());
  auto& help = *static_cast<Scene::MenuHelp*>(Menu(S::kHelp));
  const std::u16string lines[] = {u"Welcome, young one. I look after the old chapel of this campus.",
                                  u"Talk to the students. They know more than the notice board.",
                                  u"And do not miss the first exam on Friday!"};
  for (const std::u16string& line : lines) {
    ASSERT_TRUE(Until([&] { return help.mText == line && help.mAlpha == 255; }))
        << "the mini-dialog shows " << Narrow(help.mText);
    mGame.Step(40);  // a click counts half a second after the last
    const auto [left, top] = DrawnAtLeft(&help, (GetConfig().mScreenWidth - 550) / 2 + 410);
    ASSERT_GE(top, 0) << "no continue button drawn";
    ClickAt(left + 30, top + 12);
  }
  ASSERT_TRUE(Until([&] { return !mGame.Flag("monch"); })) << "the mini-dialog did not end";
  EXPECT_TRUE(mGame.Flag("monch_met"));
  EXPECT_TRUE(mGame.Flag("monch_advice"));
  EXPECT_FALSE(g.IsPaused());

  // The game is given back: M opens the phone, the GPS map's airport point
  // takes the hero there.
  ASSERT_NO_FATAL_FAILURE(PhoneToTheAirport(" after the mini-dialog"));
  // The level script heard the flags of the caretaker's lines.
  EXPECT_EQ(mGame.LogCount("the caretaker met the hero"), 1);
  EXPECT_EQ(mGame.LogCount("the caretaker gave his advice"), 1);
}

// The hero walks up to Anna and she greets him: that walk is over. The
// answer choice after the greeting waits for the player as long as he likes;
// the walk's end is not met a second time, which would greet him again over
// the choice.
TEST_F(PlayThrough, TheGreetingComesOnceAndTheChoiceWaitsForThePlayer) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  ASSERT_NO_FATAL_FAILURE(ClickAnna());
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }, kWalkFrames)) << "no conversation with Anna began";
  auto& box = *static_cast<Scene::MenuDialog*>(Menu(S::kDialog));
  ASSERT_TRUE(Until([&] { return !box.mText.empty(); }));
  ContinueAfter(box.mText);
  ContinueAfter(u"I am Anna. Ask me anything about the campus.");
  auto& choice = *static_cast<Scene::MenuSpeech*>(Menu(S::kSpeech));
  ASSERT_TRUE(Until([&] { return !g.mDialogOpen && g.mSpeechOpen && choice.GetAlpha() == 255; }))
      << "the answer choice did not show";
  // Ten seconds with the choice on the screen.
  for (int frame = 0; frame < 600; ++frame) {
    mGame.Step();
    ASSERT_FALSE(g.mDialogOpen) << "a line showed over the answer choice at frame " << frame << ": "
                                << Narrow(box.mText);
    ASSERT_TRUE(g.mSpeechOpen) << "the answer choice closed at frame " << frame;
  }
  EXPECT_EQ(mGame.LogCount("anna greets the hero"), 1);
  ChooseAnswer(u"- The book");
  ContinueAfter(u"The bookshop in the cafe sells the book you need.");
  EXPECT_EQ(mGame.LogCount("anna answers anna/book"), 1);
  EXPECT_EQ(mGame.LogCount("anna greets the hero"), 1);
}

// Boris, the lecturer, talks too: in a new game he stands in the courtyard
// until his lecture. A click on him walks the hero up to him; he greets him
// and answers the exam, his one topic, whose line ends the talk.
TEST_F(PlayThrough, BorisGreetsTheHeroAndAnswersTheExam) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  ASSERT_NO_FATAL_FAILURE(ClickPerson(4));
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }, kWalkFrames)) << "no conversation with Boris began";
  ContinueAfter(u"Good morning. I teach in the lecture hall.");
  ASSERT_TRUE(Until([&] { return Answers().size() == 2; }));
  EXPECT_EQ(Answers(), (std::vector<std::u16string>{u"- The exam", u"- Goodbye."}));
  ChooseAnswer(u"- The exam");
  ContinueAfter(u"The exam is on Friday at ten, at the exam desk of the lecture hall. Off to your books!");
  ASSERT_TRUE(Until([&] { return !g.mSpeechOpen && !g.mDialogOpen; })) << "his last line did not end the talk";
  EXPECT_EQ(mGame.LogCount("boris greets the hero"), 1);
  EXPECT_EQ(mGame.LogCount("boris answers boris/exam"), 1);
  EXPECT_GE(mGame.LogCount("boris offers his topics"), 1);
  EXPECT_EQ(LuaErrors(), "");
}

// The passer-by and Doc talk as well, without topics: a click on the
// passer-by in the courtyard brings his word about the weather, a click on
// Doc in his cafe the answer choice at once (the owner has no greeting); in
// both the answer choice holds only goodbye, which ends the talk.
TEST_F(PlayThrough, ThePasserByAndDocTalkWithoutTopics) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  struct Case {
    int uid, scene;
    std::u16string greeting;  // empty: none
  } cases[] = {{6, 101, u"Nice weather today."}, {5, 103, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    if (mGame.CurrentScene() != c.scene) ASSERT_NO_FATAL_FAILURE(LeaveFor(c.scene));
    ASSERT_NO_FATAL_FAILURE(ClickPerson(c.uid));
    ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0 || g.mSpeechOpen != 0; }, kWalkFrames)) << "no talk began";
    if (!c.greeting.empty()) ContinueAfter(c.greeting);
    ASSERT_TRUE(Until([&] { return !g.mDialogOpen && Answers().size() == 1; }));
    EXPECT_EQ(Answers(), std::vector<std::u16string>{u"- Goodbye."});
    ChooseAnswer(u"- Goodbye.");
    ASSERT_TRUE(Until([&] { return !g.mSpeechOpen && !g.mDialogOpen; })) << "goodbye did not end the talk";
  }
  // Their scripts name the greeting and the topics they offered.
  EXPECT_EQ(mGame.LogCount("walker greets the hero"), 1);
  EXPECT_EQ(mGame.LogCount("doc greets the hero"), 0);
  EXPECT_GE(mGame.LogCount("walker offers no topics"), 1);
  EXPECT_GE(mGame.LogCount("doc offers no topics"), 1);
  EXPECT_EQ(LuaErrors(), "");
}

// The menus and persons read a click in the frame after the one that read it
// from the mouse. A player who clicks and at once moves on still clicked
// where the button went: the icon bar's suitcase opens, Anna is talked to.
TEST_F(PlayThrough, AClickCountsWhereItWasMadeWhenThePointerMovesOnAtOnce) {
  cGameData& g = mGame.Data();
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  Character* anna = GetCharacterRegistry().GetCharacter(3);
  ASSERT_NE(anna, nullptr);
  struct Case {
    const char* what;
    std::pair<int, int> at;
    std::function<bool()> taken;
  } cases[] = {
      {"the suitcase icon", {40, 135}, [&] { return g.mInventoryOpen != 0; }},
      {"Anna", PersonPoint(*anna), [&] { return g.mDialogOpen != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mGame.MoveMouse(c.at.first, c.at.second);
    mGame.Step(1);
    mGame.Click();
    mGame.Step(1);  // the frame that reads the click
    mGame.MoveMouse(900, 700);
    ASSERT_TRUE(Until([&] { return c.taken(); }, kWalkFrames)) << "the click was not taken where it was made";
    Key(plat::vk::kEscape);
    mGame.Step(30);
  }
}

}  // namespace

namespace {

// ---- the second week: Doc's task message, the laboratory, Boris's trade ----

class SecondWeek : public PlayThrough {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    ASSERT_TRUE(mGame.ConfirmWelcome());
    mHero = mGame.Data().mHero;
    ASSERT_NE(mHero, nullptr);
    // The tutorial's suitcase step holds the scene until the suitcase opens.
    ASSERT_TRUE(Until([&] { return mGame.Flag("tutor_inv_1"); }));
    ClickAt(40, 135);
    ASSERT_TRUE(Until([&] { return mGame.Data().mInventoryOpen && Opaque(S::kInventory); }));
    Key(plat::vk::kEscape);
    ASSERT_TRUE(Until([&] { return !mGame.Data().mInventoryOpen; }));
    ASSERT_FALSE(mGame.Flag("tutor_inv_1"));
  }
  // The game's delivery step finds five game hours passed since the last message.
  void FiveHoursLater() {
    mGame.Data().mIdleTimer = mGame.Clock().GetMinuteStamp() - 301.0;
    mGame.Step(2);
  }
  Scene::MenuSubmenu& Bar() { return *static_cast<Scene::MenuSubmenu*>(Menu(S::kSubmenu)); }
  // A click in the middle of a slot of 82 x 82 pixels.
  void ClickSlot(int x, int y) { ClickAt(x + 41, y + 41); }
  Character* mHero = nullptr;
};

// Enrolled, the hero gets the place-bound messages of the home region, one
// every five game hours, in the order of the message table: Doc's invitation
// (1), the notice board (5), then Doc's task (20). The first one brings the
// phone's icon, which blinks while a message waits. The phone's messages tab
// names the task's place and state; a click on it takes the hero to the café
// and marks it received (story flag doc_lab), which opens the lab table in
// the back room. Two coffees and a sandwich make a lunch box there; Doc pays
// it with a job cheque, which marks the message read and takes it off the phone.
TEST_F(SecondWeek, DocsTaskMessageArrivesInPlayAndTheLabJobMarksItRead) {
  cGameData& g = mGame.Data();
  mGame.Step(2);
  EXPECT_EQ(Bar().mPhoneIcon, -1) << "no phone icon before the first message";
  FiveHoursLater();
  EXPECT_TRUE(mHero->mSmsList.empty()) << "nothing is delivered before the enrolment";
  mGame.Flags().SetFlag("matrikulation");
  FiveHoursLater();
  ASSERT_EQ(mHero->mSmsList.size(), 1u);
  EXPECT_EQ(mHero->mSmsList[0].mMessageId, 1);
  EXPECT_TRUE(mHero->mNewSms);
  EXPECT_EQ(g.mSmsList[0].mNew, 1);
  EXPECT_EQ(g.mPhoneIconOn, 1);
  EXPECT_GE(Bar().mPhoneIcon, 0) << "the first message brings the phone's icon";
  mGame.Step(120);
  EXPECT_EQ(mHero->mSmsList.size(), 1u) << "the next message waits five game hours";
  // The icon blinks: its over picture comes and goes every second.
  std::set<int> phases;
  for (int i = 0; i < 150; ++i) {
    mGame.Step();
    phases.insert(Bar().mPhoneBlinkOn);
  }
  EXPECT_EQ(phases.size(), 2u) << "the phone icon did not blink";
  FiveHoursLater();
  FiveHoursLater();
  ASSERT_EQ(mHero->mSmsList.size(), 3u);
  EXPECT_EQ(mHero->mSmsList[1].mMessageId, 5);
  EXPECT_EQ(mHero->mSmsList[2].mMessageId, 20);

  // The phone icon opens the messages tab and ends the blinking.
  const int icon = Bar().mPhoneIcon;
  ClickAt(45, 140 + 80 * icon);
  ASSERT_TRUE(Until([&] { return g.mSmsOpen && Opaque(S::kSMS); }));
  EXPECT_EQ(g.mSmsPage, 0);
  EXPECT_FALSE(mHero->mNewSms);
  auto& phone = *static_cast<Scene::MenuSMS*>(Menu(S::kSMS));
  ASSERT_TRUE(Until([&] { return phone.mEntries.size() == 3; }));
  EXPECT_EQ(phone.mEntries[2].number, 20);
  EXPECT_EQ(phone.mEntries[2].name, std::u16string(gGuiText[148])) << "a task names no sender";
  EXPECT_NE(phone.mEntries[2].text.find(u"lab table"), std::u16string::npos);
  // Pointed at, the task's row offers the trip to its place; the click takes it.
  ClickAt(phone.mX + 250, phone.mY + 274 + 29 * 2 + 12);
  ASSERT_TRUE(Until([&] { return mGame.CurrentScene() == 103 && mGame.InScene(); }, kWalkFrames));
  EXPECT_TRUE(g.HasReceivedSms(20));
  EXPECT_TRUE(mGame.Flag("doc_lab"));
  mGame.Step(30);

  // The lab table in the back room opens the laboratory with the suitcase.
  for (int item : {6, 6, 7}) mHero->GiveItem(item);
  ClickCellInView(20, 26);
  ASSERT_TRUE(Until([&] { return g.mLaboratoryOpen && g.mInventoryOpen; }, kWalkFrames))
      << "the lab table did not open the laboratory; hero at " << mHero->GetX() << ", " << mHero->GetY() << "\n"
      << mGame.LogText().substr(mGame.LogText().size() > 3000 ? mGame.LogText().size() - 3000 : 0);
  EXPECT_EQ(mGame.LogCount("the lab table opens the laboratory"), 1);
  ASSERT_TRUE(Until([&] { return Opaque(S::kInventory) && Opaque(S::kLaboratory); }));
  auto& suitcase = *static_cast<Scene::MenuInventory*>(Menu(S::kInventory));
  mGame.Step(2);  // the suitcase's place follows its fade a frame later
  // Each click on a stack of the suitcase puts one of its items on the table.
  for (int item : {6, 6, 7}) {
    const Scene::MenuInventory::Stacks stacks = Scene::MenuInventory::BuildStacks();
    const auto at = std::find_if(stacks.begin(), stacks.end(), [&](const auto& s) { return s.first == item; });
    ASSERT_NE(at, stacks.end());
    const int n = int(at - stacks.begin());
    ASSERT_LT(n, 9);
    ClickSlot(suitcase.mX + suitcase.mGridLeft + (n % 3) * (suitcase.mSlotWidth + suitcase.mSlotGap),
              suitcase.mY + suitcase.mGridTop + suitcase.mGridTopExtra + (n / 3) * suitcase.mSlotHeight);
  }
  ASSERT_EQ(g.mLaboratoryItems, (std::vector<int32_t>{6, 6, 7}));
  auto& lab = *static_cast<Scene::MenuLaboratory*>(Menu(S::kLaboratory));
  ClickAt(lab.mX + 163 + lab.mButtonWidth / 2, lab.mY + 177 + lab.mButtonHeight / 2);
  ASSERT_EQ(g.mLaboratoryItems.size(), 4u) << "the mix button found no recipe";
  EXPECT_EQ(g.mLaboratoryItems[3], 9);
  ClickSlot(lab.mX + Scene::MenuLaboratory::kSlotX[3], lab.mY + Scene::MenuLaboratory::kSlotY[3]);
  EXPECT_EQ(g.mLaboratoryOpen, 0) << "taking the result closes the laboratory";
  EXPECT_EQ(mHero->CountItem(9), 1);
  EXPECT_EQ(mHero->CountItem(6) + mHero->CountItem(7), 0);
  // Doc pays the job: the cheque marks the message read and takes it off the phone.
  ASSERT_TRUE(Until([&] { return mGame.LogCount("hero: Doc pays the lunch box") == 1; }));
  EXPECT_TRUE(std::none_of(mHero->mSmsList.begin(), mHero->mSmsList.end(),
                           [](const SmsRecord& r) { return r.mMessageId == 20; }));
  const auto row = std::find_if(g.mSmsList.begin(), g.mSmsList.end(), [](const SmsListRecord& r) { return r.mId == 20; });
  ASSERT_NE(row, g.mSmsList.end());
  EXPECT_EQ(row->mNew, 0);
  EXPECT_TRUE(std::any_of(mHero->mDocuments.begin(), mHero->mDocuments.end(),
                          [](const DocumentRecord& d) { return d.mKind == kDocumentCheque && d.mAmount == 5; }));
  EXPECT_EQ(LuaErrors(), "");
}

// Boris owns a detector (item 21). While the hero carries a lunch box his
// answer choice offers a trade, which opens the suitcase exchange: the lunch
// box on the hero's side, the detector on his, and the Exchange button swaps
// them.
TEST_F(SecondWeek, BorisTradesHisDetectorForALunchBoxInTheExchange) {
  cGameData& g = mGame.Data();
  Character* boris = GetCharacterRegistry().GetCharacter(4);
  ASSERT_NE(boris, nullptr);
  ASSERT_EQ(boris->CountItem(21), 1);
  mHero->GiveItem(9);
  ASSERT_NO_FATAL_FAILURE(ClickPerson(4));
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }, kWalkFrames)) << "no conversation with Boris began";
  ContinueAfter(u"Good morning. I teach in the lecture hall.");
  ASSERT_TRUE(Until([&] { return Answers().size() == 3; }));
  EXPECT_EQ(Answers(), (std::vector<std::u16string>{u"- The exam", u"- A trade", u"- Goodbye."}));
  ChooseAnswer(u"- A trade");
  ASSERT_TRUE(Until([&] { return g.mChangeOpen && Opaque(S::kChange); })) << "the trade opened no exchange";
  EXPECT_EQ(g.mTalkPartner, boris);
  auto& change = *static_cast<Scene::MenuChange*>(Menu(S::kChange));
  // The hero's side shows his items one a slot (ids 25, 27, 235 and what
  // cannot be stored left out); Boris's side his one detector.
  std::vector<int> shown;
  for (int id : mHero->GetInventory().GetItems())
    if (id != 25 && id != 27 && id != 235 && !Scene::items::IsNotStorable(id)) shown.push_back(id);
  const int n = int(std::find(shown.begin(), shown.end(), 9) - shown.begin());
  ASSERT_LT(n, 9);
  const int left = change.mX, right = change.mX + change.mWidth / 2;
  ClickSlot(left + 90 + (n % 3) * 92, change.mY + 54 + (n / 3) * 82);
  ClickSlot(right + 90, change.mY + 54);
  ClickAt(left + 80 + 65, change.mY + 428 + 19);
  EXPECT_EQ(mHero->CountItem(21), 1) << "the detector did not reach the hero";
  EXPECT_EQ(mHero->CountItem(9), 0);
  EXPECT_EQ(boris->CountItem(9), 1);
  EXPECT_EQ(boris->CountItem(21), 0);
  EXPECT_EQ(LuaErrors(), "");
}


// The music player's repeat and loop run in the game's music step: a track
// that ends is played again with repeat and followed by the next with loop,
// while the level music stays silent; a track that ends before it was ever
// heard is given back and not started again on every frame.
TEST_F(SecondWeek, TheMusicPlayersRepeatAndLoopRunInTheGamesMusicStep) {
  cGameData& g = mGame.Data();
  mHero->GiveItem(222);
  mGame.Step(2);
  ASSERT_GE(Bar().mMp3Icon, 0) << "the player's icon";
  ClickAt(45, 140 + 80 * Bar().mMp3Icon);
  ASSERT_TRUE(Until([&] { return g.mMp3Open && Opaque(S::kMp3); }));
  Scene::MenuPrototype* player = Menu(S::kMp3);
  const int x = player->mX, y = player->mY;
  auto track = [&] { return static_cast<fake::Sound*>(g.mPlayerTrack); };
  ClickAt(x + 37, y + 48);  // repeat on
  ASSERT_EQ(g.mPlayerRepeat, 1);
  ClickAt(x + 130, y + 17);  // play
  ASSERT_NE(track(), nullptr);
  EXPECT_EQ(track()->mPath, "data/sound/music/snakeandmouse.ogg");
  ClickAt(x + 340, y + 95);  // close: the music goes on
  ASSERT_TRUE(Until([&] { return !g.mMp3Open; }));
  mGame.Step(5);
  fake::Sound* first = track();
  ASSERT_NE(first, nullptr);
  if (g.mMusic) EXPECT_EQ(static_cast<fake::Sound*>(g.mMusic)->mVolume, 0.0f);
  first->mStopped = true;  // the track came to its end
  mGame.Step(2);
  ASSERT_NE(track(), nullptr) << "repeat did not start the track again";
  EXPECT_NE(track(), first);
  EXPECT_TRUE(first->mReleased);
  EXPECT_EQ(track()->mPath, "data/sound/music/snakeandmouse.ogg");
  // Loop: the next track follows.
  g.mPlayerRepeat = 0;
  g.mPlayerAutoNext = 1;
  mGame.Step(2);
  fake::Sound* second = track();
  second->mStopped = true;
  mGame.Step(2);
  ASSERT_NE(track(), nullptr) << "loop did not start the next track";
  EXPECT_EQ(track()->mPath, "data/sound/music/somethingaboutlove.ogg");
  // A track that ends before any frame heard it playing is not reopened.
  track()->mStopped = true;  // ended at once: the step never saw it play
  fake::Sound* broken = track();
  mGame.Step(1);
  ASSERT_NE(track(), nullptr);
  EXPECT_NE(track(), broken);
  track()->mStopped = true;
  mGame.Step(10);
  EXPECT_EQ(track(), nullptr);
  const auto& played = mGame.Sound().mPlayed;
  EXPECT_EQ(std::count(played.begin(), played.end(), "data/sound/music/turntoyou.ogg"), 1)
      << "an unplayable track was opened again";
  EXPECT_EQ(mGame.LogCount("could not be played"), 1);
  g.mPlayerAutoNext = 0;
}

}  // namespace
