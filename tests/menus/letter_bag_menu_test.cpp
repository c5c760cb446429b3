// The letter bag over the recording renderer: the hero's documents of each
// page in the list (dates in the language's order), the opened mail, cheque
// and ticket, the certificate of sender 79, the pockets with the tutorial
// steps, the row limit and a view whose document went away.
#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "character/character.h"
#include "devices_fixture.h"
#include "gamedata/story.h"
#include "gui/menus/menu_post.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using devices_test::DevicesTest;

class LetterBagTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    GetGameClock().SetDate(9, 3, 1, 8, 5);
    GetGameClock().SetYear(2010);
  }
  void TearDown() override {
    GetConfig().mLanguage = mLanguage;
    DevicesTest::TearDown();
  }
  Scene::MenuPost& Bag() { return *static_cast<Scene::MenuPost*>(Menu(cMenuSet::kPost)); }
  void OpenBag(int page) {
    GetGameData().mPostOpen = 0;
    Settle();
    GetGameData().mPostMenuPage = page;
    Open(&cGameData::mPostOpen);
  }
  DocumentRecord& AddDocument(int kind, const std::u16string& first, int sender = 0) {
    DocumentRecord d;
    d.mKind = kind;
    d.mTitle = u"University";
    d.mLines[0] = first;
    d.mSenderUid = sender;
    d.mYear = 2010;
    d.mMonth = 3;
    d.mDay = 5;
    d.mHour = 14;
    d.mMinute = 7;
    mHero->mDocuments.push_back(d);
    return mHero->mDocuments.back();
  }
  // The list lies at (bag x + 75, bag y + 180).
  void ClickRow(int k) {
    auto [x, y] = TableRow(Bag().mX + 75, Bag().mY + 180, 5, k);
    ClickAt(x, y);
  }
  // Opens row k's document and waits until the view has placed itself (the
  // bag places itself by the size of what it showed in the frame before).
  void OpenRow(int k) {
    Frame();
    ClickRow(k);
    Frame();
    Frame();
  }
  std::u16string mLanguage = GetConfig().mLanguage;
};

TEST_F(LetterBagTest, TheWelcomeMailOpensFromTheMailsPage) {
  GetGameData().mSmsTexts = {{u"p", 85, {}, u"-", u"Welcome#Your timetable"}};
  mHero->SendMail(1, 85, 0);
  ASSERT_TRUE(mHero->mNewMail);
  OpenBag(1);
  EXPECT_FALSE(mHero->mNewMail);  // seen
  EXPECT_EQ(Bag().RowCount(), 1);
  EXPECT_TRUE(TextShown(Gui(76)));
  // The row: date and time, the sender, the text with its first "#" as a blank.
  EXPECT_EQ(Bag().Table().GetCell(1, 0), u"01/09/2010 08:05");
  EXPECT_TRUE(TextShown(Gui(87)));
  EXPECT_TRUE(TextShown(u"Welcome Your timetable"));

  ClickRow(0);
  Frame();
  ASSERT_TRUE(Bag().DocumentOpen());
  EXPECT_EQ(Drawn("menu_post", "blatt_info").size(), 1u);
  EXPECT_TRUE(Drawn("menu_post", "menu_letterbag.tga").empty());
  // The opened mail breaks its lines at "#"; each line with its shadow.
  EXPECT_EQ(TextCount(u"Welcome"), 2);
  EXPECT_EQ(TextCount(u"Your timetable"), 2);
  // The welcome mail carries no certificate.
  EXPECT_FALSE(mHero->HasCertificat(7));

  // OK closes the view; the bag shows its list with no row chosen.
  Frame();
  const int x = Bag().mX, y = Bag().mY;
  ClickAt(x + 262 + 20, y + 410 + 20);
  Frame();
  EXPECT_FALSE(Bag().DocumentOpen());
  EXPECT_EQ(Bag().Table().GetSelectedRow(), -1);
  EXPECT_EQ(Drawn("menu_post", "menu_letterbag.tga").size(), 1u);
}

struct DateCase {
  const char16_t* language;
  bool withTime;
  const char16_t* date;
};

TEST_F(LetterBagTest, DatesPutTheMonthFirstOnlyInAmericanEnglish) {
  for (const DateCase& c : std::vector<DateCase>{{u"usa", true, u"03/05/2010 14:07"},
                                                 {u"eng", true, u"05/03/2010 14:07"},
                                                 {u"ger", true, u"05/03/2010 14:07"},
                                                 {u"usa", false, u"03/05/2010"},
                                                 {u"eng", false, u"05/03/2010"}}) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.date));
    GetConfig().mLanguage = c.language;
    mHero->mDocuments.clear();
    DocumentRecord& d = AddDocument(c.withTime ? kDocumentMail : kDocumentTicket, u"From");
    d.mLines[1] = u"To";
    EXPECT_EQ(Scene::MenuPost::ListDate(d, c.withTime), c.date);
    OpenBag(c.withTime ? 1 : 2);
    EXPECT_EQ(Bag().Table().GetCell(1, 0), c.date);
    if (!c.withTime) EXPECT_TRUE(TextShown(u"From - To"));
  }
}

