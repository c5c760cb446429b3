// The conversation box and the answer choice through the menu set, frame by
// frame over the recording renderer: lines with their faces, the link grammar,
// flags on leaving a line, the ends of a conversation (and its failures), the
// news, the topics a person's script switches on, a topic's answer and goodbye.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "character/character.h"
#include "character/character_registry.h"
#include "conversation_fixture.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/story.h"
#include "platform/random.h"
#include "platform/text/text.h"

namespace {

using conversation_test::ConversationTest;
using Points = std::vector<std::pair<int, int>>;

// ---- the box: lines, faces and links ---------------------------------------------------------

TEST_F(ConversationTest, LinesShowWithTheSpeakersFaceAndFollowTheirLinksToTheEnd) {
  cGameData& g = GetGameData();
  MakeAnna();
  // Row takes the person, the line's key, the link it leads to, its flag (a dash where none is
  // wanted), the end mark and the text. Boris has a row under the same key, so his text would show
  // if the lookup ignored the person part of the link.
  g.mDialogs = {Row(u"anna", u"hello", u"anna/more", u"anna_greeted", 0, u"Hi there"),
                Row(u"anna", u"more", u"END", u"anna_done", 0, u"See you"),
                Row(u"boris", u"hello", u"END", u"-", 0, u"Not me")};
  // The locked view and the muted sound are set by hand, because the checks after the last line
  // would otherwise pass without the end of the talk doing anything.
  mScroller.mLocked = true;
  g.MuteAudio(true);
  StartTalk(u"anna/hello");
  Settle();
  EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"Hi there", u"Continue"}));
  EXPECT_EQ(g.mTalkPartner, mAnna);
  EXPECT_EQ(g.mSpeakerUid, 3);
  EXPECT_EQ(DrawnAt("menu_dialog", "anna.png"), (Points{{kBoxX - 90, kBoxY + 5}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "dialog_face.png"), (Points{{kBoxX - 95, kBoxY}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "dialog_middle.png"), (Points{{kBoxX, kBoxY + 20}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "weiter.png"), (Points{{kBoxX + 410, kBoxY + 25 + 42}}));
  // The flag of the line is set when the player goes on.
  EXPECT_FALSE(GetStory().FlagPresent("anna_greeted"));
  ClickContinue();
  Settle();
  EXPECT_TRUE(GetStory().FlagPresent("anna_greeted"));
  EXPECT_TRUE(BoxShows(u"See you"));
  EXPECT_TRUE(g.mDialogOpen);
  // A line leading to "END" sets its flag at the end; the box closes, the view
  // is free again and the sound comes back.
  ClickContinue();
  Frame();
  EXPECT_FALSE(g.mDialogOpen);
  EXPECT_TRUE(g.mSpeechDone);
  EXPECT_TRUE(GetStory().FlagPresent("anna_done"));
  EXPECT_FALSE(mScroller.mLocked);
  EXPECT_FALSE(g.IsPaused());
  Settle();
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ConversationTest, PersonPartsOfALinkChooseSpeakerPartnerAndRows) {
  // The field texts holds the allowed lines, not one expected line, as variants are picked at
  // random. With annaIsPartner false the talk starts without a partner.
  struct Case {
    const char* name;
    std::u16string link;
    bool annaIsPartner;
    std::set<std::u16string> texts;  // the line is one of these
    int speaker;                     // uid whose face shows
  };
  const std::vector<Case> cases = {
      {"variants of a person's dialog, never the rows of all", u"anna/hi", false, {u"A1", u"A2", u"A3"}, 3},
      {"a person without the row falls back to all", u"boris/hi", false, {u"ALL"}, 4},
      {"star without a partner looks up star, then all", u"*/hi", false, {u"ALL"}, 130},
      // The star names the rows; the speaker stays (none: the hero).
      {"star is the partner's id name", u"*/hi", true, {u"A1", u"A2", u"A3"}, 130},
      {"protagonist is the hero", u"protagonist/hi", true, {u"HERO"}, 130},
      {"an unknown person keeps the partner", u"nobody/hi", true, {u"ALL"}, 3},
  };
  cGameData& g = GetGameData();
  MakeAnna();
  MakePerson(4, "boris", "m");
  // A row whose key continues with two underscores is a variant of the key before them: hi, hi__2
  // and hi__b all answer to anna/hi. The key hit merely begins with the same letters and must not
  // be picked.
  g.mDialogs = {Row(u"anna", u"hi", u"END", u"-", 0, u"A1"),       Row(u"anna", u"hi__2", u"END", u"-", 0, u"A2"),
                Row(u"anna", u"hi__b", u"END", u"-", 0, u"A3"),    Row(u"anna", u"hit", u"END", u"-", 0, u"WRONG"),
                Row(u"all", u"hi", u"END", u"-", 0, u"ALL"),       Row(u"protagonist", u"hi", u"END", u"-", 0, u"HERO")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::u16string> seen;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      plat::SeedRandom(seed);
      // Links change the partner and the speaker, so both are set anew for each talk. A speaker
      // uid of 0 means nobody yet, which is why the star cases end at 130, the hero's uid.
      g.mTalkPartner = c.annaIsPartner ? mAnna : nullptr;
      g.mSpeakerUid = 0;
      StartTalk(c.link);
      Frame();
      ASSERT_TRUE(g.mDialogOpen);
      seen.insert(Box().mText);
      EXPECT_EQ(g.mSpeakerUid, c.speaker);
      g.mDialogOpen = 0;
      Settle();
    }
    // std::includes needs both ranges sorted, which std::set provides. It asks only that nothing
    // unexpected came up; the check on the sizes below then demands more than one variant wherever
    // several exist.
    EXPECT_TRUE(std::includes(c.texts.begin(), c.texts.end(), seen.begin(), seen.end()));
    // Several variants: the choice is random, more than one comes up.
    EXPECT_EQ(seen.size() > 1, c.texts.size() > 1);
  }
  // The protagonist link made the hero the talk partner.
  EXPECT_EQ(g.mTalkPartner, mAnna);
}

TEST_F(ConversationTest, ABrokenOrMissingLinkEndsTheTalkWithItsLogLineAndFreesTheView) {
  struct Case {
    const char* name;
    std::u16string link;
    std::string logged;  // "" none
  };
  const std::vector<Case> cases = {
      {"no slash", u"anna", "error +++ value anna not correct"},
      {"no slash, then no row", u"anna", "error by read dialog: anna  not found "},
      {"no row, none of all", u"anna/none", "error by read dialog: anna/none none not found "},
      {"no news fits", u"anna/news", "file news not found "},
      {"a shop link leaves quietly", u"SHOP", ""},
  };
  cGameData& g = GetGameData();
  MakeAnna();
  g.mDialogs = {Row(u"anna", u"hello", u"END", u"-", 0, u"Hi")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log runs on through the cases, so counts are compared with those taken before the talk.
    // The link without a slash produces two lines, and the first two cases look for one of them
    // each.
    const int before = c.logged.empty() ? 0 : mLog.Count(c.logged);
    const int errorsBefore = mLog.Count("error");
    mScroller.mLocked = true;
    g.mSpeechOpen = 1;
    g.mSpeechPartnerUid = 3;
    g.mTalkPartner = mAnna;
    g.MuteAudio(true);
    StartTalk(c.link);
    Frame();
    EXPECT_FALSE(g.mDialogOpen);
    EXPECT_TRUE(g.mSpeechDone);
    EXPECT_FALSE(mScroller.mLocked);
    EXPECT_FALSE(g.IsPaused());
    // The answer choice is left alone.
    EXPECT_TRUE(g.mSpeechOpen);
    if (c.logged.empty())
      EXPECT_EQ(mLog.Count("error"), errorsBefore);
    else
      EXPECT_EQ(mLog.Count(c.logged), before + 1);
    g.mSpeechOpen = 0;
    Settle();
  }
}

TEST_F(ConversationTest, LeavingALineSetsItsFlagUnlessTheLinkLeadsToAShop) {
  struct Case {
    const char* name;
    std::u16string link;
    bool set;
  };
  const std::vector<Case> cases = {{"to another line", u"anna/next", true},
                                   {"to the end, set at the end", u"END", true},
                                   {"to a shop", u"SHOP", false},
                                   {"to a shop's line", u"SHOP/anna", false}};
  cGameData& g = GetGameData();
  MakeAnna();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The story outlives a case; a flag left from the link to another line would make the shop
    // cases fail.
    GetStory().RemoveFlag("line_flag");
    g.mDialogs = {Row(u"anna", u"first", c.link, u"line_flag", 0, u"First"),
                  Row(u"anna", u"next", u"END", u"-", 0, u"Next")};
    StartTalk(u"anna/first");
    Settle();
    ClickContinue();
    Settle();
    EXPECT_EQ(GetStory().FlagPresent("line_flag"), c.set);
    g.mDialogOpen = 0;
    Settle();
  }
}

