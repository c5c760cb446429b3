/*
 * Turns the running game into one text of cells and rows and writes it to disk. Save checks the
 * save name and the hero, has Build make the whole text in memory, converts it to bytes and hands
 * them to ReplaceFile in one call. Build pulls its data from the global game data, clock, person
 * registry, story and quest log, and from the level and view set on the writer beforehand.
 * Everything passes through a RowWriter that appends to a single string, so the order of the calls
 * is the file format. Cells carry no names of their own: adding, dropping or moving one shifts
 * those after it for the reader.
 */
#include "gamedata/save_game_writer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/files/file.h"
#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace savegame {

// With the placeholder "-", the text "a;b" becomes "a\sb", an empty text becomes "-", and a text
// that is itself "-" becomes "\-".
std::u16string EscapeCell(std::u16string_view text, std::u16string_view placeholder) {
  if (text.empty()) return std::u16string(placeholder);
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u';': out += u"\\s"; break;
      case u'\r': out += u"\\r"; break;
      case u'\n': out += u"\\n"; break;
      case u'"': out += u"\\q"; break;
      default: out += c;
    }
  }
  // The backslash tells a real "-" from an empty text. UnescapeCell drops it because "-" is not
  // one of its escape letters; a placeholder beginning with s, r, n or q would come back changed.
  if (out == placeholder) out.insert(out.begin(), u'\\');
  return out;
}

// Needs the same placeholder the cell was written with. It is compared with the raw cell before
// any escape is undone, so "-" gives an empty text while "\-" gives "-".
std::u16string UnescapeCell(std::u16string_view cell, std::u16string_view placeholder) {
  if (cell == placeholder) return {};
  std::u16string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    char16_t c = cell[i];
    // A backslash before any other character yields that character, which covers both the doubled
    // backslash and the escaped placeholder. A lone backslash at the end of the cell is kept as it
    // stands.
    if (c == u'\\' && i + 1 < cell.size()) {
      c = cell[++i];
      if (c == u's') c = u';';
      else if (c == u'r') c = u'\r';
      else if (c == u'n') c = u'\n';
      else if (c == u'q') c = u'"';
    }
    out += c;
  }
  return out;
}

// With no dot, slash or colon allowed, the name can neither leave the save folder nor change the
// file's extension. Letters outside ASCII fail the range tests too.
bool IsPlainSaveName(std::u16string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char16_t c : name) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'_' || c == u'-';
    if (!ok) return false;
  }
  return true;
}

// Joins the parts without checking them, so the name has to pass IsPlainSaveName first, as Save
// makes sure. Folder "saves" and name "slot1" give "saves/save_slot1.game".
std::u16string SavePath(std::u16string_view folder, std::u16string_view name) {
  return std::u16string(folder) + u"/save_" + std::u16string(name) + u".game";
}

}  // namespace savegame

namespace {

using savegame::EscapeCell;

// Builds rows: every cell followed by ';', every row ended by CR (or LF).
class RowWriter {
 public:
  // Keeps a reference, so the string must outlive the writer. Build also appends to that string
  // directly between calls, which works because no text is buffered here.
  explicit RowWriter(std::u16string& out) : mOut(out) {}
  // Adds the text unescaped: use it for fixed words and for cells that already went through
  // EscapeCell. Game text belongs in Text or Text8, or a ';' in it would split the cell.
  RowWriter& Word(std::u16string_view w) {
    mOut += w;
    mOut += u';';
    return *this;
  }
  RowWriter& Int(long long v) { return Ascii(std::to_string(v)); }
  // Keeps six decimals, so 12.5 is written as "12.500000" and finer digits are lost.
  RowWriter& Float(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return Ascii(buffer);
  }
  // A whole game-minute stamp.
  RowWriter& Stamp(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return Ascii(buffer);
  }
  RowWriter& Text(std::u16string_view t, std::u16string_view placeholder = u"-") {
    return Word(EscapeCell(t, placeholder));
  }
  RowWriter& Text8(const std::string& t, std::u16string_view placeholder = u"-") {
    return Text(cGameData::ToWide(t), placeholder);
  }
  void End() { mOut += u'\r'; }
  // Ends a row whose last cell has no ';' after it.
  void EndBare() {
    // Removes only a separator, since a ';' inside a text was escaped to "\s".
    // Int(1).Int(7).EndBare() leaves "1;7" and a CR.
    if (!mOut.empty() && mOut.back() == u';') mOut.pop_back();
    End();
  }
  void EndLf() { mOut += u'\n'; }
  void Closing() {
    mOut += u"---------------------------------;";
    End();
  }

