// The save loop of the crash test: a game of 41 persons with full pockets is
// saved under the name "crash" into the folder given, again and again, by
// turns in two states (every person's money 1 or 22). Before the loop it writes
// the two complete files a save can leave (expect_1.game, expect_22.game)
// and prints "ready <microseconds one save took>"; after each save that
// returned it prints one '.'. It runs until it is killed.
//   save_loop <folder>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "app/files/file.h"
#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_writer.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_loop <folder>\n");
    return 2;
  }
  // The configuration (read on first use) points the save folder at the user
  // folder: it is read first, with the user folder inside the test's folder,
  // and then the save folder is the one given.
  setenv("XDG_DATA_HOME", argv[1], 1);
  (void)GetConfig();
  cGameData& game = GetGameData();
  game.mSaveFolder = txt::Utf8ToUtf16(argv[1]);
  game.mSaveName = u"crash";
  for (int uid = 100; uid <= 140; ++uid) {
    auto person = std::make_unique<Character>(uid, uid);
    Character* p = person.get();
    GetCharacterRegistry().Add(uid, person);
    for (int item = 1; item <= 60; ++item) p->GetInventory().RestoreItem(item);
    for (int partner = 1; partner <= 40; ++partner) p->mSpeeches[size_t(partner)].push_back({"greeting", 1000.0 * partner, 1});
  }
  Character* hero = GetCharacterRegistry().GetCharacter(130);
  game.mHero = hero;
  cSaveGameWriter& writer = GetSaveGameWriter();
  // Every person's money, so the two files differ all along (and in length).
  auto setMoney = [](int money) {
    for (int uid = 100; uid <= 140; ++uid) GetCharacterRegistry().GetCharacter(uid)->GetInventory().SetMoney(money);
  };
  for (int money : {1, 22}) {
    setMoney(money);
    const std::u16string text = writer.Build();
    std::string bytes;
    for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
    const std::u16string expected = game.mSaveFolder + u"/expect_" + txt::Utf8ToUtf16(std::to_string(money)) + u".game";
    if (!ReplaceFile(expected, bytes.data(), static_cast<uint32_t>(bytes.size()))) return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  if (!writer.Save()) return 1;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::printf("ready %lld\n", static_cast<long long>(took.count()));
  std::fflush(stdout);
  for (int money = 1;; money = 23 - money) {
    setMoney(money);
    if (!writer.Save()) return 1;
    std::fputc('.', stdout);
    std::fflush(stdout);
  }
}