TEST_F(ConversationTest, TheEndOfALineWithAnEndMarkAboveZeroClosesTheChoiceAndReleasesThePartner) {
  struct Case {
    int endMark;
    bool choiceStays;
  };
  cGameData& g = GetGameData();
  MakeAnna();
  // With mark 0 the choice, the partner and the speaker are all kept. With mark 1 all three are
  // dropped and Anna's current plan is idle.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.endMark);
    g.mDialogs = {Row(u"anna", u"last", u"END", u"-", c.endMark, u"Bye")};
    g.mSpeechOpen = 1;
    g.mSpeechPartnerUid = 3;
    StartTalk(u"anna/last");
    Settle();
    ClickContinue();
    Frame();
    EXPECT_FALSE(g.mDialogOpen);
    EXPECT_EQ(bool(g.mSpeechOpen), c.choiceStays);
    EXPECT_EQ(g.mTalkPartner == mAnna, c.choiceStays);
    EXPECT_EQ(g.mSpeakerUid == 3, c.choiceStays);
    if (!c.choiceStays) {
      EXPECT_EQ(mAnna->mCurrentPlan.mAction, "idle");
    }
    g.mSpeechOpen = 0;
    Settle();
  }
}

TEST_F(ConversationTest, RightClickAndEscapeGoOnAtOnceButNotWhileTheHelpDialogRuns) {
  cGameData& g = GetGameData();
  MakeAnna();
  g.mDialogs = {Row(u"anna", u"one", u"anna/two", u"-", 0, u"One"), Row(u"anna", u"two", u"END", u"-", 0, u"Two")};
  for (uint8_t cGameData::*key : {&cGameData::mRightClick, &cGameData::mEscapePressed}) {
    StartTalk(u"anna/one");
    Frame();
    ASSERT_LT(Box().mTextAlpha, 255);  // still fading in
    g.*key = 1;
    Frame();
    Frame();
    EXPECT_EQ(Box().mText, u"Two");
    // The box resets the key it has used. Otherwise the second of the two frames could take the
    // same press again and leave the line Two as well.
    EXPECT_EQ(g.*key, 0);
    g.mDialogOpen = 0;
    Settle();
  }
  // "monch": the box keeps its line, draws nothing and takes no key.
  StartTalk(u"anna/one");
  Settle();
  WriteMonchTable({"+;1;1;m1;-;r;A word"});
  ASSERT_TRUE(Scene::StartMonchDialog(1, 255));
  g.mRightClick = 1;
  Frame();
  g.mRightClick = 1;
  Frame();
  EXPECT_EQ(Box().mText, u"One");
  EXPECT_FALSE(BoxShows(u"One"));
  EXPECT_TRUE(BoxShows(u"A word"));
  GetStory().RemoveFlag("monch");
  // A press left standing could move the box on to Two as soon as it takes keys again.
  g.mRightClick = 0;
  Frame();
  EXPECT_TRUE(BoxShows(u"One"));
}