TEST_F(LetterBagTest, EachPageListsItsKindAndPocketsSwitchPagesThroughTheTutorial) {
  AddDocument(kDocumentCheque, u"Student discount").mAmount = 15;
  AddDocument(kDocumentMail, u"Welcome");
  AddDocument(kDocumentInvoice, u"Never listed");
  AddDocument(kDocumentMail, u"Second mail");
  Story& story = GetStory();
  story.SetFlag("tutor_post_1check");
  story.SetFlag("pay rechnung");
  OpenBag(1);
  EXPECT_EQ(Bag().RowCount(), 2);
  EXPECT_TRUE(TextShown(u"Second mail"));
  EXPECT_FALSE(TextShown(u"Never listed"));
  // Pointing at a pocket shows its picture over the bag.
  MoveTo(Bag().mX + 57 + 30, Bag().mY + 37 + 30);
  Frame();
  EXPECT_EQ(Drawn("menu_post", "check_over.tga").size(), 1u);
  ClickAt(Bag().mX + 57 + 30, Bag().mY + 37 + 30);
  Frame();
  EXPECT_EQ(GetGameData().mPostMenuPage, 0);
  EXPECT_EQ(Bag().RowCount(), 1);
  EXPECT_TRUE(TextShown(u"Student discount"));
  EXPECT_TRUE(story.FlagPresent("tutor_post_1ticket"));
  EXPECT_FALSE(story.FlagPresent("tutor_post_1check"));
  // The ticket pocket: no tickets yet.
  ClickAt(Bag().mX + 440 + 30, Bag().mY + 20 + 30);
  Frame();
  EXPECT_EQ(GetGameData().mPostMenuPage, 2);
  EXPECT_EQ(Bag().RowCount(), 0);
  EXPECT_TRUE(TextShown(Gui(208)));
  EXPECT_TRUE(story.FlagPresent("tutor_post_1exit"));
  EXPECT_TRUE(story.FlagPresent("tutor_post_1exitbutton"));
  // The tutorial's exit button closes the bag and moves the tutorial on.
  EXPECT_TRUE(TextShown(Gui(80)));
  ClickAt(Bag().mX + 254 + 50, Bag().mY + 425 + 10);
  EXPECT_EQ(GetGameData().mPostOpen, 0);
  EXPECT_FALSE(story.FlagPresent("pay rechnung"));
  EXPECT_FALSE(story.FlagPresent("tutor_post_1exitbutton"));
  EXPECT_TRUE(story.FlagPresent("tutor_help_1"));

  // Outside the tutorial Escape leaves the bag to the icon bar's close.
  story.RemoveFlag("tutor_post_1exit");
  OpenBag(1);
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(GetGameData().mPostOpen, 1);
}

TEST_F(LetterBagTest, AMailFromSender79HandsOutCertificate7Once) {
  AddDocument(kDocumentMail, u"You passed", 79);
  OpenBag(1);
  for (int round = 0; round < 2; ++round) {
    OpenRow(0);
    ASSERT_TRUE(Bag().DocumentOpen());
    ClickAt(Bag().mX + 262 + 20, Bag().mY + 410 + 20);
    Frame();
    ASSERT_FALSE(Bag().DocumentOpen());
  }
  int sevens = 0;
  for (const CertificateRecord& c : mHero->mCertificates) sevens += c.mId == 7 ? 1 : 0;
  EXPECT_EQ(sevens, 1);
}

TEST_F(LetterBagTest, TheListStopsAt500RowsWithOneErrorLine) {
  struct LimitCase {
    int mails;
    int rows;
    int errors;
  };
  for (const LimitCase& c : std::vector<LimitCase>{{500, 500, 0}, {502, 500, 1}}) {
    SCOPED_TRACE(c.mails);
    mHero->mDocuments.clear();
    for (int i = 0; i < c.mails; ++i) AddDocument(kDocumentMail, txt::FormatW(u"mail %d", i));
    // The log writes ">" as "&gt;".
    const int before = mLog.Count(".... mails &gt; 500 !!");
    OpenBag(1);
    EXPECT_EQ(Bag().RowCount(), c.rows);
    EXPECT_EQ(mLog.Count(".... mails &gt; 500 !!") - before, c.errors);
  }
}

