/*
 * Prepares and cleans up the global state that tests of the laptop, quest log and letter bag
 * share. Setting up adds the menus' sheets, numbered GUI texts and a hero to the icon-bar fixture,
 * and tearing down empties the same globals before the base fixture goes. In between, a test opens
 * a menu through its flag and then asks which texts the renderer recorded, either by exact wording
 * or by position over a menu.
 */
#include "devices_fixture.h"

#include <algorithm>

#include "app/shell/vocabulary.h"
#include "character/character_registry.h"
#include "gamedata/quest_log.h"
#include "platform/text/text.h"

namespace devices_test {

namespace {

// Each buffer must have room for its text and the terminator, as the copy checks no length. The
// zero is written by hand: "gui 12" fills places 0 to 5 and the zero goes to 6. Switched off, it
// lands at 0 and leaves an empty text.
void SetGuiTexts(bool on) {
  for (int n = 0; n < kGuiTextCount; ++n) {
    const std::u16string text = on ? txt::FormatW(u"gui %d", n) : std::u16string();
    std::copy(text.begin(), text.end(), gGuiText[n]);
    gGuiText[n][text.size()] = 0;
  }
}

}  // namespace

void DevicesTest::SetUp() {
  HudTest::SetUp();
  WriteSheet("menu_lappy", {{"lappy.tga", 600, 440},
                            {"unterlage_over.tga", 29, 30},
                            {"ftp_off.tga", 29, 30},
                            {"ftp_over.tga", 29, 30},
                            {"shopping_off.tga", 29, 30},
                            {"shopping_over.tga", 29, 30},
                            {"back_off.tga", 29, 30},
                            {"back_over.tga", 29, 30},
                            {"search_off.tga", 29, 30},
                            {"search_over.tga", 29, 30},
                            {"close_off.tga", 29, 30},
                            {"close_over.tga", 29, 30},
                            {"button", 135, 30},
                            {"button_over", 135, 30},
                            {"lappy_map.tga", 377, 275}});
  WriteSheet("menu_log", {{"menu_pda_01.png", 620, 450},
                          {"menu_pda_button1.png", 153, 36},
                          {"menu_pda_button2.png", 153, 36},
                          {"menu_pda_button3.png", 153, 36}});
  WriteSheet("menu_post", {{"menu_letterbag.tga", 620, 460},
                           {"check_over.tga", 620, 460},
                           {"mail_over.tga", 620, 460},
                           {"close_over.tga", 620, 460},
                           {"check", 489, 259},
                           {"blatt_info", 361, 490},
                           {"sky_ticket", 609, 318},
                           {"ok2_off.tga", 47, 47},
                           {"ok2_over.tga", 47, 47}});
  SetGuiTexts(true);
  GetQuestLog().Clear();
  GetQuestLog().mTexts.clear();
  GetPersonIdList().clear();
  cGameData& g = GetGameData();
  g.mQuestNotice = 0;
  g.mQuestNoticeKey.clear();
  g.mQuestNoticeKind.clear();
  g.mLappyMode = 0;
  // Page 1 is the mails page, the one the mail icon leads to.
  g.mPostMenuPage = 1;
  MakeHero();
}

void DevicesTest::TearDown() {
  cGameData& g = GetGameData();
  g.mQuestNotice = 0;
  g.mQuestNoticeKey.clear();
  g.mQuestNoticeKind.clear();
  g.mSmsTexts.clear();
  g.mLappyMode = 0;
  g.mPostMenuPage = 1;
  GetQuestLog().Clear();
  GetQuestLog().mTexts.clear();
  GetPersonIdList().clear();
  SetGuiTexts(false);
  HudTest::TearDown();
}

std::u16string DevicesTest::Gui(int n) { return txt::FormatW(u"gui %d", n); }

void DevicesTest::Open(uint8_t cGameData::*flag) {
  GetGameData().*flag = 1;
  Settle();
}

int DevicesTest::TextCount(const std::u16string& text) const {
  const auto texts = Texts();
  return int(std::count(texts.begin(), texts.end(), text));
}

}  // namespace devices_test

namespace devices_test {

// A text counts by its starting point alone, even if it runs out of the menu. The right and bottom
// edges are excluded: a menu at x 200 with width 620 takes 200 to 819.
std::vector<std::u16string> DevicesTest::TextsOver(const Scene::MenuPrototype& menu) const {
  std::vector<std::u16string> out;
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) {
    if (d.x >= menu.mX && d.x < menu.mX + menu.mWidth && d.y >= menu.mY && d.y < menu.mY + menu.mHeight)
      out.push_back(d.text);
  }
  return out;
}

}  // namespace devices_test
