// The hero's phone (slot 10): three tabs and a close button. The messages tab
// lists the hero's phone messages, the contacts tab the persons whose numbers
// the hero knows (with a pre-written answer to send to a chosen one), the GPS
// tab a map of the six regions or the teleporter map of the home region. With
// the story flag "teleporter" a message, a contact, a scene point or a
// district of the map sends the hero there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/menu_prototype.h"

class Character;

namespace Scene {

// One row of the contacts tab: the person and "name / scene name".
struct PhoneContact {
  int32_t uid = 0;
  std::u16string label;
};

// The contacts' order: by label, code unit by code unit.
struct PhoneContactLess {
  bool operator()(const PhoneContact& a, const PhoneContact& b) const { return a.label < b.label; }
};

// One message (uid of the sender, position in the hero's message list) or one
// answer (row of the SMS texts; uid and name unset).
struct PhoneListEntry {
  int32_t uid = 0;
  int32_t index = 0;
  int32_t number = 0;
  std::u16string name;
  std::u16string text;
};

class MenuSMS : public MenuPrototype {
 public:
  static constexpr int32_t kGpsWidth = 240;
  static constexpr int32_t kGpsHeight = 200;

  MenuSMS();
  ~MenuSMS() override;
  void Init() override;
  void Update() override;

  // Removes the messages that are done with: free texts (number 6) and
  // received tasks (20..40). The icon bar calls it each time it opens the phone.
  void PurgeMessages();
  // The two travels; both close the phone, the scene changes in the game step.
  void TravelToScene(int32_t scene);
  void TravelToContact();
  // The text cut to fit `maxWidth` pixels in gFont13, ending in "..." when cut.
  std::u16string ShortenToWidth(const std::u16string& text, int32_t maxWidth) const;
  // The phone's region of a scene: 0..5, or -1 (scene 151 and 500..599).
  static int32_t GetRegionOfScene(int32_t scene);
  // A person's portrait, drawn 5 right and 9 below (x, y).
  void DrawPortrait(const std::u16string& picture, int32_t x, int32_t y);

  // gps.dat: the district code of every pixel of the 240 x 200 map.
  void LoadGpsData();
  // The scene of the district under map pixel (dx, dy); 0 when none.
  int32_t DistrictSceneAt(int32_t dx, int32_t dy) const;

  void BuildMessageList();
  void BuildContactList();
  void BuildAnswerList();
  void SortContacts();
  void SendAnswer();

  void DrawStatusLine(const std::u16string& text);
  void DrawTabTitle(const std::u16string& text);
  void DrawMessagesScreen();
  void DrawContactsScreen();
  void DrawGpsScreen();
  void DrawRegionMap();
  void DrawTeleporterMap();
  void DrawSceneName(int32_t scene, int32_t x, int32_t y);

  // The person the portrait and the travel line show (by uid; 0 none).
  Character* ShownContact() const;

  uint8_t mBlinkOn = 0;
  nUtil::cTimer mBlinkTimer;
  std::vector<uint8_t> mGpsData;
  std::vector<PhoneContact> mContacts;
  int32_t mContactScroll = 0;
  int32_t mSelectedContact = -1;  // uid
  int32_t mSelectedAnswer = -1;
  int32_t mAnswerScroll = 0;
  std::vector<PhoneListEntry> mEntries;
  // Kept as a uid: a person can be gone after a world reset or a load.
  int32_t mShownContact = 0;
  uint8_t mListsBuilt = 0;
  int32_t mButtonWidth = 0, mButtonHeight = 0;

 private:
  // Closes the phone (fourth button, Escape).
  void Close();
  // The portrait and travel line of the shown contact (messages and contacts tab).
  void DrawContactTravelLine();
  // The travel line of a hovered message that is not a free text.
  void DrawMessageTravelLine(const PhoneListEntry& entry);
  // A text in gFont13 with its shade one pixel right and below.
  void DrawShaded(const std::u16string& text, int32_t x, int32_t y, uint32_t shade, uint32_t color);
  // Teleport inside the home region to scene s.
  void TeleportTo(int32_t scene);
  // Pointer of the frame: the mouse over list row r of the messages and contacts.
  bool OverListRow(int32_t r) const;
  bool OverAnswerRow(int32_t r) const;
  // A scene is known to the player (scene 158 always).
  static bool IsKnown(int32_t scene);
  static bool IsDistrictScene(int32_t scene);
};

}  // namespace Scene