 private:
  // Widens char by char, which is right for the plain number text that Int, Float and Stamp pass
  // in. Other text needs the conversion in Text8.
  RowWriter& Ascii(const std::string& s) {
    for (char c : s) mOut += char16_t(c);
    mOut += u';';
    return *this;
  }
  std::u16string& mOut;
};

// Writes the word, the count and the values as three rows: {4, 9} gives "word;", "2;" and "4;9;".
// An empty list stops after "0;" and has no value row.
template <class List>
void WriteCountedList(RowWriter& w, std::u16string_view word, const List& list) {
  w.Word(word).End();
  w.Int(static_cast<long long>(list.size())).End();
  if (list.empty()) return;
  for (int v : list) w.Int(v);
  w.End();
}

// Writes one person as a fixed sequence of sections. The loader checks their order, so a section
// added or moved here needs the same change there.
void WritePerson(RowWriter& w, const Character& p, const cGameData& game) {
  // Decides the length of the first row: 20 more cells follow for a person in the current scene.
  // Counting the word "Character", the row has 31 cells there and 11 elsewhere, with mLastFlag as
  // the last cell in both.
  const bool inScene = p.GetScene() == game.GetCurrentScene();
  w.Word(u"Character").Int(p.UID()).Int(p.mPrototypeId).Text8(p.mAlias, u".").Text(p.mDisplayName).Text(p.mSaveText);
  w.Int(p.GetScene()).Int(p.GetLastScene()).Int(p.mNextScene).Int(inScene ? 1 : 0);
  if (inScene) {
    int px = 0, py = 0;
    CellFractionToPixel(p.GetX(), p.GetY(), px, py);
    w.Int(p.mActivePerson ? 1 : 0).Int(0).Int(0).Int(0);
    w.Float(p.GetX()).Float(p.GetY()).Float(0).Float(0).Float(p.GetSavedX()).Float(p.GetSavedY());
    w.Int(0).Int(0).Int(0).Int(p.GetDirection()).Int(px).Int(py).Int(0).Int(p.mSaveValue).Int(0).Int(0);
  }
  w.Text8(p.mLastFlag).End();

  const cInventory& inventory = p.GetInventory();
  w.Word(u"Inventory").Int(inventory.GetCount()).End();
  if (inventory.GetCount() > 0) {
    for (int item : inventory.GetItems()) w.Int(item);
    w.End();
  }
  w.Word(u"Slots").End();
  w.Int(inventory.GetSelected()).End();
  w.Word(u"Money").End();
  w.Int(inventory.GetMoney()).End();
  // The hero, recognised by address, is the one person with this section, so the hero's block is
  // longer than the others between "Money" and "Costum".
  if (game.mHero == &p) WriteCountedList(w, u"PostPocket", p.mPostPocket);
  w.Word(u"Costum").End();
  // The number comes from mCostumeCount, but the next row holds every entry of mCostumes, whatever
  // that number is. An empty entry is written as a single space.
  w.Int(p.mCostumeCount).End();
  for (const std::string& costume : p.mCostumes) w.Text8(costume, u" ");
  w.End();
  w.Word(u"Certificats").End();
  w.Int(static_cast<long long>(p.mCertificates.size())).End();
  for (const CertificateRecord& c : p.mCertificates) w.Int(c.mKind).Int(c.mId).Text(c.mDate).End();
  WriteCountedList(w, u"SMS UID", p.mKnownNumbers);
  w.Word(u"SMS Message").End();
  w.Int(static_cast<long long>(p.mSmsList.size())).End();
  for (const SmsRecord& m : p.mSmsList) {
    w.Int(m.mIncoming).Int(m.mPartnerUid).Text(m.mPartnerName).Int(m.mMessageId);
    w.Int(m.mDay).Int(m.mMonth).Int(m.mYear).Int(m.mHour).Int(m.mMinute).End();
  }
  w.Word(u"Mails").End();
  w.Int(static_cast<long long>(p.mDocuments.size())).End();
  // The number of text lines is not written; it follows from the row's length. Three cells stand
  // before the lines and 13 after them, so a document with four lines makes a row of 20 cells.
  for (const DocumentRecord& d : p.mDocuments) {
    w.Int(d.mKind).Text(d.mTitle).Text(d.mSubject);
    for (const std::u16string& line : d.mLines) w.Text(line);
    w.Int(d.mDay).Int(d.mMonth).Int(d.mYear).Int(d.mHour).Int(d.mMinute);
    w.Int(d.mDueDay).Int(d.mDueMonth).Int(d.mDueYear).Int(d.mDueHour).Int(d.mDueMinute).Int(d.mAmount);
    w.Int(d.mRead ? 1 : 0).Int(d.mSenderUid).EndBare();
  }
  // Both lists share one layout, a count row and then one row per pair. They are held by pointer
  // so that the loop does not copy them.
  for (const auto& [word, pairs] : {std::pair{u"Test", &p.mCorrectAnswers}, std::pair{u"AllTest", &p.mAskedQuestions}}) {
    w.Word(word).End();
    w.Int(static_cast<long long>(pairs->size())).End();
    for (const AnswerPair& a : *pairs) w.Int(a.mExam).Int(a.mQuestion).EndBare();
  }
  w.Word(u"ScienceLevel").Int(Character::kKnowledge).End();
  for (int level : p.mKnowledge) w.Int(level);
  w.End();
  w.Word(u"LastSpeech").End();
  // No total is written: each non-empty list gets a row led by its index and length, and the
  // closing row ends the section. Index 2 with one speech at minute 1500, topic "abc", count 3
  // gives "2;1;1500;abc;3;".
  for (size_t index = 0; index < p.mSpeeches.size(); ++index) {
    const std::vector<SpeechRecord>& speeches = p.mSpeeches[index];
    if (speeches.empty()) continue;
    w.Int(static_cast<long long>(index)).Int(static_cast<long long>(speeches.size()));
    for (const SpeechRecord& s : speeches) w.Stamp(s.mTime).Text8(s.mTopic).Int(s.mCount);
    w.End();
  }
  w.Closing();
}

// Every stored item of every box: while a box is open its items live in the
// open list only, and a save taken then keeps them with the others.
std::vector<BoxItemRecord> StoredBoxItems(const cGameData& game) {
  // Works on a copy, so the open box's items are added to the save without moving in the running
  // game.
  std::vector<BoxItemRecord> boxes = game.mBoxItems;
  boxes.insert(boxes.end(), game.mSceneBoxItems.begin(), game.mSceneBoxItems.end());
  return boxes;
}

}  // namespace