// ---- news ---------------------------------------------------------------------------------------

TEST_F(ConversationTest, NewsRegionsFollowTheSceneNumber) {
  struct Case {
    int scene, region;
    bool fits;
  };
  // The cases sit on the borders. Scene 150 still belongs to region 1 and 151 already to region 2,
  // but higher up the borders lie elsewhere: 600 is outside region 6 and 601 inside it, while 699
  // is outside region 7 and 700 inside.
  const std::vector<Case> cases = {{151, 2, true},  {151, 1, false}, {150, 1, true},  {250, 2, true},
                                   {300, 3, true},  {499, 4, true},  {500, 5, false}, {600, 6, false},
                                   {601, 6, true},  {700, 7, true},  {699, 7, false}, {101, 9, false}};
  cGameData& g = GetGameData();
  for (const Case& c : cases) {
    g.mCurrentScene = c.scene;
    EXPECT_EQ(Scene::MenuDialog::IsInNewsRegion(c.region), c.fits) << c.scene << " region " << c.region;
  }
  g.mCurrentScene = 101;
}

TEST_F(ConversationTest, NewsArePickedByRegionFlagsAndNeverToldByThePersonTheyAreAbout) {
  cGameData& g = GetGameData();
  MakeAnna();
  // The end mark of 1 on this line must not close the choice, because the line leads to news and
  // not to END; the telling ends with the piece of news.
  g.mDialogs = {Row(u"anna", u"gossip", u"anna/news", u"-", 1, u"Listen")};
  auto news = [](int uid, int region, const std::u16string& must, const std::u16string& mustNot,
                 const std::u16string& text) { return DialogRecord{u"all", u"", u"END", uid, region, must, mustNot, text}; };
  // Each of the first four lines fails on one condition: it is about uid 3, who is telling it, its
  // region does not fit the scene, its required flag is missing, or its forbidden flag is set.
  // Region 0 does fit here, as the last check of this test shows.
  g.mNewsDialogs = {news(3, 0, u"-", u"-", u"About Anna"),       news(0, 2, u"-", u"-", u"Far away"),
                    news(0, 0, u"needed", u"-", u"Needs a flag"), news(0, 0, u"-", u"blocked", u"Blocked"),
                    news(0, 1, u"-", u"-", u"Fits")};
  GetStory().SetFlag("blocked");
  std::set<std::u16string> told;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    plat::SeedRandom(seed);
    g.mSpeechOpen = 1;
    g.mSpeechPartnerUid = 3;
    g.mTalkPartner = mAnna;
    StartTalk(u"anna/gossip");
    Settle();
    ClickContinue();
    Settle();
    ASSERT_TRUE(g.mDialogOpen);
    told.insert(Box().mText);
    // A piece of news ends its telling, not the talk: the choice stays.
    ClickContinue();
    Frame();
    EXPECT_FALSE(g.mDialogOpen);
    EXPECT_TRUE(g.mSpeechOpen);
    Settle();
  }
  EXPECT_EQ(told, (std::set<std::u16string>{u"Fits"}));
  // With the flag the other line may come too.
  GetStory().SetFlag("needed");
  told.clear();
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    plat::SeedRandom(seed);
    // This link asks for news directly, without the gossip line. The 24 talks give both fitting
    // lines room to come up in the random choice; the partner is still Anna, so the line about her
    // stays out.
    StartTalk(u"anna/news");
    Frame();
    told.insert(Box().mText);
    g.mDialogOpen = 0;
    Settle();
  }
  EXPECT_EQ(told, (std::set<std::u16string>{u"Fits", u"Needs a flag"}));
}

