// The menus of a running game over the recording renderer and the fake clock:
// the menu set created with "menu_render", a hero (uid 130) whose script
// raises story flags for its item events, a table of test items with their
// pictures, the menus' sheets (each picture on a page of its own, so a draw
// tells which picture it was) and a sound double for the effects.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_sound.h"
#include "gui/menu_set.h"
#include "menu_fixture.h"

class Character;

namespace hud_test {

// An item of the test table: id, flags of items.csv (usable, kept after
// use, not storable, action menu) and mixing.
struct TestItem {
  int id;
  bool usable = false;
  bool kept = false;
  bool notStorable = false;
  bool actionMenu = false;
  int mixPartner = 0;
  int mixResult = 0;
};

// A picture of a test sheet: its name and size.
struct SheetPicture {
  const char* name;
  int w, h;
};

class HudTest : public menu_test::MenuTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Items 1..240 exist (plain; 1..40 with pictures), with the given ones replaced.
  void DefineItems(const std::vector<TestItem>& special = {});
  Character& MakeHero();
  Character& MakePerson(int uid, const std::string& model, const std::string& sex);
  // One rendered frame of the menu set; the draws of that frame stay recorded.
  void Frame();
  // Enough frames for every opened menu to fade in fully.
  void Settle();
  void ClickAt(int x, int y);
  void MoveTo(int x, int y) { mEngine.mMouse.SetPosition(x, y); }

  // Draws of a sheet's picture in the last frame, by sheet folder name
  // ("menu_inventory", "items", ...) and picture name.
  std::vector<fake::Draw> Drawn(const std::string& sheet, const std::string& picture) const;
  std::vector<std::pair<int, int>> DrawnAt(const std::string& sheet, const std::string& picture) const;
  // Texts drawn in the last frame.
  std::vector<std::u16string> Texts() const;
  bool TextShown(const std::u16string& text) const;
  // Sound effects asked for so far, by stem ("click", "item", "refused").
  std::vector<std::string> Effects() const;

  Scene::MenuPrototype* Menu(cMenuSet::Slot slot) { return GetMenuSet().Get(slot); }
  std::vector<int> HeroItems() const;

  // Writes a sheet folder ("items" or a menu's folder under
  // data/gui/interface/menu/) with each picture on a page of its own.
  void WriteSheet(const std::string& folder, const std::vector<SheetPicture>& pictures);

  Character* mHero = nullptr;
  fake::SoundEngine mSound;

 private:
  void WriteSheets();
  // Empties the box, shop, laboratory, recipe and appointment tables and the
  // registry of persons with their script slots.
  void ForgetPersonsAndTables();
  // picture content "IMG ..." of each (sheet, picture)
  std::map<std::pair<std::string, std::string>, std::string> mContent;
};

}  // namespace hud_test