// Counts are written ahead of the rows they announce, so wherever a loop skips entries, the
// counting pass before it must use the same test.
std::u16string cSaveGameWriter::Build() const {
  cGameData& game = GetGameData();
  cGameClock& clock = GetGameClock();
  cCharacterRegistry& registry = GetCharacterRegistry();
  std::u16string out;
  // These are two separate units, which Save turns into the bytes FF 00 FE 00. The empty word that
  // follows adds the ';' that makes them a cell of their own in front of "Map #".
  out += char16_t(0x00FF);
  out += char16_t(0x00FE);
  RowWriter w(out);

  // 1. Map header.
  w.Word(u"").Word(u"Map #").Int(game.GetCurrentScene()).End();
  out += u"-----------------------------------------;";
  w.End();

  // 2. Persons, by increasing uid.
  int count = 0;
  // Uids may have gaps: with persons 1, 2 and 5 the highest uid is 5 and the count is 3.
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
    if (registry.GetCharacter(uid)) ++count;
  w.Word(u"Scene character count").Int(count).End();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
    if (const Character* p = registry.GetCharacter(uid)) WritePerson(w, *p, game);

  // 3. Calendar (no closing row).
  w.Word(u"Calendar").End();
  // The order here is year down to minute; the clock cells in "Game globals" run from minute up to
  // month and then weekday.
  w.Int(clock.GetYear()).Int(clock.GetMonth()).Int(clock.GetDay()).Int(clock.GetHour()).Int(clock.GetMinute()).End();
  for (double t : game.mGlobalTimers) w.Float(t);
  w.End();

  // 4. Level flags (those on a cell of x above 0).
  const Scene::cMap* level = mLevel;
  // The clamp keeps a bad count from running past the level's arrays. Without a level it is 0, and
  // the section is still written, with a count of 0.
  const int flagCount = level ? std::clamp(level->mLevelFlagCount, 0, Scene::cMap::kMaxLevelFlags) : 0;
  int savedFlags = 0;
  for (int i = 0; i < flagCount; ++i) savedFlags += level->mLevelFlags[size_t(i)].mX > 0 ? 1 : 0;
  w.Word(u"Flags").Int(savedFlags).End();
  for (int i = 0; i < flagCount; ++i) {
    const Scene::LevelFlag& f = level->mLevelFlags[size_t(i)];
    // Must match the test that counted savedFlags above, or the number in the section's heading
    // would not fit its rows.
    if (f.mX <= 0) continue;
    w.Text8(level->mLevelFlagNames[size_t(i)]).Int(f.mX).Int(f.mY).Int(f.mValue).Int(f.mKind).End();
  }
  w.Closing();

  // 5. Level animations: frame and step of each.
  const int animations = level ? std::clamp(level->mAnimationCount, 0, Scene::cMap::kMaxAnimations) : 0;
  w.Word(u"Level animation").Int(animations).End();
  if (animations > 0) {
    for (int i = 0; i < animations; ++i) w.Int(level->mAnimations[size_t(i)].mFrame).Int(level->mAnimations[size_t(i)].mStep);
    w.End();
  }
  w.Closing();

  // 6. Story flags, each ended by LF.
  int flags = 0;
  // The story can hold names whose value is false. They are neither counted nor written, so the
  // save does not tell a cleared flag from one that was never set.
  for (const auto& [name, set] : GetStory().mFlags) flags += set ? 1 : 0;
  w.Word(u"Story Flags").Int(flags).End();
  for (const auto& [name, set] : GetStory().mFlags)
    if (set) w.Text8(name).EndLf();
  w.Closing();

  // 7. Game globals, shops, boxes, laboratory.
  const Character* hero = game.mHero;
  w.Word(u"Game globals").End();
  // All the globals form one row of 26 cells up to the End below, told apart by position alone.
  w.Int(game.mSceneChange).Int(game.mDayFlag).Int(game.mNightFlag).Int(game.mPaused);
  w.Int(game.GetCurrentScene()).Int(game.GetRequestedScene()).Text8(game.mLastStoryFlag);
  w.Int(game.mReservedSaveFlag).Int(game.mMusicFadeOut).Int(game.mMusicFadeIn);
  // Save refuses to run without a hero, but Build can be called by itself, so a missing hero is
  // written as uid 0 and special item 0.
  w.Int(game.mAmbientLevel).Int(game.mLoopAnimation).Int(hero ? hero->UID() : 0);
  w.Int(hero ? hero->GetInventory().GetSpecialItem() : 0).Int(game.mCurrentExam);
  w.Int(clock.GetMinute()).Int(clock.GetHour()).Int(clock.GetDay()).Int(clock.GetMonth()).Int(clock.GetWeekday());
  // Index 1 is left out, so these are six cells and the second of them holds flag 2.
  for (int i : {0, 2, 3, 4, 5, 6}) w.Int(game.mNoticeFlags[static_cast<size_t>(i)]);
  w.End();
  w.Word(u"Shop").Int(static_cast<long long>(game.mShopItems.size())).End();
  for (const ShopItemRecord& s : game.mShopItems) w.Int(s.mItem).Int(s.mScene).Int(s.mShop).Int(s.mNumber).End();
  // Taken once and used for both "Boxes" and "ItemsInBoxes", so the two sections list the same
  // items in the same order.
  const std::vector<BoxItemRecord> boxes = StoredBoxItems(game);
  w.Word(u"Boxes").Int(static_cast<long long>(boxes.size())).End();
  for (const BoxItemRecord& b : boxes) w.Int(b.mBoxKind).Int(b.mItem).Int(b.mScene).End();
  w.Word(u"Laboratory").Int(static_cast<long long>(game.mLaboratoryItems.size())).End();
  if (!game.mLaboratoryItems.empty()) {
    for (int item : game.mLaboratoryItems) w.Int(item);
    w.End();
  }
  w.Closing();

  // 8. The view, with the offsets its jump takes off again.
  if (mScroller) {
    // Without a view the whole section is missing, heading included, unlike the level's sections,
    // which stay with a count of 0.
    w.Word(u"Scroller").End();
    // A view at x 10, y 5 that is 20 tiles across is saved as 32 and 9.
    w.Int(mScroller->GetViewX() + mScroller->GetTilesAcross() + 2).Int(mScroller->GetViewY() + 4).End();
    w.Closing();
  }

  // 9. The enabled exits (slot 0 is never saved).
  const int exitCount = level ? std::clamp(level->mExitCount, 0, Scene::cMap::kMaxExits) : 0;
  int enabledExits = 0;
  // With an mExitCount of 4, slots 1 to 3 are looked at. The writing loop below starts at 1 and
  // skips disabled exits in the same way.
  for (int i = 1; i < exitCount; ++i) enabledExits += level->mLevelExits[size_t(i)].mEnabled ? 1 : 0;
  w.Word(u"OutLevel").Int(enabledExits).End();
  for (int i = 1; i < exitCount; ++i) {
    const Scene::LevelExit& e = level->mLevelExits[size_t(i)];
    if (!e.mEnabled) continue;
    w.Int(e.mLeft).Int(e.mRight).Int(e.mTop).Int(e.mBottom).Int(e.mEntryX).Int(e.mEntryY).Int(e.mCursor);
    w.Int(e.mTargetScene).Int(e.mFollowScene).Text8(e.mFlag).End();
  }
  w.Closing();

  // 10. Ambient colours.
  auto colour = [&](std::u16string_view word, uint32_t argb) {
    // Splits the colour from its highest byte down: 0xFF804020 becomes 255, 128, 64, 32.
    w.Word(word).Int(argb >> 24).Int((argb >> 16) & 0xFF).Int((argb >> 8) & 0xFF).Int(argb & 0xFF).End();
  };
  w.Word(u"Ambient").End();
  colour(u"day: ", clock.GetDayAmbient());
  colour(u"night: ", clock.GetNightAmbient());
  w.Word(u"----").End();

  // 11. Version.
  w.Word(u"Version").Word(u"v.1.1").End();
  w.Word(u"----").End();

  // 12. Play time.
  w.Word(u"TimeGame").End();
  w.Int(clock.GetPlayHours()).Int(clock.GetPlayMinutes()).End();
  w.Closing();

  // 13. Items in boxes.
  w.Word(u"ItemsInBoxes").Int(static_cast<long long>(boxes.size())).End();
  // The same records as in "Boxes" but with the cells in another order: scene, box kind, item
  // here; box kind, item, scene there.
  for (const BoxItemRecord& b : boxes) w.Int(b.mScene).Int(b.mBoxKind).Int(b.mItem).End();
  w.Closing();

  // The SMS list's delivery state and the news queue (optional sections).
  w.Word(u"SmsList").Int(static_cast<long long>(game.mSmsList.size())).End();
  // Only the id and the delivery state are saved; a message's scene and flag are not part of the
  // row.
  for (const SmsListRecord& s : game.mSmsList)
    w.Int(s.mId).Int(s.mNew).Int(s.mReceived).Float(s.mStamp).End();
  w.Closing();
  w.Word(u"News").Int(static_cast<long long>(game.mNewsQueue.size())).End();
  for (const NewsQueueRecord& n : game.mNewsQueue)
    w.Int(n.mDay).Int(n.mMonth).Int(n.mHour).Int(n.mMinute).Text(n.mKey).End();
  w.Closing();

  // 14. Quest log.
  const cQuestLog& quests = GetQuestLog();
  w.Word(u"Quests").Int(static_cast<long long>(quests.mOpenQuests.size())).End();
  if (!quests.mOpenQuests.empty()) {
    // All open quests share one row as key and state pairs, while the updates below get a row
    // each.
    for (const QuestText& q : quests.mOpenQuests) w.Text(q.mKey).Int(q.mState);
    w.End();
  }
  w.Word(u"Updates").Int(static_cast<long long>(quests.mUpdates.size())).End();
  for (const QuestUpdate& u : quests.mUpdates) w.Text8(u.mQuest).Text8(u.mUpdate).End();
  out += u"#########################;";
  w.End();
  return out;
}

// Both checks come before anything is built, and the name is checked before it becomes part of a
// path. The file is touched only by ReplaceFile, once the whole text is ready.
bool cSaveGameWriter::Save() {
  cGameData& game = GetGameData();
  if (!savegame::IsPlainSaveName(game.mSaveName)) {
    GetLog().Error(u"Save game refused: \"%s\" is not a plain save name", game.mSaveName.c_str());
    return false;
  }
  if (!game.mHero) {
    GetLog().Error(u"Save game refused: no hero");
    return false;
  }
  const std::u16string path = savegame::SavePath(game.mSaveFolder, game.mSaveName);
  const std::u16string text = Build();
  // UTF-16LE bytes, independent of the host's byte order.
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  if (!ReplaceFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    GetLog().Error(u"Save game failed: %s could not be written; the old save is kept", path.c_str());
    return false;
  }
  GetLog().Write(u"Game saved to %s", path.c_str());
  return true;
}

// The one shared writer keeps the level and view pointers from one save to the next without owning
// them. They must be set anew or cleared before those objects go away, because Build reads through
// them.
cSaveGameWriter& GetSaveGameWriter() {
  static cSaveGameWriter writer;
  return writer;
}