TEST_F(ConversationTest, PersonsGoneAfterAWorldResetLeaveABoxWithoutAFace) {
  cGameData& g = GetGameData();
  MakeAnna();
  g.mDialogs = {Row(u"anna", u"hello", u"anna/more", u"-", 0, u"Hi"), Row(u"anna", u"more", u"END", u"-", 0, u"More")};
  g.mSpeechOpen = 1;
  g.mSpeechPartnerUid = 3;
  StartTalk(u"anna/hello");
  Settle();
  ASSERT_EQ(DrawnAt("menu_dialog", "anna.png").size(), 1u);
  // The reset does away with the persons, so the fixture's own pointers to them are cleared right
  // after it and must not be used again in this test.
  cSaveGameLoader::ResetWorld();
  mHero = nullptr;
  mAnna = nullptr;
  GetStory().SetFlag("menu_render");
  Settle();
  EXPECT_TRUE(DrawnAt("menu_dialog", "anna.png").empty());
  EXPECT_TRUE(BoxShows(u"Hi"));
  ClickContinue();
  Settle();
  ClickContinue();
  Settle();
  EXPECT_FALSE(g.mDialogOpen);
  // The answer choice has nobody to answer: it closes.
  EXPECT_FALSE(g.mSpeechOpen);
}

// ---- the answer choice --------------------------------------------------------------------------

