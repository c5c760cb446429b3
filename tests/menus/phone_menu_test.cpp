// The phone (messages, contacts, the two GPS maps) and the world map, driven
// through the menu set frame by frame over the recording renderer: what each
// tab shows, which district lies under the pointer, and where a click sends
// the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/menu_map.h"
#include "gui/menus/menu_sms.h"
#include "hud_fixture.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

namespace {

using S = cMenuSet::Slot;
using Points = std::vector<std::pair<int, int>>;

// Clears the whole row first, so a shorter text leaves no tail of the former one. The copy adds no
// terminator of its own: the zeros left behind it end the text, so a text has to be shorter than
// the row.
void SetGuiText(int n, const std::u16string& text) {
  std::memset(gGuiText[n], 0, sizeof gGuiText[n]);
  std::copy(text.begin(), text.end(), gGuiText[n]);
}
// The filler that SetUp puts into each interface text: "gui 66" on the screen proves that text
// number 66 was drawn there, whatever its real wording.
std::u16string Gui(int n) { return txt::FormatW(u"gui %d", n); }

struct Picture {
  const char* name;
  int w, h;
};

// At 1024 x 768 the phone (580 x 600) stands at (222, 104); the GPS map's
// corner lies at (395, 354).
constexpr int kX = 222, kY = 104;
constexpr int kMapLeft = kX + 173, kMapTop = kY + 250;
// The world map (600 x 450) at (212, 159).
constexpr int kWorldX = 212, kWorldY = 159;

// Fixture for the phone and the world map. Nearly all the state under test lives in global objects
// (game data, story flags, texts, registry), so a test sets it directly, runs frames and reads
// back the recorded draws.
class PhoneTest : public hud_test::HudTest {
 protected:
  // The sheets have to be on disk before the symbols page is loaded from them, and the base
  // fixture has to be up before either, as it provides the directory they are written to.
  void SetUp() override {
    HudTest::SetUp();
    for (int n = 0; n < kGuiTextCount; ++n) SetGuiText(n, Gui(n));
    WriteSheets();
    GetGuiSymbols().GetPage().Load(u"data/gui/symbols");
    cGameData& g = GetGameData();
    // Each entry is scene number, name and place relative to the map's corner. The place (0, 0)
    // stands for "no place". 151 and 202 lie outside the home region although they have places, so
    // a test can tell the two reasons for a missing point apart. The order matters: one world map
    // test renames entry 2, the cafe.
    g.mSceneNames = {{101, u"Courtyard", {60, 90}},  {102, u"Hall", {140, 30}}, {103, u"Cafe", {160, 150}},
                     {158, u"Airport", {205, 95}},    {151, u"Hidden", {20, 20}}, {202, u"Abroad", {30, 30}},
                     {104, u"Nowhere", {0, 0}}};
    g.mSmsTexts.clear();
    g.mSmsList.clear();
    // Mode 1 shows the map with districts and scene points on the GPS tab; mode 0 shows the map of
    // regions.
    g.mPhoneMode = 1;
    // The casts are unchecked, so the slot has to match the class. The menus belong to the menu
    // set; the fixture only borrows them.
    mPhone = static_cast<Scene::MenuSMS*>(Menu(S::kSMS));
    mMap = static_cast<Scene::MenuMap*>(Menu(S::kMap));
  }
  // The game data, texts and symbols outlive the fixture, so whatever a test may have changed is
  // put back here; otherwise an open tab or a pending jump would leak into the next test. The base
  // goes down last.
  void TearDown() override {
    for (int n = 0; n < kGuiTextCount; ++n) SetGuiText(n, u"");
    cGameData& g = GetGameData();
    g.mSceneNames.clear();
    g.mSmsTexts.clear();
    g.mSmsList.clear();
    g.mSmsPage = 0;
    g.mPhoneMode = 0;
    g.mJumpRequested = 0;
    g.mTeleported = 0;
    g.mSmsTargetScene = 0;
    g.mOtherHero = nullptr;
    g.mOtherHeroActive = 0;
    g.mRequestedScene = g.mNextScene = g.mOriginScene = g.mLastScene = 0;
    GetGuiSymbols().Release();
    HudTest::TearDown();
  }

  // Gives every picture a page of its own whose content is a unique text such as "IMG 1024 1024
  // menu_map/map.png". The recording renderer finds draws by that content, which is how Pic can
  // tell one picture from another.
  void WriteSheets() {
    const std::vector<std::pair<std::string, std::vector<Picture>>> sheets = {
        {"menu_sms",
         {{"menu_communicator_01.png", 580, 600}, {"menu_communicator_button_01.png", 80, 40},
          {"menu_communicator_button_02.png", 80, 40}, {"menu_communicator_button_03.png", 80, 40},
          {"menu_communicator_button_04.png", 80, 40}, {"menu_communicator_felder1.png", 400, 27},
          {"menu_communicator_felder1_over.png", 400, 27}, {"arrow_up.png", 60, 26}, {"arrow_up_over.png", 60, 26},
          {"arrow_down.png", 60, 26}, {"arrow_down_over.png", 60, 26}, {"gps.png", 240, 200},
          {"gps_map.png", 240, 200}, {"gps_rahmen.png", 244, 204}, {"gps_02.png", 240, 200},
          {"gps_point1.png", 11, 11}, {"gps_point2.png", 11, 11}, {"gps_point3.png", 11, 11},
          {"goldring.png", 80, 80}, {"goldring_over.png", 80, 80}, {"hero.png", 100, 100},
          {"anna.png", 100, 100}, {"boris.png", 100, 100}}},
        {"menu_map", {{"map.png", 600, 450}, {"maplabel.png", 20, 20}}},
        {"symbols", {{"part1.png", 31, 28}, {"part2.png", 31, 28}, {"part3.png", 31, 28}}},
    };
    for (const auto& [folder, pictures] : sheets) {
      std::vector<sheet_test::SheetImage> images;
      const int pages = int(pictures.size());
      // The symbols sheet has its own place beside the menu sheets, the same path that SetUp
      // loads.
      const std::string rel = folder == "symbols" ? "data/gui/symbols" : "data/gui/interface/menu/" + folder;
      for (int i = 0; i < pages; ++i) {
        const Picture& p = pictures[size_t(i)];
        images.push_back({p.name, "", p.w, p.h, {{i, 0, 0, p.w, p.h, 0, 0}}});
        char page[32];
        // Page numbers get a leading zero once a sheet has more than ten pages: the 23 phone
        // pictures run from page00.png to page22.png, the two of the world map are page0.png and
        // page1.png.
        std::snprintf(page, sizeof page, "page%0*d.png", pages > 10 ? 2 : 1, i);
        const std::string content = "IMG 1024 1024 " + folder + "/" + p.name;
        sheet_test::WriteBytes(mDir.Path() / rel / page, content);
        mContent[{folder, p.name}] = content;
      }
      sheet_test::WriteBytes(mDir.Path() / rel / "descriptor.xml",
                             sheet_test::Utf16Bytes(sheet_test::DescriptorXml(pages, images)));
    }
  }
  // A district grid with the courtyard (code 68) in (20, 60)-(109, 129) and a
  // code that names no district at (200, 180); `size` cuts the file short.
  void WriteGps(size_t size = 240 * 200) {
    // One byte per map pixel, row after row, so (x, y) lies at y * 240 + x. Zero means no
    // district.
    std::string grid(240 * 200, '\0');
    for (int y = 60; y < 130; ++y)
      for (int x = 20; x < 110; ++x) grid[size_t(y * 240 + x)] = char(68);
    grid[size_t(180 * 240 + 200)] = char(77);
    // The very last byte of a full file, there to prove that the bounds check does not cut off the
    // final cell.
    grid[size_t(199 * 240 + 239)] = char(68);
    // With 240 * 70 the rows 0 to 69 remain, so the courtyard ends there instead of at row 129.
    grid.resize(size);
    sheet_test::WriteBytes(mDir.Path() / "data/gui/interface/menu/menu_sms/gps.dat", grid);
    mPhone->LoadGpsData();
  }

