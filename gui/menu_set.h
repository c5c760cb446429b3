// The 31 menus of a running game, one of each class in a fixed slot. Render
// opens and closes them from their open flags in the game data, runs the
// visible ones from the bottom layer to the top, keeps a click from menus that
// lie under a system menu and draws the tooltips.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/menu_prototype.h"

struct cGameData;

class cMenuSet {
 public:
  enum Slot : int32_t {
    kFileDialog = 0, kOptions, kChoiceperson, kContext, kSpeech, kDebug, kMp3, kHelp, kLappy, kLog, kSMS,
    kDialog, kSubmenu, kF1, kStudy, kMap, kPost, kTest, kPuzzle, kPlanet, kKey, kEvents, kInventory, kMain,
    kShop, kAvi, kLaboratory, kChange, kBox, kTime, kSure, kSlotCount
  };

  // The order of the open-state pass of Render.
  static const std::array<Slot, kSlotCount> kShowOrder;
  // Updates of the lower layer, bottom first (Submenu, Time and Events have
  // conditions of their own).
  static const std::array<Slot, 25> kLowerOrder;
  // Tooltips, drawn after the lower layer.
  static const std::array<Slot, 23> kTooltipOrder;
  // Updates of the top layer, after the click hand-over.
  static const std::array<Slot, 5> kTopOrder;
  // The order CreateAll constructs the menus in.
  static const std::array<Slot, kSlotCount> kCreateOrder;
  // The open flag of a slot; null for the two menus that are always open.
  static uint8_t cGameData::*OpenFlag(Slot slot);

  cMenuSet() = default;
  cMenuSet(const cMenuSet&) = delete;
  cMenuSet& operator=(const cMenuSet&) = delete;

  // Creates every menu (the debug menu's Init runs once right after it is
  // made) and sets the starting open flags.
  void CreateAll();
  // Hands the map scroller to all menus.
  void SetMapScroller(Scene::cMapScroller* scroller);
  // Deletes every menu and empties the slots.
  void DestroyAll();
  // One frame of the menus; see the steps in the definition.
  void Render();
  // Turns a pending left click on the scene into an order for the hero by the
  // cursor's action code; true when the click was taken (consumed).
  bool HandleClick();

  Scene::MenuPrototype* Get(Slot slot) const { return mSlots[size_t(slot)].get(); }
  // Puts another menu object into a slot (the old one is deleted).
  void Replace(Slot slot, std::unique_ptr<Scene::MenuPrototype> menu) { mSlots[size_t(slot)] = std::move(menu); }

 private:
  bool Visible(Slot slot) const;
  void UpdateIfVisible(Slot slot);
  void UpdateAlways(Slot slot);

  std::array<std::unique_ptr<Scene::MenuPrototype>, kSlotCount> mSlots;
};

// The one menu set, created on first use with empty slots.
cMenuSet& GetMenuSet();
