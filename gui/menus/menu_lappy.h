// The hero's laptop (slot 8): five tab buttons over three screens. The FTP
// screen logs in and lists persons with their log lines; the shop sells the
// items marked for it (the money goes at once, the item waits in the post
// pocket); the search screen is a radar whose blips open a map with a route,
// and the end of the target blip's route advances the story ("Q24_4").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "gui/menu_prototype.h"
#include "gui/table_widget.h"

namespace Scene {

class MenuLappy : public MenuPrototype {
 public:
  // The laptop's screens (cGameData::mLappyMode).
  enum : int32_t { kFtpPage = 0, kShopPage = 1, kSearchPage = 3 };
  // The FTP screen's modes.
  enum : int32_t { kLogin = 0, kPersonList = 1, kPersonLog = 2, kConnected = 3 };
  static constexpr int32_t kButtons = 5;
  static constexpr int32_t kMaxRoutePoints = 20;

  // The radar's state, kept for the whole run of the program.
  struct Radar {
    int32_t sweep = 0;
    int32_t blipOffsetX = 0, blipOffsetY = 0;
    bool blipPlaced = false;
    int32_t blipSize = 0;
    bool shrinking = false;
    bool targetArmed = false;
  };
  static Radar& GetRadar();

  MenuLappy();
  void Init() override;
  void Update() override;

  void ShowBackButton();
  void HideBackButton();

  // For each whole degree d in [startDegree, endDegree) one triangle from the
  // centre to the circle points of d and d + 1.
  static void FillSector(int32_t cx, int32_t cy, int32_t radius, int32_t startDegree, int32_t endDegree, int32_t a,
                         int32_t r, int32_t g, int32_t b);

  int32_t FtpMode() const { return mFtpMode; }
  int32_t SearchMode() const { return mSearchMode; }
  int32_t TargetBlip() const { return mTargetBlip; }
  int32_t RouteStep() const { return mRouteStep; }
  int32_t RoutePhase() const { return mRoutePhase; }
  int32_t MapHalfWidth() const { return mMapHalfWidth; }
  int32_t SelectedUid() const { return mSelectedUid; }
  const cTableWidget& ShopTable() const { return mShopTable; }
  cTableWidget& ShopTable() { return mShopTable; }
  cTableWidget& PersonTable() { return mPersonTable; }
  const cTableWidget& PersonLogTable() const { return mPersonLogTable; }
  const std::vector<int32_t>& ShopItemIds() const { return mShopItemIds; }
  const std::vector<int32_t>& RowUids() const { return mRowUids; }
  const std::u16string& ButtonPicture(int32_t i) const { return mButtonPictures[size_t(i)]; }

 private:
  void UpdateFtpTab();
  void DrawFtpLogin();
  void DrawFtpConnected();
  void UpdateFtpPersonList();
  void BuildFtpPersonList();
  void UpdateFtpPersonLog();
  void BuildFtpPersonLog();
  void UpdateShopTab();
  void BuildShopList();
  void UpdateSearchTab();
  void UpdateRadar();
  void UpdateMapView();
  void UpdateRoute();
  void PressTabButton(int32_t i);
  // One step back: person log -> list -> connected page, map -> radar.
  void GoBack();
  void HandleEscape();
  // The tooltip of a tab button; empty when it has none now.
  std::u16string ButtonTooltip(int32_t i) const;
  void DrawWhite(iFont* font, const std::u16string& text, int32_t x, int32_t y);
  void DrawCenteredWhite(iFont* font, const std::u16string& text, int32_t y);

  int32_t mTargetBlip = 0;
  cTableWidget mPersonTable;
  cTableWidget mPersonLogTable;
  cTableWidget mShopTable;
  std::vector<int32_t> mShopItemIds;
  std::vector<int32_t> mShopPrices;
  int32_t mSearchMode = 0;
  std::array<std::u16string, kButtons> mButtonPictures;
  std::array<std::u16string, kButtons> mButtonOverPictures;
  std::array<int32_t, kButtons> mButtonX = {108, 148, 188, 390, 430};
  std::array<int32_t, kButtons> mButtonY = {336, 336, 336, 336, 336};
  int32_t mButtonWidth = 29, mButtonHeight = 30;
  int32_t mFtpMode = kLogin;
  uint8_t mRouteBlink = 0;
  int32_t mSelectedUid = 0;
  nUtil::cTimer mRouteTimer;
  int32_t mMapTargetHalfWidth = 0, mMapTargetHalfHeight = 0;
  int32_t mMapHalfWidth = 0, mMapHalfHeight = 0;
  int32_t mMapAlpha = 0;
  int32_t mRoutePhase = 0;
  int32_t mMapWidth = 377, mMapHeight = 275;
  int32_t mRouteStep = 0;
  int32_t mRoutePointCount = 0;
  std::array<int32_t, kMaxRoutePoints> mRouteX = {};
  std::array<int32_t, kMaxRoutePoints> mRouteY = {};
  std::u16string mSelectedName;
  std::vector<int32_t> mRowUids;  // uid of each row of the person list
};

}  // namespace Scene