  // A picture that WriteSheets did not write gives an empty list, the same answer as "not drawn".
  // A check for absence therefore needs the exact sheet and file name.
  std::vector<fake::Draw> Pic(const std::string& sheet, const std::string& picture) const {
    const auto it = mContent.find({sheet, picture});
    return it == mContent.end() ? std::vector<fake::Draw>{} : mEngine.mRenderer.TextureDraws(it->second);
  }
  // Top left corners in drawing order, so comparing with a Points list checks the order of the
  // draws as well as their places.
  Points PicAt(const std::string& sheet, const std::string& picture) const {
    Points out;
    for (const fake::Draw& d : Pic(sheet, picture)) out.emplace_back(int(d.dest.left), int(d.dest.top));
    return out;
  }
  // Texts drawn in the last frame at (x, y).
  std::vector<std::u16string> TextsAt(int x, int y) const {
    std::vector<std::u16string> out;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
      if (d.x == x && d.y == y) out.push_back(d.text);
    return out;
  }

  // Sets the tab before the open flag, so the first frame already builds the right one. It leaves
  // mListsBuilt alone: a test that changes people or messages after the phone was shown has to
  // reset that itself.
  void OpenPhone(int tab) {
    GetGameData().mSmsPage = tab;
    GetGameData().mSmsOpen = 1;
    Settle();
  }
  void OpenWorldMap() {
    GetGameData().mMapOpen = 1;
    Settle();
  }
  // A scene counts as known once the story holds this flag, so the wording has to match what the
  // menus look up.
  void Know(int scene) { GetStory().SetFlag("second time on level " + std::to_string(scene)); }
  // The model also picks the portrait ("anna" gives anna.png) and serves as the shown name until
  // SetDisplayName is called. The reference ends with the registry's DeleteAll.
  Character& Person(int uid, const std::string& model, int scene) {
    Character& p = MakePerson(uid, model, "f");
    p.mScene = scene;
    return p;
  }
  void AddMessage(int kind, int sender, int number, const std::u16string& text = u"",
                  const std::u16string& senderName = u"") {
    // Kind 1 is a message to the hero, 2 one he wrote himself, 0 is never listed. A text given
    // here wins over the vocabulary row of that number; the sender's name is needed when no person
    // with the uid exists. MakeHero has to run first.
    SmsRecord r;
    r.mIncoming = kind;
    r.mPartnerUid = sender;
    r.mPartnerName = senderName;
    r.mMessageId = number;
    r.mText = text;
    mHero->mSmsList.push_back(r);
  }
  // A task message: its row in the SMS list with a place in `scene`.
  void ListTask(int number, int scene, bool received) {
    SmsListRecord r;
    r.mId = number;
    r.mScene = scene;
    // This mark decides which vocabulary row a task shows, its colour and whether PurgeMessages
    // drops the message.
    r.mReceived = received ? 1 : 0;
    GetGameData().mSmsList.push_back(r);
  }

