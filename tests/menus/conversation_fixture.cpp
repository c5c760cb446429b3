/*
 * Sets up and clears away the state that the conversation menu tests share, and gives them helpers
 * to drive a talk and read what was drawn. SetUp adds picture sheets, GUI texts, Anna's script and
 * the topic words to the HUD test's setup. A test then creates Anna if it needs her, starts a talk
 * through the global game data and runs frames, after which the box is read back from the
 * renderer's recorded text draws. Because that game data outlives each test, TearDown resets the
 * conversation fields before the base class cleans up.
 */
#include "conversation_fixture.h"

#include <algorithm>
#include <cstring>

#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "script/registry.h"
#include "sheet_fixture.h"

namespace conversation_test {

// In on_speech the flag "anna asked" is set before any branch, so it proves the call even when the
// greeting returns early or the silent topic says nothing.
const char* kAnnaScript =
    "function on_set_speech_option()\n"
    "  Map:SpeechActive(\"exam\") Map:SpeechActive(\"book\")\n"
    "  if Story:FlagPresent(\"offer silence\") then Map:SpeechActive(\"silent\") end\n"
    "end\n"
    "function on_speech()\n"
    "  Story:SetFlag(\"anna asked\")\n"
    "  if Story:FlagPresent(\"first speech person\") then Me:QuickSpeech(\"anna/hello\") return end\n"
    "  local topic = Map:GetSpeechDirectory()\n"
    "  if topic ~= \"anna/silent\" then Me:QuickSpeech(topic) end\n"
    "end\n"
    "function DoIdle() end\n";

namespace {

// Zeroes the whole slot first, so a shorter text leaves no tail of the old one and the copy ends
// in a zero. The text must therefore be shorter than the slot; an empty one clears it.
void SetGuiText(int n, const std::u16string& text) {
  std::memset(gGuiText[n], 0, sizeof gGuiText[n]);
  std::copy(text.begin(), text.end(), gGuiText[n]);
}

}  // namespace

void ConversationTest::SetUp() {
  HudTest::SetUp();
  WriteSheet("menu_dialog",
             {{"dialog_top.png", 550, 20},       {"dialog_middle.png", 550, 25},      {"dialog_down.png", 550, 40},
              {"weiter.png", 140, 42},           {"dialog_face.png", 95, 95},         {"hero.png", 85, 85},
              {"anna.png", 85, 85},              {"boris.png", 85, 85},               {"question_top4_1.png", 100, 20},
              {"question_top4_2.png", 100, 20},  {"question_top4_3.png", 100, 20},    {"question_middle4_1.png", 100, 25},
              {"question_middle4_2.png", 100, 25}, {"question_middle4_3.png", 100, 25}, {"question_down4_1.png", 100, 40},
              {"question_down4_2.png", 100, 40}, {"question_down4_3.png", 100, 40},   {"top_new2.tga", 550, 100},
              {"top_new2_over.tga", 550, 100}});
  std::vector<hud_test::SheetPicture> help = {{"dialog_top.png", 550, 20},   {"dialog_middle.png", 550, 25},
                                              {"dialog_down.png", 550, 40},  {"weiter.png", 140, 42},
                                              {"dialog_face.png", 95, 95}};
  // Holds 16 names, four moods by four frames, such as "monahface_B0015.png". The list is complete
  // before c_str() is taken from its strings, since a growing vector could move them and spoil the
  // pointers.
  static std::vector<std::string> faces;
  if (faces.empty())
    for (const char* mood : {"A", "B", "C", "D"})
      for (const char* frame : {"00", "05", "15", "20"}) faces.push_back(std::string("monahface_") + mood + "00" + frame + ".png");
  for (const std::string& face : faces) help.push_back({face.c_str(), 85, 85});
  WriteSheet("menu_help", help);
  WriteSheet("menu_help_1024", {{"quor_menu_1024", 1024, 768}, {"endbild_1024", 1024, 768}});
  SetGuiText(4, u"Continue");
  SetGuiText(143, u"Goodbye");
  // Has to be in place before MakeAnna calls LoadScript.
  sheet_test::WriteBytes(mDir.Path() / "data/script/person/anna.lua", kAnnaScript);
  ASSERT_TRUE(Script::ExposeMap(&mMap));
  // The menus share this one pointer to a member of the fixture, so TearDown sets it back to null
  // before the scroller is destroyed.
  Scene::MenuPrototype::SetMapScroller(&mScroller);
  MakeHero();
  cGameData& g = GetGameData();
  // A running game keeps the help mini-dialog's menu open.
  g.mHelpOpen = 1;
  // The third field is the key a script passes to Map:SpeechActive, the fourth the wording for the
  // player. "journey" has an entry although Anna's script does not offer it.
  g.mSpeechWords = {{0, {1, 0}, u"exam", u"The exam"}, {0, {2, 0}, u"book", u"The book"},
                    {0, {3, 0}, u"journey", u"The journey"}, {0, {4, 0}, u"silent", u"Silence"}};
}

void ConversationTest::TearDown() {
  cGameData& g = GetGameData();
  g.mDialogs.clear();
  g.mNewsDialogs.clear();
  g.mSpeechWords.clear();
  g.mDialogText.clear();
  g.mSpeechKey.clear();
  g.mSpeechDirectory.clear();
  g.mSpeechStart = g.mSpeechDone = g.mDialogBrowse = g.mDebugDialogMode = 0;
  g.mSpeakerUid = g.mSpeechPartnerUid = g.mConversationPartnerUid = g.mDialogPerson = 0;
  g.mInConversation = 0;
  g.mRightClick = g.mMonchClick = 0;
  // Cleared so that no pointer from this test is carried into the next.
  g.mExamPartner = nullptr;
  g.mVoice = nullptr;
  Scene::MenuPrototype::SetMapScroller(nullptr);
  SetGuiText(4, u"");
  SetGuiText(143, u"");
  HudTest::TearDown();
}

// SetUp makes only the hero; mAnna stays null until a test calls this.
Character& ConversationTest::MakeAnna() {
  Character& anna = MakePerson(3, "anna", "f");
  anna.mProfession = "s";
  anna.LoadScript(0);
  mAnna = &anna;
  return anna;
}

// Takes the flag before the end mark, while the record stores them the other way round; the two
// fields without a parameter get 0 and an empty text.
DialogRecord ConversationTest::Row(const std::u16string& person, const std::u16string& id,
                                   const std::u16string& link, const std::u16string& flag, int endMark,
                                   const std::u16string& text) {
  return DialogRecord{person, id, link, endMark, 0, flag, u"", text};
}

// Only sets the fields; the menus act on them in the frames the test runs afterwards.
void ConversationTest::StartTalk(const std::u16string& link) {
  cGameData& g = GetGameData();
  g.mDialogText = link;
  g.mSpeechStart = 1;
  g.mSpeechDone = 0;
  g.mDialogOpen = 1;
}

std::vector<std::u16string> ConversationTest::BoxTexts() const {
  std::vector<std::u16string> out;
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) {
    // The HUD's clock and purse draw in the screen's corners.
    const bool inMiddle = d.x > 120 && d.x < 900 && d.y > kBoxY - 120 && d.y < 650;
    if (d.font != gFont16Bold || !inMiddle) continue;
    // The box stretches its lines to the full width: one blank a gap here.
    std::u16string text;
    // Drops leading blanks and shortens each run to one, so "  The   exam" becomes "The exam". A
    // blank at the end would stay.
    for (char16_t c : d.text)
      if (c != u' ' || (!text.empty() && text.back() != u' ')) text += c;
    out.push_back(text);
  }
  return out;
}

// The text must equal one whole draw; part of a line does not match.
bool ConversationTest::BoxShows(const std::u16string& text) const {
  const std::vector<std::u16string> texts = BoxTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each row gets its line end here, so the rows passed in must come without one.
void ConversationTest::WriteMonchTable(const std::vector<std::string>& rows) {
  std::string text = "control;dialog;number;face;flag;rus;eng\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  sheet_test::WriteBytes(mDir.Path() / "data/dialog/speech/monch.csv", sheet_test::Utf16Bytes(text));
}

// Checks before each frame and once more after the last, so a condition that already holds costs
// no frame, and with 0 frames it is still checked once.
bool ConversationTest::FramesUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

}  // namespace conversation_test
