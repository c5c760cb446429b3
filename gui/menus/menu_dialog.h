// The conversation box (slot 11): one line at a time in a box in the upper
// third of the screen, the speaker's face on its left and a continue button.
// Each line names the next one (its link): a line of some person, a piece of
// news, or the end. Starters elsewhere write the first link and raise the
// start flags; the box follows the links until one says "END" or no line is
// found. The same class holds the writers' dialog browser and the export of
// translation templates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/menu_prototype.h"

class Character;

namespace Scene {

// One candidate line, built from a table row when a line is chosen; the
// language texts are filled only for the translation template.
struct DialogLine {
  std::u16string mDialogId;
  std::u16string mLink;
  std::u16string mFlag;  // "-" (or empty) means none
  int32_t mSpec = 0;
  int32_t mSpare[2] = {0, 0};
  std::u16string mText;
  // RUS, ENG, ESP, FRA, GER, POR, ITA, TUR
  std::array<std::u16string, 8> mLanguages;
};

class MenuDialog : public MenuPrototype {
 public:
  static constexpr int32_t kBrowseEntries = 150;

  MenuDialog();
  void Init() override;
  void Release() override { MenuPrototype::Release(); }
  void Update() override;

  // One frame of a conversation.
  void UpdateTalk();
  // Follows the game's speech link; false when the conversation is over.
  bool FollowLink();
  // A random row of `person` whose dialog id (before any "__") is `dialog`
  // becomes the current line.
  bool PickLine(std::u16string person, std::u16string dialog);
  // A random fitting news row becomes the current line.
  bool PickNews();
  static bool IsInNewsRegion(int32_t region);
  // Draws the box and takes its continue button.
  void DrawBox();
  void DrawFace(std::u16string picture, int32_t x, int32_t y, int32_t alpha);
  // Sets the current line's flags unless the link leads to a shop or the end.
  void LeaveLine();
  void ApplyLineFlags();

  // ---- the dialog browser (writers' mode, key G with "localisation") ----
  void UpdateBrowser();
  bool BrowseNextLine(std::u16string person);
  void BuildBrowserPersons();
  void DrawBrowserPersons();
  void SetSpeakerByName(std::u16string name);

  // ---- translation templates (key Z with "debug") ----
  // Writes one template per person into the user folder's "temp_basic".
  void ExportTranslationTemplate();
  std::u16string LookUpTranslation(std::u16string person, std::u16string word);

  int32_t mTextAlpha = 0;
  int32_t mLineIndex = 0;
  std::u16string mText;
  std::u16string mLink;
  int32_t mBrowseFirst = 0;
  int32_t mBrowseCount = 0;
  std::array<std::u16string, kBrowseEntries> mBrowseKeys;
  std::array<std::u16string, kBrowseEntries> mBrowseNames;
  std::u16string mBrowsePerson;
  std::u16string mDialogId;
  int32_t mSpec = 0;
  // The story flags set when the current line is left (0 or 1 entries).
  std::vector<std::u16string> mPendingFlags;

 private:
  // Installs one of the candidates, chosen at random.
  void InstallRandom(const std::vector<DialogLine>& candidates);
  // The conversation ends: box closed, view unlocked, sound back.
  void CloseTalk();
  // The box's left edge and top.
  static int32_t BoxX();
  static int32_t BoxY();
};

// Helpers the conversation box shares with the help mini-dialog.
// The renderer's colour from alpha, red, green and blue (0..255).
void SetMenuColor(int32_t a, int32_t r, int32_t g, int32_t b);
// The box's top, a middle piece for each of `lines` text lines and its
// bottom, from `page`, at (x, y) and that alpha.
void DrawBoxPieces(CPageManager& page, int32_t x, int32_t y, int32_t lines, int32_t alpha);
// The continue button's caption (GUI text 4) under `lines` text lines of a
// box at (x, y); true while the mouse is over the button.
bool DrawContinueCaption(int32_t x, int32_t y, int32_t lines, int32_t alpha);

// The person of that uid, or null (a person gone after a world reset).
Character* PersonByUid(int32_t uid);
// The person whose face the box shows (the game's speaker uid), or null.
Character* CurrentSpeaker();

}  // namespace Scene