TEST_F(LetterBagTest, ANewLetterRebuildsTheListAndAViewWhoseDocumentWentAwayCloses) {
  AddDocument(kDocumentMail, u"First");
  OpenBag(1);
  ASSERT_EQ(Bag().RowCount(), 1);
  GetGameData().mSmsTexts = {{u"p", 12, {}, u"-", u"Arrived while open"}};
  mHero->SendMail(1, 12, 0);
  Frame();
  Frame();
  EXPECT_EQ(Bag().RowCount(), 2);
  EXPECT_TRUE(TextShown(u"Arrived while open"));

  ClickRow(1);
  Frame();
  ASSERT_TRUE(Bag().DocumentOpen());
  mHero->mDocuments.clear();  // a script took the mails away
  Frame();
  EXPECT_FALSE(Bag().DocumentOpen());
  Frame();
  Frame();
  EXPECT_EQ(Bag().RowCount(), 2);  // the list is not rebuilt by itself...
  GetGameData().mPostOpen = 0;
  Settle();
  OpenBag(1);
  EXPECT_EQ(Bag().RowCount(), 0);  // ...but on the next opening
  EXPECT_TRUE(TextShown(Gui(203)));
}

TEST_F(LetterBagTest, TheChequeShowsItsPurposeCutToFitWithTheWholeTextAsTooltip) {
  // 7 pixels a character: 36 characters and "..." fit 290 pixels.
  const std::u16string longPurpose(60, u'p');
  struct ChequeCase {
    std::u16string purpose;
    std::u16string shown;
    bool tooltip;
  };
  for (const ChequeCase& c : std::vector<ChequeCase>{{u"Discount", u"Discount", false},
                                                     {longPurpose, longPurpose.substr(0, 36) + u"...", true}}) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.purpose));
    mHero->mDocuments.clear();
    AddDocument(kDocumentCheque, c.purpose).mAmount = 15;
    OpenBag(0);
    OpenRow(0);
    ASSERT_TRUE(Bag().DocumentOpen());
    EXPECT_EQ(Drawn("menu_post", "check").size(), 1u);
    EXPECT_TRUE(TextShown(u"15"));
    EXPECT_TRUE(TextShown(u"05/03/2010"));
    EXPECT_TRUE(TextShown(mHero->mDisplayName));
    MoveTo(Bag().mX + 40, Bag().mY + 110);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(TextCount(c.shown), 2);
    EXPECT_EQ(Bag().mTooltipPending != 0, c.tooltip);
    if (c.tooltip) EXPECT_EQ(Bag().mTooltipText, c.purpose);
    ClickAt(Bag().mX + 430 + 20, Bag().mY + 200 + 20);
    Frame();
    EXPECT_FALSE(Bag().DocumentOpen());
  }
}

}  // namespace

namespace {

TEST_F(LetterBagTest, TheFirstLetterBringsTheMailIconToTheIconBar) {
  GetStory().SetFlag("tutorial");
  Frame();
  EXPECT_EQ(GetGameData().mMailIconOn, 0);
  EXPECT_TRUE(Drawn("menu_submenu", "mail_off.png").empty());
  GetGameData().mSmsTexts = {{u"p", 85, {}, u"-", u"Welcome"}};
  mHero->SendMail(0, 85, 0);
  Frame();
  EXPECT_EQ(GetGameData().mMailIconOn, 1);
  // Second in the bar, below the box; it opens the bag on the mails.
  EXPECT_EQ(DrawnAt("menu_submenu", "mail_off.png"), (std::vector<std::pair<int, int>>{{5, 180}}));
  ClickAt(20, 200);
  EXPECT_EQ(GetGameData().mPostOpen, 1);
  EXPECT_EQ(GetGameData().mPostMenuPage, 1);
  // The icon stays when the letters are gone.
  mHero->mDocuments.clear();
  Frame();
  EXPECT_EQ(GetGameData().mMailIconOn, 1);
}

}  // namespace

namespace {

TEST_F(LetterBagTest, ATicketOpensWithItsRouteAndTheHerosName) {
  DocumentRecord& ticket = AddDocument(kDocumentTicket, u"From: home");
  ticket.mLines[1] = u"To: abroad";
  ticket.mLines[2] = u"Gate 7";
  OpenBag(2);
  ASSERT_EQ(Bag().RowCount(), 1);
  OpenRow(0);
  ASSERT_TRUE(Bag().DocumentOpen());
  EXPECT_EQ(DrawnAt("menu_post", "sky_ticket"), (std::vector<std::pair<int, int>>{{Bag().mX, Bag().mY}}));
  const std::vector<std::u16string> texts = {u"From: home", u"To: abroad", u"Gate 7", mHero->mDisplayName};
  for (const std::u16string& text : texts) EXPECT_EQ(TextCount(text), 1) << txt::Utf16ToUtf8(text);
  ClickAt(Bag().mX + 530 + 20, Bag().mY + 240 + 20);
  EXPECT_FALSE(Bag().DocumentOpen());
}

}  // namespace