class AnswerChoiceTest : public ConversationTest {
 protected:
  // The base fixture comes first, since Anna and the rows build on what it sets up. The exam topic
  // runs over two lines, the second setting exam_told; the book topic is a single line.
  void SetUp() override {
    ConversationTest::SetUp();
    MakeAnna();
    GetGameData().mDialogs = {Row(u"anna", u"exam", u"anna/exam_more", u"-", 0, u"Exam on Friday"),
                              Row(u"anna", u"exam_more", u"END", u"exam_told", 0, u"Read the book"),
                              Row(u"anna", u"book", u"END", u"-", 0, u"Bookshop")};
  }
  // What the openers do.
  void OpenChoice() {
    cGameData& g = GetGameData();
    g.mSpeechPartnerUid = 3;
    g.mTalkPartner = mAnna;
    g.mSpeechOpen = 1;
  }
  // The list frame is taken as 320 wide and centred on a screen of 1024, which puts its left edge
  // at 352.
  int ListX() const { return (1024 - 320) / 2; }
  // Clicks row i of the list.
  void ClickRow(int i) { ClickAt(ListX() + 25, kBoxY + 20 + 25 * i + 10); }
};

TEST_F(AnswerChoiceTest, TopicsComeFromThePersonsScriptAndGoodbyeIsLast) {
  OpenChoice();
  Settle();
  // The renderer records each row's text twice, so three answers give six entries.
  EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"- The exam", u"- The exam", u"- The book", u"- The book",
                                                     u"- Goodbye", u"- Goodbye"}));
  ASSERT_EQ(Choice().mAnswers.size(), 3u);
  EXPECT_EQ(Choice().mAnswers[0].mId, 1);
  EXPECT_EQ(Choice().mAnswers[2].mId, Scene::MenuSpeech::kGoodbye);
  // Both faces: the hero left, the partner right of the frame.
  EXPECT_EQ(DrawnAt("menu_dialog", "hero.png"), (Points{{ListX() - 90, kBoxY + 5}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "anna.png"), (Points{{ListX() + 210, kBoxY + 5}}));
  // Texts narrower than 180 pixels: no middle column of the frame.
  EXPECT_TRUE(Drawn("menu_dialog", "question_top4_2.png").empty());
  EXPECT_EQ(DrawnAt("menu_dialog", "question_top4_3.png"), (Points{{ListX() + 100, kBoxY}}));
}

TEST_F(AnswerChoiceTest, TheFrameGrowsAColumnForEveryHundredPixelsOfText) {
  struct Case {
    std::u16string text;
    size_t middles;
  };
  // The prefix adds two characters: 23 letters make 25 * 7 = 175 pixels and need no middle column,
  // 38 make 280 and need two, 53 make 385 and need three.
  cGameData& g = GetGameData();
  // The fake font is 7 pixels a character; "- " comes before the text.
  for (const Case& c : {Case{std::u16string(23, u'x'), 0}, Case{std::u16string(38, u'x'), 2},
                        Case{std::u16string(53, u'x'), 3}}) {
    g.mSpeechWords[0].mText = c.text;
    OpenChoice();
    Settle();
    EXPECT_EQ(Drawn("menu_dialog", "question_top4_2.png").size(), c.middles) << c.text.size();
    g.mSpeechOpen = 0;
    Settle();
  }
}