  Scene::MenuSMS* mPhone = nullptr;
  Scene::MenuMap* mMap = nullptr;
  // Filled by WriteSheets: (sheet folder, picture name) to the page content by which the
  // renderer's draws are looked up.
  std::map<std::pair<std::string, std::string>, std::string> mContent;
};

// ---- frame, tabs and closing ------------------------------------------------------------------

TEST_F(PhoneTest, TheButtonsSwitchTabsShowTheirStatusLineAndTheFourthCloses) {
  MakeHero();
  struct Case {
    int button;
    int status;
    int tab;
    std::u16string title;
  };
  // Status line and tab title are separate texts for buttons 0 and 2 but the same one, 66, for
  // button 1. Starting on tab 2, the clicks go 2, 0, 1, 2, so each of them really changes the tab.
  const Case cases[] = {{0, 69, 0, Gui(64)}, {1, 66, 1, Gui(66)}, {2, 180, 2, Gui(68)}};
  OpenPhone(2);
  EXPECT_EQ(PicAt("menu_sms", "menu_communicator_01.png"), (Points{{kX, kY}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const int bx = kX + std::array<int, 4>{203, 293, 382, 472}[size_t(c.button)];
    MoveTo(bx + 10, kY + 91 + 10);
    Frame();
    // Only the hovered button shows its picture, and the status line its text.
    EXPECT_EQ(PicAt("menu_sms", "menu_communicator_button_0" + std::to_string(c.button + 1) + ".png"),
              (Points{{bx, kY + 91}}));
    // The status text is centred on x = 592 at 7 pixels a character: "gui 69" is 42 wide and
    // starts at 571, "gui 180" is 49 wide and starts at 568.
    EXPECT_EQ(TextsAt(kX + 200 + 170 - 7 * int(Gui(c.status).size()) / 2, kY + 60),
              std::vector<std::u16string>{Gui(c.status)});
    ClickAt(bx + 10, kY + 91 + 10);
    EXPECT_EQ(GetGameData().mSmsPage, c.tab);
    // Off the button, so that its status line is gone. For button 1 that line has the same words
    // as the tab's title and would satisfy the check below by itself.
    MoveTo(0, 0);
    Frame();  // the lists of a tab are built on its first frame
    Frame();
    EXPECT_TRUE(TextShown(c.title));
  }
  // Both values are set to the opposite of what closing must leave, so the checks fail if the
  // close button does not write them.
  GetGameData().mSubmenuOpen = 0;
  GetGameData().mTextEntryActive = 1;
  ClickAt(kX + 472 + 10, kY + 91 + 10);
  EXPECT_EQ(GetGameData().mSmsOpen, 0);
  EXPECT_EQ(GetGameData().mSubmenuOpen, 1);
  EXPECT_EQ(GetGameData().mTextEntryActive, 0);
  // Closed, it draws nothing at once, with no fade.
  Frame();
  EXPECT_TRUE(PicAt("menu_sms", "menu_communicator_01.png").empty());
}

// Closing by Escape leaves mSmsPage as it was. The second opening therefore sets only the open
// flag and does not go through OpenPhone, which would choose a tab.
TEST_F(PhoneTest, EscapeClosesAndTheTabSurvivesForTheNextOpening) {
  MakeHero();
  OpenPhone(1);
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(GetGameData().mSmsOpen, 0);
  EXPECT_EQ(GetGameData().mSubmenuOpen, 1);
  // The M key only toggles the open flag: the phone opens on the tab last chosen.
  GetGameData().mSmsOpen = 1;
  Settle();
  EXPECT_TRUE(TextShown(Gui(66)));
}

// The region follows the scene's hundreds, tested at the borders: 1xx gives 2, 2xx 5, 3xx 3, 4xx
// 0, 6xx 4 and 7xx 1. Scene 0 counts as home (2), while 5xx and the single scene 151 belong to no
// region (-1).
TEST_F(PhoneTest, RegionsOfScenes) {
  const std::pair<int, int> cases[] = {{101, 2}, {199, 2}, {151, -1}, {0, 2},   {200, 5}, {299, 5}, {300, 3},
                                       {402, 0}, {499, 0}, {500, -1}, {599, -1}, {600, 4}, {699, 4}, {700, 1}};
  for (auto [scene, region] : cases) EXPECT_EQ(Scene::MenuSMS::GetRegionOfScene(scene), region) << scene;
}

TEST_F(PhoneTest, ShortenToWidthCutsOneCharacterAtATime) {
  struct Case {
    std::u16string text;
    int width;
    std::u16string expected;
  };
  // 56 characters are 392 pixels wide, less than 400, yet the text is cut, because 10 more pixels
  // have to stay free. With 52 letters and the dots it is 55 * 7 + 10 = 395, which fits; 53
  // letters would make 402. The case of 600 letters shows a second limit: 511 characters at most,
  // without dots.
  const std::u16string fifty6(56, u'a');
  const Case cases[] = {
      {u"0123456789", 20, u"0123456789"},    // ten characters are never cut, however wide
      {u"0123456789A", 50, u"01..."},        // 5 x 7 + 10 < 50
      {u"0123456789A", 200, u"0123456789A"}, // fits
      {fifty6, 400, std::u16string(52, u'a') + u"..."},
      {u"0123456789AB", 5, u"0..."},         // one character left: the last candidate
      {std::u16string(600, u'b'), 100000, std::u16string(511, u'b')},
  };
  for (const Case& c : cases) EXPECT_EQ(mPhone->ShortenToWidth(c.text, c.width), c.expected) << c.width;
}

// ---- messages ---------------------------------------------------------------------------------

TEST_F(PhoneTest, MessagesShowSenderAndTextFromTheirOwnTextOrTheVocabulary) {
  MakeHero();
  Person(3, "anna", 101);
  cGameData& g = GetGameData();
  // The number 25 has two rows on purpose: an open task reads the first, a received one the later.
  // Number 77, used below, has none and gives "message not found".
  g.mSmsTexts = {{u"s", 4, {}, u"-", u"Lunch today?"},
                 {u"s", 25, {}, u"-", u"Task text"},
                 {u"s", 25, {}, u"-", u"Task done text"},
                 {u"s", 40, {}, u"-", u"Forty"}};
  struct Case {
    int kind, sender, number;
    std::u16string ownText, row;
  };
  // The case that is not listed has to stay last, as the loops below compare one row less than
  // there are cases. Task 25 carries text 148 in place of the sender's name. Message 6 brings its
  // own text with a leading blank, hence the two blanks after the colon.
  const Case cases[] = {
      {1, 3, 6, u" Cafe", u"anna:  Cafe"},
      {1, 3, 4, u"", u"anna: Lunch today?"},
      {1, 3, 77, u"", u"anna: message not found"},
      {2, 3, 4, u"", u"hero: Lunch today?"},   // written by the hero
      {1, 3, 25, u"", Gui(148) + u": Task text"},
      {1, 3, 40, u"", u"anna: Forty"},         // 40 keeps the sender's name
      {0, 3, 4, u"", u""},                    // kind 0 is not listed
  };
  for (const Case& c : cases) AddMessage(c.kind, c.sender, c.number, c.ownText);
  ListTask(25, 102, false);
  ListTask(40, 103, true);
  OpenPhone(0);
  // With the pointer on a row that row would be drawn highlighted, with another plate and its text
  // one pixel further right and down, and the positions below would not match.
  MoveTo(0, 0);
  Frame();
  for (size_t i = 0; i + 1 < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Rows are 29 pixels apart: row 0 lies at y = 380, row 2 at 438.
    const int y = kY + 276 + 29 * int(i);
    EXPECT_EQ(TextsAt(kX + 98, y), std::vector<std::u16string>{cases[i].row});
    EXPECT_EQ(PicAt("menu_sms", "menu_communicator_felder1.png")[i], std::make_pair(kX + 88, y));
  }
  EXPECT_EQ(PicAt("menu_sms", "menu_communicator_felder1.png").size(), std::size(cases) - 1);
  // The received task (40) is drawn yellow, the open one (25) white.
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) {
    // This loop checks colours only where it meets the text. That both rows are drawn at all was
    // settled by the position checks above.
    if (d.text == u"anna: Forty") {
      EXPECT_EQ(d.color, 0xFFFFFF32u);
    }
    if (d.text == Gui(148) + u": Task text") {
      EXPECT_EQ(d.color, 0xFFFFFFFFu);
    }
  }
}

// Same number, two rows: the received mark alone moves the message from "Go there" to "Well done".
TEST_F(PhoneTest, AReceivedTaskReadsItsLaterRow) {
  MakeHero();
  Person(3, "anna", 101);
  GetGameData().mSmsTexts = {{u"s", 25, {}, u"-", u"Go there"}, {u"s", 25, {}, u"-", u"Well done"}};
  AddMessage(1, 3, 25);
  ListTask(25, 102, true);
  OpenPhone(0);
  Frame();
  EXPECT_TRUE(TextShown(Gui(148) + u": Well done"));
}

TEST_F(PhoneTest, AnEmptyListShowsOnlyTheNoMessagesText) {
  MakeHero();
  OpenPhone(0);
  EXPECT_EQ(TextsAt(kX + 98, kY + 276), std::vector<std::u16string>{Gui(203)});
  EXPECT_TRUE(PicAt("menu_sms", "menu_communicator_felder1.png").empty());
}

// The person is looked up by uid each time the list is built. When that fails, the name stored in
// the message itself stands in, so the row stays readable.
TEST_F(PhoneTest, AMessageFromAPersonWhoIsGoneKeepsItsNameAndWarns) {
  MakeHero();
  AddMessage(1, 99, 6, u" somewhere", u"Ghost");
  OpenPhone(0);
  EXPECT_TRUE(TextShown(u"Ghost:  somewhere"));
  EXPECT_GE(mLog.Count("no person with uid 99"), 1);
  // Hovering it shows no portrait and offers no travel.
  MoveTo(kX + 100, kY + 280);
  Frame();
  // The single row is under the pointer and so no longer has the plain plate.
  EXPECT_TRUE(PicAt("menu_sms", "menu_communicator_felder1.png").empty());
}

TEST_F(PhoneTest, HoveringATaskShowsPlaceAndStateAndAClickTeleportsThere) {
  MakeHero();
  Person(3, "anna", 101);
  // 57 characters, and with "gui 148: " before them 66, which is 462 pixels against a plate of
  // 400. That excess is what makes the tooltip appear.
  const std::u16string text = u"Meet me at the cafe after the lecture, and bring the book";
  GetGameData().mSmsTexts = {{u"s", 30, {}, u"-", text}};
  AddMessage(1, 3, 30);
  ListTask(30, 103, false);
  OpenPhone(0);
  MoveTo(kX + 100, kY + 280);
  Frame();
  // Pointing at the row is enough to set the target; the click further down only uses it.
  EXPECT_EQ(GetGameData().mSmsTargetScene, 103);
  EXPECT_EQ(TextsAt(kX + 99, kY + 277), std::vector<std::u16string>{Gui(148) + u": " + text});
  // Too wide for the row: after 1.2 s of pointing the tooltip holds the whole
  // text with the place and the state after '#' line breaks.
  mTime.Advance(1.3);
  Frame();
  EXPECT_EQ(mPhone->mTooltipPending, 1);
  // Three parts: the full row, text 151 with the name of the task's scene, and text 150 for a task
  // still open.
  EXPECT_EQ(mPhone->mTooltipText, Gui(148) + u": " + text + u"#" + Gui(151) + u"Cafe#" + Gui(150));
  // Without the teleporter the travel line stays empty.
  EXPECT_TRUE(TextsAt(kX + 108, kY + 472).empty());
  GetStory().SetFlag("teleporter");
  Frame();
  EXPECT_EQ(TextsAt(kX + 108, kY + 472), std::vector<std::u16string>{Gui(197)});
  // The trip also marks the task as received, although ListTask entered it as open; the last check
  // here relies on that.
  ClickAt(kX + 100, kY + 280);
  EXPECT_EQ(mHero->GetScene(), 103);
  EXPECT_EQ(GetGameData().mJumpRequested, 1);
  EXPECT_EQ(GetGameData().mSmsOpen, 0);
  EXPECT_TRUE(GetGameData().HasReceivedSms(30));
}

// Message 4 has no entry in the task list, so no scene is known for it. The teleporter flag is set
// to show that the missing place alone stops the trip, and that the click then leaves the phone
// open.
TEST_F(PhoneTest, AMessageWithoutARecordedPlaceOffersNoTrip) {
  MakeHero();
  Person(3, "anna", 101);
  GetStory().SetFlag("teleporter");
  GetGameData().mSmsTexts = {{u"s", 4, {}, u"-", u"Hi"}};
  AddMessage(1, 3, 4);
  OpenPhone(0);
  ClickAt(kX + 100, kY + 280);
  EXPECT_EQ(GetGameData().mJumpRequested, 0);
  EXPECT_EQ(mHero->GetScene(), 101);
  EXPECT_EQ(GetGameData().mSmsOpen, 1);
}

TEST_F(PhoneTest, PurgeRemovesFreeTextsAndReceivedTasksOnly) {
  MakeHero();
  // Number 6 is a free text and goes both times, 25 and 20 go as received tasks. 26 is still open,
  // 4 and 41 have no task entry, so these three stay, in their old order.
  for (int n : {6, 4, 25, 26, 6, 41, 20}) AddMessage(1, 3, n);
  ListTask(25, 102, true);
  ListTask(26, 102, false);
  ListTask(20, 102, true);
  mPhone->PurgeMessages();
  std::vector<int> left;
  for (const SmsRecord& r : mHero->mSmsList) left.push_back(r.mMessageId);
  EXPECT_EQ(left, (std::vector<int>{4, 26, 41}));
}

TEST_F(PhoneTest, TheIconBarPurgesAndRebuildsWhenItOpensThePhone) {
  MakeHero();
  AddMessage(1, 3, 6, u"old");
  // Pretends that the lists are up to date, so that the 0 expected at the end can only come from
  // the click on the icon.
  mPhone->mListsBuilt = 1;
  Frame();
  // The phone icon is on the icon bar; icons take clicks once "tutorial" is set.
  GetStory().SetFlag("tutorial");
  GetGameData().mPhoneIconOn = 1;
  Settle();
  // The click goes to where the icon was really drawn, so the test does not depend on which other
  // icons the bar shows.
  const auto handy = DrawnAt("menu_submenu", "handy_off.png");
  ASSERT_EQ(handy.size(), 1u);
  ClickAt(handy[0].first + 10, handy[0].second + 10);
  EXPECT_EQ(GetGameData().mSmsOpen, 1);
  EXPECT_EQ(GetGameData().mSmsPage, 0);
  EXPECT_EQ(mPhone->mListsBuilt, 0);
  EXPECT_TRUE(mHero->mSmsList.empty());
}

// ---- contacts ---------------------------------------------------------------------------------

class ContactsTest : public PhoneTest {
 protected:
  // Persons 3.. with names "p00", "p01", ... (sorted as made) in scene 101.
  void MakeContacts(int n) {
    // The two digits keep the order by name equal to the order of creation, as "p10" sorts after
    // "p09". Row r at scroll s is therefore contact s + r.
    for (int i = 0; i < n; ++i) {
      Character& p = Person(3 + i, "anna", 101);
      p.SetDisplayName(txt::FormatW(u"p%02d", i));
      mHero->mKnownNumbers.push_back(3 + i);
    }
  }
  // Collects the labels of the five row places from top to bottom. A free place adds nothing, so
  // the size tells how many rows are filled; the text for an empty list also stands in the first
  // place and counts as one.
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> out;
    for (int r = 0; r < 5; ++r)
      for (const std::u16string& t : TextsAt(kX + 98, kY + 276 + 29 * r)) out.push_back(t);
    return out;
  }
  // An arrow under the pointer is drawn with its other picture, so either of the two means that it
  // is there.
  bool UpShown() { return !Pic("menu_sms", "arrow_up.png").empty() || !Pic("menu_sms", "arrow_up_over.png").empty(); }
  bool DownShown() {
    return !Pic("menu_sms", "arrow_down.png").empty() || !Pic("menu_sms", "arrow_down_over.png").empty();
  }
};

// The hero knows them in the order Zoe, Boris, Mia, so the expected rows can only come from
// sorting. A scene without a name leaves the part after the slash empty but keeps the contact.
TEST_F(ContactsTest, ContactsAreSortedByLabelWithTheirScene) {
  MakeHero();
  Person(3, "anna", 103).SetDisplayName(u"Zoe");
  Person(4, "boris", 102).SetDisplayName(u"Boris");
  Person(5, "anna", 555).SetDisplayName(u"Mia");  // a scene without a name
  mHero->mKnownNumbers = {3, 4, 5};
  OpenPhone(1);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Boris / Hall", u"Mia / ", u"Zoe / Cafe"}));
}

TEST_F(ContactsTest, AnUnknownUidIsLeftOutWithAWarning) {
  MakeHero();
  Person(3, "anna", 101).SetDisplayName(u"Anna");
  mHero->mKnownNumbers = {42, 3};
  OpenPhone(1);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Anna / Courtyard"}));
  // Exactly one warning, although several frames were drawn: the list is built once and then kept,
  // not made anew in each frame.
  EXPECT_EQ(mLog.Count("MenuSMS::BuildContactList: no person with uid 42"), 1);
}

TEST_F(ContactsTest, TheArrowsPageByFiveRows) {
  struct Case {
    int contacts;
    std::vector<int> scrolls;  // after each click on the down arrow
  };
  // Seven contacts fill a page of five and one of two, so one click leads to 5. Twelve need two
  // clicks, to 5 and 10, and the last page holds two. Zero and five fit without arrows.
  const Case cases[] = {{0, {}}, {5, {}}, {7, {5}}, {12, {5, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contacts);
    // The cases share one test, and each uses the uids from 3 on again. The old persons have to go
    // first, and with them the old hero, so MakeHero has to follow at once.
    GetCharacterRegistry().DeleteAll();
    MakeHero();
    MakeContacts(c.contacts);
    // The phone would otherwise go on showing the list of the case before.
    mPhone->mListsBuilt = 0;
    OpenPhone(1);
    MoveTo(0, 0);
    Frame();
    EXPECT_FALSE(UpShown());
    if (c.contacts == 0) {
      EXPECT_EQ(Rows(), std::vector<std::u16string>{Gui(204)});
    }
    for (int scroll : c.scrolls) {
      EXPECT_TRUE(DownShown());
      ClickAt(kX + 200, kY + 425);
      EXPECT_EQ(mPhone->mContactScroll, scroll);
      MoveTo(0, 0);
      Frame();
      EXPECT_TRUE(UpShown());
      EXPECT_EQ(Rows().front(), txt::FormatW(u"p%02d / Courtyard", scroll));
      EXPECT_EQ(int(Rows().size()), std::min(5, c.contacts - scroll));
    }
    EXPECT_FALSE(DownShown());
    // Up goes back five rows at a time, to 0 at the least.
    while (mPhone->mContactScroll > 0) {
      const int before = mPhone->mContactScroll;
      ClickAt(kX + 200, kY + 250);
      EXPECT_EQ(mPhone->mContactScroll, std::max(before - 5, 0));
    }
  }
}

// The wheel moves one row and stops when the last row is in sight: with seven contacts at 7 - 5 =
// 2. The down arrow jumps by whole pages instead and reaches 5 with the same list.
TEST_F(ContactsTest, TheWheelScrollsOnlyOverARow) {
  MakeHero();
  MakeContacts(7);
  OpenPhone(1);
  GetGameData().mWheelDown = 1;
  MoveTo(0, 0);
  Frame();
  EXPECT_EQ(mPhone->mContactScroll, 0);
  for (int expected : {1, 2, 2}) {
    // The wheel flag is set again before every frame, as it stands for one turn of the wheel.
    GetGameData().mWheelDown = 1;
    MoveTo(kX + 100, kY + 280);
    Frame();
    EXPECT_EQ(mPhone->mContactScroll, expected);
  }
  // The pointer still rests on the row from the loop above, which scrolling needs in this
  // direction too.
  for (int expected : {1, 0, 0}) {
    GetGameData().mWheelUp = 1;
    Frame();
    EXPECT_EQ(mPhone->mContactScroll, expected);
  }
}

TEST_F(ContactsTest, HoveringAContactShowsPortraitAndTravelLineByRegionAndScene) {
  struct Case {
    int scene;
    bool teleporter;
    int text;  // 0: none
  };
  // The hero is in 101. The same scene gives text 201, another one in his region 196 and one in a
  // different region 198. Without the teleporter no line is drawn for 102, though the portrait
  // still appears.
  const Case cases[] = {{101, true, 201}, {102, true, 196}, {102, false, 0}, {202, true, 198}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    GetCharacterRegistry().DeleteAll();
    // Removes the teleporter of the case before. It takes "menu_render" away as well, so that flag
    // is set again straight after.
    GetStory().ClearFlags();
    GetStory().SetFlag("menu_render");
    if (c.teleporter) GetStory().SetFlag("teleporter");
    MakeHero();
    Person(3, "anna", c.scene);
    mHero->mKnownNumbers = {3};
    mPhone->mListsBuilt = 0;
    OpenPhone(1);
    MoveTo(kX + 100, kY + 280);
    Frame();
    EXPECT_EQ(PicAt("menu_sms", "anna.png"), (Points{{kX + 85, kY + 89}}));
    const auto line = TextsAt(kX + 108, kY + 472);
    if (c.text) {
      EXPECT_EQ(line, std::vector<std::u16string>{Gui(c.text)});
    } else {
      EXPECT_TRUE(line.empty());
    }
  }
}

TEST_F(ContactsTest, AClickTravelsToAContactInAnotherSceneOfTheRegion) {
  MakeHero();
  Person(3, "anna", 103);
  mHero->mKnownNumbers = {3};
  GetStory().SetFlag("teleporter");
  cGameData& g = GetGameData();
  // Any value but 0 will do, so that the reset by the trip can be seen.
  g.mStepCounter = 2;
  OpenPhone(1);
  ClickAt(kX + 100, kY + 280);
  EXPECT_EQ(g.mSmsOpen, 0);
  EXPECT_EQ(mHero->GetScene(), 103);
  EXPECT_EQ(g.GetRequestedScene(), 103);
  EXPECT_EQ(g.mOriginScene, 101);
  EXPECT_EQ(g.GetCurrentScene(), 0);
  EXPECT_EQ(g.mStepCounter, 0);
  // The contact travelled to becomes the other hero of the new scene, so the registry has to hold
  // that person still.
  EXPECT_EQ(g.mOtherHero, GetCharacterRegistry().GetCharacter(3));
  EXPECT_EQ(g.mOtherHeroActive, 1);
  // One click does one thing: where travel is offered it travels, and the contact is not chosen as
  // well.
  EXPECT_EQ(mPhone->mSelectedContact, -1);
}

// Nothing else in the phone chooses a contact, which would leave the answer
// area dead: a click on a contact row that offers no travel chooses it
// (docs/names.md).
TEST_F(ContactsTest, AClickChoosesAContactAndAnAnswerMakesItReplyWithItsWhereabouts) {
  MakeHero();
  Person(3, "anna", 101).SetDisplayName(u"Anna");
  Person(4, "boris", 102).SetDisplayName(u"Boris");
  mHero->mKnownNumbers = {3, 4};
  cGameData& g = GetGameData();
  // The answers offered are the rows of kind "s" with number 6. The "p" row and the row with
  // number 4 are there to be passed over, which leaves "Where are you?" and "Call me".
  g.mSmsTexts = {{u"s", 6, {}, u"-", u"Where are you?"},
                 {u"p", 6, {}, u"-", u"a letter"},
                 {u"s", 4, {}, u"-", u"other"},
                 {u"s", 6, {}, u"-", u"Call me"}};
  // A leftover flag from elsewhere in the story; building the contacts tab is expected to drop it.
  GetStory().SetFlag("first line  = oma sertificat");
  OpenPhone(1);
  EXPECT_FALSE(GetStory().FlagPresent("first line  = oma sertificat"));
  EXPECT_TRUE(mPhone->mEntries.empty());
  // Row 1 is Boris (sorted): no teleporter, so the click chooses him.
  ClickAt(kX + 100, kY + 280 + 29);
  // The selection holds the person's uid, 4, and not the row number, 1.
  EXPECT_EQ(mPhone->mSelectedContact, 4);
  MoveTo(0, 0);
  Frame();
  EXPECT_EQ(TextsAt(kX + 98, kY + 470), std::vector<std::u16string>{u"Where are you?"});
  EXPECT_EQ(TextsAt(kX + 98, kY + 499), std::vector<std::u16string>{u"Call me"});
  // The chosen row keeps the highlight and his portrait stays.
  EXPECT_EQ(PicAt("menu_sms", "menu_communicator_felder1_over.png"), (Points{{kX + 88, kY + 274 + 29}}));
  EXPECT_EQ(PicAt("menu_sms", "boris.png"), (Points{{kX + 85, kY + 89}}));
  // Sending twice: two replies, the hero's number once in his list.
  for (int round = 0; round < 2; ++round) {
    ClickAt(kX + 100, kY + 475);
    EXPECT_EQ(g.mSmsPage, 0);
    ASSERT_EQ(mHero->mSmsList.size(), size_t(round + 1));
    const SmsRecord& reply = mHero->mSmsList.back();
    EXPECT_EQ(reply.mMessageId, 6);
    EXPECT_EQ(reply.mPartnerUid, 4);
    // The reply is the name of the scene Boris is in, with a leading blank. It is stored under
    // number 6, so the messages tab shows this text and not a vocabulary row.
    EXPECT_EQ(reply.mText, u" Hall");
    EXPECT_EQ(mPhone->mShownContact, 4);
    // Sending moved the phone to the messages tab. To send again the test goes back, has the list
    // rebuilt and chooses Boris once more, which is what the next round starts from.
    g.mSmsPage = 1;
    mPhone->mListsBuilt = 0;
    Frame();
    ClickAt(kX + 100, kY + 280 + 29);
  }
  EXPECT_EQ(std::count(GetCharacterRegistry().GetCharacter(4)->mKnownNumbers.begin(),
                       GetCharacterRegistry().GetCharacter(4)->mKnownNumbers.end(), 130),
            1);
  // The messages tab lists the reply.
  g.mSmsPage = 0;
  mPhone->mListsBuilt = 0;
  MoveTo(0, 0);
  Frame();
  Frame();
  EXPECT_TRUE(TextShown(u"Boris:  Hall"));
}

// The rows move under the highlight when the list scrolls, so the choice goes back to -1 and the
// answers offered for it go with it.
TEST_F(ContactsTest, ScrollingForgetsTheChosenContact) {
  MakeHero();
  MakeContacts(7);
  GetGameData().mSmsTexts = {{u"s", 6, {}, u"-", u"Hi"}};
  OpenPhone(1);
  ClickAt(kX + 100, kY + 280);
  ASSERT_EQ(mPhone->mSelectedContact, 3);
  ASSERT_EQ(mPhone->mEntries.size(), 1u);
  ClickAt(kX + 200, kY + 425);
  EXPECT_EQ(mPhone->mSelectedContact, -1);
  EXPECT_TRUE(mPhone->mEntries.empty());
}

TEST_F(ContactsTest, AnAnswerToAContactWhoIsGoneChangesNothingAndWarns) {
  MakeHero();
  Person(3, "anna", 101);
  mHero->mKnownNumbers = {3};
  GetGameData().mSmsTexts = {{u"s", 6, {}, u"-", u"Hi"}};
  OpenPhone(1);
  ClickAt(kX + 100, kY + 280);
  ASSERT_EQ(mPhone->mEntries.size(), 1u);
  // Set by hand because SendAnswer is called directly below, without the click that would choose
  // an answer.
  mPhone->mSelectedAnswer = 0;
  // A world reset: every person made anew, without Anna.
  GetCharacterRegistry().DeleteAll();
  MakeHero();
  // The phone still holds uid 3 from before the reset. As it keeps a number and not a pointer, the
  // lookup can fail in an orderly way: one warning, and the new hero's list stays empty.
  mPhone->SendAnswer();
  EXPECT_TRUE(mHero->mSmsList.empty());
  EXPECT_EQ(mLog.Count("MenuSMS::SendAnswer: no person with uid 3"), 1);
}

// ---- GPS --------------------------------------------------------------------------------------

TEST_F(PhoneTest, TheDistrictUnderThePointer) {
  MakeHero();
  // Away from the courtyard, since a district offers no trip, and so no travel line, to a hero who
  // is already in it.
  mHero->mScene = 102;
  WriteGps();
  GetStory().SetFlag("teleporter");
  Know(101);
  struct Case {
    const char* what;
    int dx, dy;
    int scene;  // 0: no district
  };
  // The courtyard covers x 20 to 109 and y 60 to 129, both ends included. The edge cases (240,
  // 199) and (239, 200) are the first positions outside the grid; without a check of each axis a
  // large x would run on into the next row.
  const Case cases[] = {
      {"inside", 50, 90, 101},  {"first cell", 20, 60, 101}, {"last cell", 109, 129, 101},
      {"left of it", 19, 90, 0}, {"below it", 50, 130, 0},   {"unknown code", 200, 180, 0},
      {"right edge", 240, 199, 0}, {"bottom edge", 239, 200, 0}, {"last byte", 239, 199, 101},
  };
  // Asks the lookup directly first; the loop after it sends the same points through the pointer,
  // which adds the map's corner to them.
  for (const Case& c : cases) EXPECT_EQ(mPhone->DistrictSceneAt(c.dx, c.dy), c.scene) << c.what;
  OpenPhone(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveTo(kMapLeft + c.dx, kMapTop + c.dy);
    Frame();
    const auto name = TextsAt(kMapLeft, kMapTop + 200);
    if (c.scene) {
      EXPECT_EQ(name, std::vector<std::u16string>{u"Courtyard"});
      EXPECT_EQ(TextsAt(kX + 173, kY + 485), std::vector<std::u16string>{Gui(197)});
    } else {
      EXPECT_TRUE(name.empty());
    }
  }
  // The known district's picture lies over the map.
  EXPECT_EQ(PicAt("menu_sms", "gps_02.png"), (Points{{kMapLeft, kMapTop}}));
}

TEST_F(PhoneTest, AClickOnAKnownDistrictTeleportsUnlessTheHeroIsThere) {
  WriteGps();
  Know(101);
  GetStory().SetFlag("teleporter");
  struct Case {
    int heroScene;
    bool known;
    bool teleports;
  };
  // The case with the unknown district has to come last, because it removes the story flag and
  // nothing sets it again.
  const Case cases[] = {{102, true, true}, {101, true, false}, {102, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroScene);
    GetCharacterRegistry().DeleteAll();
    MakeHero();
    mHero->mScene = c.heroScene;
    // Any position but the origin, so that the check for x = 0 proves the trip has reset it.
    mHero->SetPosition(7, 8);
    if (!c.known) GetStory().RemoveFlag("second time on level 101");
    GetGameData().mJumpRequested = 0;
    OpenPhone(2);
    ClickAt(kMapLeft + 50, kMapTop + 90);
    EXPECT_EQ(GetGameData().mJumpRequested, c.teleports ? 1 : 0);
    EXPECT_EQ(mHero->GetScene(), c.teleports ? 101 : c.heroScene);
    EXPECT_EQ(GetGameData().mSmsOpen, c.teleports ? 0 : 1);
    if (c.teleports) {
      EXPECT_EQ(mHero->GetX(), 0.0f);
      EXPECT_EQ(GetGameData().mTeleported, 0);  // inside the region: the travel picture stays
    }
  }
}

TEST_F(PhoneTest, AShortGridFileHasNoDistrictWhereItEnds) {
  // Seventy rows are 16800 bytes. (50, 69) lies at 16610 and is found, (50, 70) at 16850 and is
  // past the end, which has to answer 0 and not read further.
  WriteGps(240 * 70);
  EXPECT_EQ(mPhone->DistrictSceneAt(50, 69), 101);
  EXPECT_EQ(mPhone->DistrictSceneAt(50, 70), 0);
  EXPECT_EQ(mPhone->DistrictSceneAt(239, 199), 0);
  // A missing file keeps what was read.
  std::filesystem::remove(mDir.Path() / "data/gui/interface/menu/menu_sms/gps.dat");
  mPhone->LoadGpsData();
  EXPECT_EQ(mPhone->DistrictSceneAt(50, 69), 101);
}

TEST_F(PhoneTest, ScenePointsOfKnownScenesTeleportWithTheTeleporter) {
  MakeHero();
  Know(102);
  Know(151);
  Know(202);
  Know(104);
  OpenPhone(2);
  MoveTo(0, 0);
  Frame();
  // Points: 102 (known) and 158 (always); 103 unknown, 151, 202 outside, 104 without a place.
  const Points points = PicAt("menu_sms", "gps_point1.png");
  EXPECT_EQ(points, (Points{{kMapLeft + 140, kMapTop + 30}, {kMapLeft + 205, kMapTop + 95}}));
  // The points are drawn in a light grey, not in the picture's own colours.
  for (const fake::Draw& d : Pic("menu_sms", "gps_point1.png")) EXPECT_EQ(d.color, 0xFFC8C8C8u);
  // Hovered: the scene's name; no hint and no trip without the teleporter.
  MoveTo(kMapLeft + 205 + 5, kMapTop + 95 + 5);
  Frame();
  EXPECT_EQ(TextsAt(kMapLeft, kMapTop + 205), std::vector<std::u16string>{u"Airport"});
  // The name appears without the teleporter, but the travel hint and the trip both need it. The
  // click below checks the same for the action.
  EXPECT_TRUE(TextsAt(kX + 173, kY + 485).empty());
  ClickAt(kMapLeft + 205 + 5, kMapTop + 95 + 5);
  EXPECT_EQ(GetGameData().mJumpRequested, 0);
  GetStory().SetFlag("teleporter");
  Frame();
  EXPECT_EQ(TextsAt(kX + 173, kY + 485), std::vector<std::u16string>{Gui(197)});
  // The point is 11 pixels wide, and an offset of 11 still hits: the far edge belongs to the
  // clickable area.
  ClickAt(kMapLeft + 205 + 11, kMapTop + 95 + 11);  // the point's far corner
  EXPECT_EQ(GetGameData().mJumpRequested, 1);
  EXPECT_EQ(mHero->GetScene(), 158);
  EXPECT_EQ(GetGameData().mSmsOpen, 0);
}

TEST_F(PhoneTest, TheHerosPointBlinksOnceASecond) {
  MakeHero();
  mHero->mScene = 102;
  Know(102);
  OpenPhone(2);
  int on = 0, off = 0;
  // The bounds are loose on purpose. They demand that the point is both seen and gone for a good
  // while, without fixing in which phase the blinking starts.
  for (int i = 0; i < 150; ++i) {
    Frame();
    (PicAt("menu_sms", "gps_point2.png").empty() ? off : on)++;
  }
  // 150 frames of 0.016 s: 2.4 s, both phases seen.
  EXPECT_GT(on, 30);
  EXPECT_GT(off, 30);
  // The shown contact's scene blinks with the third point.
  Person(3, "anna", 158);
  // Set directly here; in play, sending an answer to a contact sets it.
  mPhone->mShownContact = 3;
  int contact = 0;
  for (int i = 0; i < 150; ++i) {
    Frame();
    const Points at = PicAt("menu_sms", "gps_point3.png");
    if (!at.empty()) {
      EXPECT_EQ(at, (Points{{kMapLeft + 205, kMapTop + 95}}));
      ++contact;
    }
  }
  EXPECT_GT(contact, 30);
  // The upper bound shows that this point blinks too and is not lit all the time.
  EXPECT_LT(contact, 120);
}

TEST_F(PhoneTest, OutsideTheHomeRegionTheTeleporterMapShowsOnlyItsFrame) {
  MakeHero();
  Know(102);
  // 202 belongs to another region and 151 to none, and both count as outside. Scene 102 is known,
  // so at home its point would be drawn, which gives the last check its meaning.
  for (int scene : {202, 151}) {
    SCOPED_TRACE(scene);
    mHero->mScene = scene;
    OpenPhone(2);
    EXPECT_TRUE(TextShown(Gui(68)));
    EXPECT_EQ(PicAt("menu_sms", "gps_rahmen.png"), (Points{{kMapLeft - 2, kMapTop - 2}}));
    EXPECT_TRUE(PicAt("menu_sms", "gps_point1.png").empty());
  }
}

TEST_F(PhoneTest, TheRegionMapTravelsToAnotherRegionsArrivalScene) {
  struct Case {
    int heroScene;
    int region;       // clicked
    int arrival;      // 0: no travel
  };
  // Region points: 0 (205, 306) ... 5 (390, 321).
  const std::pair<int, int> point[6] = {{205, 306}, {190, 346}, {272, 291}, {285, 301}, {305, 331}, {390, 321}};
  // From 101, the own region 2 offers no trip. From 151, which has no region, the same point does
  // lead home, to 158. Region 0 is entered at 402, 1 at 702 and 5 at 202.
  const Case cases[] = {{101, 5, 202}, {101, 2, 0}, {151, 2, 158}, {550, 0, 402}, {202, 1, 702}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroScene);
    GetCharacterRegistry().DeleteAll();
    MakeHero();
    mHero->mScene = c.heroScene;
    GetGameData().mPhoneMode = 0;
    GetGameData().mTeleported = 0;
    GetGameData().mJumpRequested = 0;
    // The world map is open as well, because a trip has to close both it and the phone, while a
    // refused one leaves both open.
    GetGameData().mMapOpen = 1;
    OpenPhone(2);
    MoveTo(0, 0);
    Frame();
    EXPECT_TRUE(TextShown(Gui(210)));
    const int own = Scene::MenuSMS::GetRegionOfScene(c.heroScene);
    // A hero without a region, as in 151 or 550, has no point of his own on the map.
    EXPECT_EQ(PicAt("menu_sms", "gps_point2.png").size(), own >= 0 ? 1u : 0u);
    const auto [px, py] = point[c.region];
    MoveTo(kX + px + 4, kY + py + 4);
    Frame();
    const auto label = TextsAt(kX + 173, kY + 465);
    ASSERT_EQ(label.size(), 1u);
    // The names are listed by region index: for region 5 the label reads "gui 63 -> gui 99". Over
    // the own region a label is still drawn, but with an empty text, so there is exactly one entry
    // either way.
    EXPECT_EQ(label[0], c.arrival ? Gui(63) + u" -> " + Gui(std::array<int, 6>{100, 102, 98, 101, 103, 99}[size_t(c.region)])
                                  : u"");
    ClickAt(kX + px + 8, kY + py + 8);
    EXPECT_EQ(mHero->GetScene(), c.arrival ? c.arrival : c.heroScene);
    EXPECT_EQ(GetGameData().mJumpRequested, c.arrival ? 1 : 0);
    // Set for travel between regions only; a trip within the region leaves it at 0.
    EXPECT_EQ(GetGameData().mTeleported, c.arrival ? 1 : 0);
    EXPECT_EQ(GetGameData().mSmsOpen, c.arrival ? 0 : 1);
    EXPECT_EQ(GetGameData().mMapOpen, c.arrival ? 0 : 1);
    GetGameData().mMapOpen = 0;
    Settle();
  }
}

TEST_F(PhoneTest, TheGoldRingSwitchesTheMapsWhileTheHeroCarriesIt) {
  MakeHero();
  struct Case {
    int mode;
    std::vector<int> after;  // after each click
  };
  // Each result is 1 minus the mode before: 1 and 0 alternate, and so do 2 and -1. Two clicks
  // therefore always lead back.
  const Case cases[] = {{1, {0, 1}}, {2, {-1, 2}}};
  OpenPhone(2);
  // Without item 266 there is no ring.
  EXPECT_TRUE(Pic("menu_sms", "goldring.png").empty() && Pic("menu_sms", "goldring_over.png").empty());
  mHero->GetInventory().AddItem(266);
  for (const Case& c : cases) {
    GetGameData().mPhoneMode = c.mode;
    MoveTo(kX + 480, kY + 340);
    Frame();
    // The pointer rests on the ring in both cases, so the choice between the two pictures follows
    // the mode and not the hovering.
    EXPECT_EQ(PicAt("menu_sms", c.mode == 1 ? "goldring.png" : "goldring_over.png"), (Points{{kX + 445, kY + 300}}));
    EXPECT_EQ(TextsAt(kX + 446, kY + 287), std::vector<std::u16string>{Gui(c.mode == 1 ? 211 : 212)});
    for (int mode : c.after) {
      ClickAt(kX + 480, kY + 340);
      EXPECT_EQ(GetGameData().mPhoneMode, mode);
    }
  }
  // Only on the GPS tab.
  GetGameData().mSmsPage = 0;
  ClickAt(kX + 480, kY + 340);
  EXPECT_EQ(GetGameData().mPhoneMode, 2);
}

// ---- world map --------------------------------------------------------------------------------

TEST_F(PhoneTest, TheWorldMapLabelsKnownHomeScenesWithAPlace) {
  MakeHero();
  // Only 101 and 103 pass all the conditions. The others each fail a different one, so a missing
  // check shows up as an extra label.
  for (int s : {101, 103, 151, 202, 104}) Know(s);
  OpenWorldMap();
  MoveTo(0, 0);
  Frame();
  EXPECT_EQ(PicAt("menu_map", "map.png"), (Points{{kWorldX, kWorldY}}));
  // 102 and 158 unknown, 151 and 202 never, 104 without a place.
  EXPECT_EQ(PicAt("menu_map", "maplabel.png"),
            (Points{{kWorldX + 60, kWorldY + 90}, {kWorldX + 160, kWorldY + 150}}));
  for (const fake::Draw& d : Pic("menu_map", "maplabel.png")) EXPECT_EQ(d.color, 0xFFFFFFFFu);
}

TEST_F(PhoneTest, AHoveredLabelShowsItsNamePlateAndAClickTravels) {
  MakeHero();
  mHero->SetPosition(4, 4);
  Know(103);
  struct Case {
    std::u16string name;
    int middles;
  };
  // 7 pixels a character in the test font: 4 -> 28 px (none), 9 -> 63 (2).
  const Case cases[] = {{u"Cafe", 0}, {u"Cafe shop", 2}};
  OpenWorldMap();
  for (const Case& c : cases) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.name));
    // Entry 2 is the cafe. The open map picks up the new name in the next frame, without being
    // opened again.
    GetGameData().mSceneNames[2].mName = c.name;
    MoveTo(kWorldX + 160 + 20, kWorldY + 150 + 20);  // the label's far corner
    Frame();
    const auto label = Pic("menu_map", "maplabel.png");
    ASSERT_EQ(label.size(), 1u);
    // The label under the pointer turns red; at rest it is white.
    EXPECT_EQ(label[0].color, 0xFFFF0000u);
    const int left = kWorldX + 160, top = kWorldY + 150;
    EXPECT_EQ(PicAt("symbols", "part1.png"), (Points{{left, top}}));
    Points middles;
    for (int k = 0; k < c.middles; ++k) middles.emplace_back(left + 31 + 31 * k, top);
    EXPECT_EQ(PicAt("symbols", "part2.png"), middles);
    EXPECT_EQ(PicAt("symbols", "part3.png"), (Points{{left + 31 + 31 * c.middles, top}}));
    // The plate is two end pieces and the middles, each 31 wide, and the name is centred on it.
    // "Cafe shop" has two middles, so 124 pixels; its 63 pixel text starts at left + 62 - 31.
    const int width = (c.middles + 2) * 31;
    EXPECT_EQ(TextsAt(left + width / 2 - 7 * int(c.name.size()) / 2, top), std::vector<std::u16string>{c.name});
  }
  ClickAt(kWorldX + 165, kWorldY + 155);
  EXPECT_EQ(mHero->GetScene(), 103);
  EXPECT_EQ(mHero->GetX(), 0.0f);
  EXPECT_EQ(GetGameData().mJumpRequested, 1);
  EXPECT_EQ(GetGameData().mMapOpen, 0);
}

TEST_F(PhoneTest, OfTwoLabelsUnderThePointerTheFirstTakesTheClickAndTheLaterGetsTheCaption) {
  MakeHero();
  // The labels are 20 by 20, so the first covers 100 to 120 and the second 110 to 130; the pointer
  // at 115 is inside both. The order in this list decides which counts as first.
  GetGameData().mSceneNames = {{102, u"Hall", {100, 100}}, {103, u"Cafe", {110, 110}}};
  Know(102);
  Know(103);
  OpenWorldMap();
  MoveTo(kWorldX + 115, kWorldY + 115);
  Frame();
  EXPECT_TRUE(TextShown(u"Cafe"));
  EXPECT_FALSE(TextShown(u"Hall"));
  ClickAt(kWorldX + 115, kWorldY + 115);
  EXPECT_EQ(mHero->GetScene(), 102);
}

TEST_F(PhoneTest, ANamePlateNearTheRightEdgeMovesOnlyItsText) {
  MakeHero();
  // 212 + 740 + 62 + 20 > 1024, while 212 + 700 + 62 + 20 is not.
  for (int mapX : {700, 740}) {
    SCOPED_TRACE(mapX);
    GetGameData().mSceneNames = {{103, u"Cafe", {mapX, 10}}};
    Know(103);
    OpenWorldMap();
    MoveTo(kWorldX + mapX + 5, kWorldY + 15);
    // Only the hovered label has a name plate, so the pointer has to be placed anew for each
    // position.
    Frame();
    const int left = kWorldX + mapX, top = kWorldY + 10;
    EXPECT_EQ(PicAt("symbols", "part1.png"), (Points{{left, top}}));
    EXPECT_EQ(PicAt("symbols", "part3.png"), (Points{{left + 31, top}}));
    // "Cafe" is 28 pixels wide on a plate of 62, so it starts at left + 31 - 14. At 740 the text
    // moves 20 to the left, from 969 to 949, while both plate pieces stay where they were.
    EXPECT_EQ(TextsAt(left - (mapX == 740 ? 20 : 0) + 31 - 14, top), std::vector<std::u16string>{u"Cafe"});
  }
}


}  // namespace