TEST_F(AnswerChoiceTest, ATopicPlaysTheScriptsAnswerAndTheChoiceComesBackAfterIt) {
  cGameData& g = GetGameData();
  OpenChoice();
  Settle();
  // The checks up to the partner's uid run before the next Settle, so the click itself must have
  // brought the script's answer, opened the box and done the counting.
  ClickRow(0);  // the exam
  EXPECT_TRUE(g.mDialogOpen);
  EXPECT_EQ(g.mSpeechDirectory, "anna/exam");
  EXPECT_EQ(mAnna->GetAscType(), 1);
  EXPECT_TRUE(GetStory().FlagPresent("anna_talk"));
  // Each side counts the topic against the other's uid: the hero under Anna's 3, Anna under the
  // hero's 130.
  EXPECT_EQ(mHero->CounterLastSpeech(3, "exam"), 1);
  EXPECT_EQ(mAnna->CounterLastSpeech(130, "exam"), 1);
  EXPECT_EQ(g.mConversationPartnerUid, 3);
  Settle();
  EXPECT_TRUE(BoxShows(u"Exam on Friday"));
  // The choice hides while the box is open.
  EXPECT_FALSE(BoxShows(u"- Goodbye"));
  ClickContinue();
  Settle();
  EXPECT_TRUE(BoxShows(u"Read the book"));
  ClickContinue();
  Settle();
  EXPECT_FALSE(g.mDialogOpen);
  EXPECT_TRUE(GetStory().FlagPresent("exam_told"));
  // An end mark of 0: the choice is back, rebuilt by the script.
  EXPECT_TRUE(BoxShows(u"- The exam"));
  EXPECT_TRUE(BoxShows(u"- Goodbye"));
}

TEST_F(AnswerChoiceTest, GoodbyeRemovesTheTalkFlagEscapeLeavesIt) {
  struct Case {
    const char* name;
    bool goodbye;
  };
  cGameData& g = GetGameData();
  for (const Case& c : {Case{"goodbye", true}, Case{"escape", false}}) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, because goodbye removes the flag and the escape case could then not
    // show that it is left alone.
    GetStory().SetFlag("anna_talk");
    g.MuteAudio(true);
    OpenChoice();
    Settle();
    if (c.goodbye) {
      ClickRow(2);
    } else {
      g.mEscapePressed = 1;
      Frame();
    }
    Settle();
    EXPECT_FALSE(g.mSpeechOpen);
    EXPECT_FALSE(g.IsPaused());
    EXPECT_EQ(GetStory().FlagPresent("anna_talk"), !c.goodbye);
    EXPECT_FALSE(BoxShows(u"- Goodbye"));
  }
}

TEST_F(AnswerChoiceTest, SpecialAnswersAndAScriptWithoutALink) {
  cGameData& g = GetGameData();
  // Id 253 opens the exchange instead of talking.
  g.mSpeechWords[1].mValues[0] = Scene::MenuSpeech::kExchange;
  OpenChoice();
  Settle();
  ClickRow(1);
  EXPECT_TRUE(g.mChangeOpen);
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_FALSE(GetStory().FlagPresent("anna asked"));
  g.mChangeOpen = 0;
  Settle();
  // Ids 22 and 55 offer the selected item and close the choice.
  g.mSpeechWords[1].mValues[0] = 22;
  // The hero must hold the item and have it selected, since the selected one is what gets offered;
  // its id then shows up in mGivenItem.
  mHero->GetInventory().AddItem(7, 1);
  mHero->GetInventory().SelectItem(7);
  OpenChoice();
  Settle();
  ClickRow(1);
  EXPECT_EQ(g.mGivenItem, 7);
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_TRUE(g.mDialogOpen);
  g.mDialogOpen = 0;
  Settle();
  // A topic the script does not answer: a log line, the list stays.
  GetStory().SetFlag("offer silence");
  OpenChoice();
  Settle();
  ASSERT_EQ(Choice().mAnswers.size(), 4u);
  const int before = mLog.Count("not speech from script!!!!!");
  ClickRow(2);
  Settle();
  EXPECT_EQ(mLog.Count("not speech from script!!!!!"), before + 1);
  EXPECT_TRUE(g.mSpeechOpen);
  EXPECT_FALSE(g.mDialogOpen);
}

TEST_F(AnswerChoiceTest, APartnerOfProfessionRShowsNoFaceAndAHeroPartnerClosesTheChoice) {
  cGameData& g = GetGameData();
  mAnna->mProfession = "r";
  OpenChoice();
  Settle();
  EXPECT_TRUE(DrawnAt("menu_dialog", "anna.png").empty());
  EXPECT_EQ(DrawnAt("menu_dialog", "hero.png").size(), 1u);
  // Making the hero the partner closes the choice without a click. The talk flag stays, unlike
  // after goodbye.
  g.mTalkPartner = mHero;
  GetStory().SetFlag("hero_talk");
  Frame();
  Settle();
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_TRUE(GetStory().FlagPresent("hero_talk"));
}

}  // namespace
