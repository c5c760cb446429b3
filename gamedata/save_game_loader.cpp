/*
 * Reads a saved game in two stages: the text is first parsed and checked into a plain staging
 * record, and only a file that passes completely is applied to the world. Bytes become UTF-16
 * text, then rows of cells, which a checked reader walks section by section; a failed check throws
 * and ends the read with the world untouched. Applying first empties the world, then rebuilds
 * persons, clock, story flags, level state, globals and quest log. The item, prototype, study and
 * name tables must be loaded before, because the checks and the rebuilding look things up in them.
 */
#include "gamedata/save_game_loader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/files/file.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "gamedata/debug_tables.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/scene_check.h"
#include "script/script.h"

namespace savegame {

// Empty cells and blank lines vanish: "a;;b", a blank line and "c" give the two rows {a, b} and
// {c}. Column numbers therefore hold only if an empty value is written as something, which
// UnescapeCell turns back.
std::vector<std::vector<std::u16string>> SplitRows(std::u16string_view text) {
  std::vector<std::vector<std::u16string>> rows;
  std::vector<std::u16string> row;
  std::u16string cell;
  auto endCell = [&] {
    if (!cell.empty()) row.push_back(std::move(cell));
    // A moved-from string has no promised content, so it is cleared before the next cell is
    // gathered; the row below is cleared for the same reason.
    cell.clear();
  };
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n') {
      endCell();
      if (!row.empty()) rows.push_back(std::move(row));
      row.clear();
    } else if (c == u';') {
      endCell();
    } else {
      cell += c;
    }
  }
  // The last row may end without a line break, so what has been gathered is closed here.
  endCell();
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

}  // namespace savegame

namespace {

using savegame::UnescapeCell;
using Rows = std::vector<std::vector<std::u16string>>;

// A refused file: the reason goes into the log line.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A character outside ASCII becomes '?' instead of being dropped, so a number holding one fails to
// parse and does not turn into another number.
std::string Ascii(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

// Walks the rows; every read is checked and a failed check throws Broken.
class Reader {
 public:
  // Keeps a reference, so the rows must outlive the reader. They may still be filled after it is
  // built, as Read does.
  explicit Reader(const Rows& rows) : mRows(rows) {}
  bool AtEnd() const { return mRow >= mRows.size(); }
  size_t Position() const { return mRow; }
  void Next() { ++mRow; }
  const std::vector<std::u16string>& Row() const {
    if (AtEnd()) throw Broken("the file ends inside a section");
    return mRows[mRow];
  }
  // Advances onto the next row, which must exist.
  const std::vector<std::u16string>& NextRow() {
    ++mRow;
    return Row();
  }
  const std::u16string& Cell(size_t column) const {
    const auto& row = Row();
    // Row numbers in messages start at 1 and count the rows left by SplitRows, so blank lines of
    // the file are not counted.
    if (column >= row.size()) throw Broken("row " + std::to_string(mRow + 1) + " is too short");
    return row[column];
  }
  // Gives false at the end of the file instead of throwing, so optional parts can be tested for
  // with it.
  bool Is(std::u16string_view word) const { return !AtEnd() && !mRows[mRow].empty() && mRows[mRow][0] == word; }
  void Expect(std::u16string_view word) {
    if (!Is(word)) throw Broken("\"" + Ascii(word) + "\" expected at row " + std::to_string(mRow + 1));
  }
  // Both limits are allowed values. The whole cell must be the number: "12x" stops at the x and is
  // refused, and a value too large for long long is caught through errno, which must be cleared
  // before the call.
  long long Int(size_t column, long long lo, long long hi, const char* what) const {
    const std::string text = Ascii(Cell(column));
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) throw Broken(std::string(what) + " is not a number");
    if (v < lo || v > hi) throw Broken(std::string(what) + " " + std::to_string(v) + " is out of range");
    return v;
  }
  double Real(size_t column, const char* what) const {
    const std::string text = Ascii(Cell(column));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and returns an infinity on overflow; isfinite refuses
    // all three.
    if (text.empty() || *end != '\0' || !std::isfinite(v)) throw Broken(std::string(what) + " is not a number");
    return v;
  }
  // A row of `count` values (absent when the count is 0: blank lines vanish).
  std::vector<int> IntList(long long count, long long lo, long long hi, const char* what) {
    std::vector<int> values;
    // With a count of 0 the reader stays on the count's row, otherwise it ends on the row of
    // values. In both cases the caller's next NextRow reaches the following part.
    if (count <= 0) return values;
    NextRow();
    for (long long i = 0; i < count; ++i) values.push_back(static_cast<int>(Int(size_t(i), lo, hi, what)));
    return values;
  }

 private:
  const Rows& mRows;
  size_t mRow = 0;
};

constexpr uint64_t kMaxSaveBytes = cSaveGameLoader::kMaxFileBytes;

// The two hero candidates of the hero choice: the hero is one of them.
constexpr int kHeroUids[] = {129, 130};
// The costumes a person can wear.
constexpr std::string_view kCostumeNames[] = {"normal", "mantia", "bikini"};
// Certificates the game hands out besides those of the study table: the exam
// numbers (1..28), the diploma and the doctoral work.
constexpr int kFirstExam = 1, kLastExam = 28, kDiplomaId = 50, kDoctorWorkId = 69;
// How far the saved view may stand beyond the scene's grid (the writer adds
// the tiles across the screen and a margin to the view's origin).
constexpr int kViewMargin = 32;

// Upper bounds for numbers and list lengths. They also keep each value within the range of int, so
// the casts after Int lose nothing.
constexpr long long kMaxItem = 100000;
constexpr long long kMaxScene = 100000;
constexpr long long kMaxList = 100000;
constexpr long long kMaxMoney = 2147483647;
constexpr long long kMaxCell = 100000;

// The staged form of one person: plain values only, so a file refused halfway has created no
// Character. The defaults for position, direction and active state stand for a person saved
// outside a scene.
struct SavedPerson {
  int uid = 0, prototype = 0;
  std::string alias, lastFlag;
  std::u16string name, saveText;
  int scene = 0, lastScene = 0, nextScene = 0;
  bool inScene = false, active = true;
  float x = 0, y = 0, savedX = 0, savedY = 0;
  int direction = 0, saveValue = 0;
  std::vector<int> items;
  int selected = 0, money = 0;
  std::vector<int> postPocket;
  int costumeCount = 0;
  std::array<std::string, Character::kCostumes> costumes;
  std::vector<CertificateRecord> certificates;
  std::vector<int> knownNumbers;
  std::vector<SmsRecord> messages;
  std::vector<DocumentRecord> documents;
  std::vector<AnswerPair> correctAnswers, askedQuestions;
  std::array<int, Character::kKnowledge> knowledge = {};
  std::vector<std::pair<size_t, SpeechRecord>> speeches;  // partner index, entry
};

struct SavedExit {
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct SmsState {
  int id = 0;
  uint8_t isNew = 0, received = 0;
  double stamp = 0;
  size_t row = 0;  // of the file, for the log line of a message the game no longer has
};

// The words that open a section, each allowed once.
constexpr std::u16string_view kSectionWords[] = {
    u"Scene character count", u"Calendar", u"Flags", u"Story Flags", u"Level animation", u"Game globals",
    u"Scroller", u"OutLevel", u"Ambient", u"TimeGame", u"ItemsInBoxes", u"SmsList", u"News", u"Quests"};

// Everything the file says, before any of it reaches the game. The has... flags tell an absent
// section from one full of zeros, so that Apply can leave the present values alone.
struct SavedGame {
  int scene = 0;
  Scene::MapHeader grid;  // of the saved scene
  std::vector<SavedPerson> persons;
  bool hasCalendar = false;
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, weekday = 1;
  std::vector<double> timers;
  std::vector<std::string> flags;
  std::vector<std::pair<std::string, Scene::LevelFlag>> levelFlags;
  std::vector<std::pair<int, int>> animations;  // frame, step
  bool hasScroller = false;
  int scrollX = 0, scrollY = 0;
  bool hasExits = false;
  std::vector<SavedExit> exits;
  bool hasGlobals = false;
  std::array<uint8_t, 4> switches = {};
  int current = 0, requested = 0;
  std::string lastStoryFlag;
  uint8_t reserved = 0, fadeOut = 0, fadeIn = 0, loopAnimation = 1;
  int ambientLevel = 0, heroUid = 0, exam = 0;
  std::array<uint8_t, 6> notices = {};
  std::vector<ShopItemRecord> shop;
  std::vector<BoxItemRecord> boxes;
  std::vector<int> laboratory;
  bool hasAmbient = false;
  std::array<int, 4> dayColour = {}, nightColour = {};
  bool hasPlayTime = false;
  int playHours = 0, playMinutes = 0;
  bool hasSms = false;
  std::vector<SmsState> sms;
  bool hasNews = false;
  std::vector<NewsQueueRecord> news;
  std::vector<std::pair<std::u16string, int>> quests;
  std::vector<QuestUpdate> updates;
};

std::string Narrow(std::u16string_view s) { return cGameData::ToNarrow(s); }

// An optional list of a person block: the word's row, the count's row, one
// row per entry (read by `readOne` on its row); the current row ends on the
// row after the list. Nothing is read when the current row is not the word's.
template <class ReadOne>
void ReadCountedRows(Reader& r, std::u16string_view word, const char* what, ReadOne readOne) {
  if (!r.Is(word)) return;
  r.NextRow();
  // The count is read once, while the reader still stands on its row; the loop then moves one row
  // ahead before each entry.
  for (long long n = r.Int(0, 0, kMaxList, what); n > 0; --n) {
    r.NextRow();
    readOne();
  }
  r.NextRow();
}

// Day, month, year, hour and minute from five cells from `column` on.
void ReadDate(const Reader& r, size_t column, const std::string& what, int& day, int& month, int& year, int& hour,
              int& minute) {
  // Day and month may be 0 here because some dates can be left out; whether the day exists in its
  // month is for CheckDate to decide.
  day = int(r.Int(column, 0, 31, (what + " day").c_str()));
  month = int(r.Int(column + 1, 0, 12, (what + " month").c_str()));
  year = int(r.Int(column + 2, 0, 100000, (what + " year").c_str()));
  hour = int(r.Int(column + 3, 0, 23, (what + " hour").c_str()));
  minute = int(r.Int(column + 4, 0, 59, (what + " minute").c_str()));
}

// ---- checks of single values against the world's tables --------------------------------

// An item id must name an item of the item table.
void CheckItem(int id, const char* what) {
  if (!GetPrototypeTable().GetItem(id))
    throw Broken(std::string(what) + " " + std::to_string(id) + " is not in the item table");
}

void CheckItems(const std::vector<int>& ids, const char* what) {
  for (int id : ids) CheckItem(id, what);
}

// Names that come from scripts (costumes, quest keys): letters, digits, '_'
// and '-' only, so none can reach a path or split a row.
void CheckName(const std::string& name, const char* what) {
  if (name.empty() || !txt::IsPlainName(name, 64))
    throw Broken(std::string(what) + " \"" + name + "\" holds characters a name cannot hold");
}

// A date of the calendar (day 1 up to the length of its month); `noneAllowed`
// lets all five values be 0 (a paper without that date).
void CheckDate(int day, int month, int year, int hour, int minute, const std::string& what, bool noneAllowed) {
  // Only five zeros together mean no date. A partly empty one such as day 0 in month 5 goes on to
  // the calendar test and is refused.
  if (noneAllowed && day == 0 && month == 0 && year == 0 && hour == 0 && minute == 0) return;
  // The month is tested first, so DaysInMonth is only asked about months 1 to 12. Hour and minute
  // need no test here, as they were bounded when read.
  if (month < 1 || month > 12 || day < 1 || day > cGameClock::DaysInMonth(month, year))
    throw Broken(what + " date " + std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) +
                 " is not in the calendar");
}

bool IsKnownCertificate(int id) {
  // Beside the fixed numbers any science id of the study table is accepted, so that table must be
  // loaded before a save is checked.
  if ((id >= kFirstExam && id <= kLastExam) || id == kDiplomaId || id == kDoctorWorkId) return true;
  const auto& studies = GetGameData().mStudiesAndJobs;
  return std::any_of(studies.begin(), studies.end(), [&](const StudyRecord& s) { return s.mScienceId == id; });
}

// The text of a certificate's stamp: digits and the stamp's separators.
bool IsStampText(std::u16string_view text) {
  // Only length and characters are tested, not whether the text is a real date; an empty text
  // passes.
  if (text.size() > 32) return false;
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'/' || c == u':' || c == u' ' || c == u'.' || c == u'-';
  });
}

// Reads one block from its "Character" row to the closing row that begins with '-', and leaves the
// reader on that closing row. The parts come in a fixed order: Expect demands the required ones,
// and optional ones are taken only when their word is there.
SavedPerson ReadPerson(Reader& r) {
  SavedPerson p;
  r.Expect(u"Character");
  p.uid = int(r.Int(1, 1, cCharacterRegistry::kMaxUid, "person uid"));
  p.prototype = int(r.Int(2, 0, 100000, "prototype id"));
  // Apply dereferences the prototype it looks up without a test, so an unknown id must be stopped
  // here.
  if (!GetPrototypeTable().GetCharacterPrototype(p.prototype))
    throw Broken("prototype id " + std::to_string(p.prototype) + " is unknown");
  p.alias = Narrow(UnescapeCell(r.Cell(3), u"."));
  p.name = UnescapeCell(r.Cell(4));
  p.saveText = UnescapeCell(r.Cell(5));
  p.scene = int(r.Int(6, 0, kMaxScene, "scene"));
  p.lastScene = int(r.Int(7, 0, kMaxScene, "last scene"));
  p.nextScene = int(r.Int(8, 0, kMaxScene, "next scene"));
  p.inScene = r.Int(9, 0, 1, "in-scene flag") != 0;
  // The row has two shapes. For a person in a scene, cells 10 to 29 belong to the scene state and
  // the last flag is in cell 30; otherwise the last flag follows directly in cell 10.
  size_t column = 10;
  if (p.inScene) {
    p.active = r.Int(10, 0, 1, "active flag") != 0;
    p.x = float(r.Real(14, "position x"));
    p.y = float(r.Real(15, "position y"));
    p.savedX = float(r.Real(18, "saved point x"));
    p.savedY = float(r.Real(19, "saved point y"));
    p.direction = int(r.Int(23, 0, 15, "direction"));
    p.saveValue = int(r.Int(27, -2147483647, 2147483647, "reserved number"));
    // A coarse limit for any scene. Persons of the saved scene are checked against its real grid
    // in ReadSections.
    if (p.x < 0 || p.y < 0 || p.x > 1000 || p.y > 1000) throw Broken("position out of range");
    column = 30;
  }
  p.lastFlag = Narrow(UnescapeCell(r.Cell(column)));

  r.NextRow();
  r.Expect(u"Inventory");
  // The count is read from the "Inventory" row itself before IntList moves on to the row of ids,
  // because arguments are evaluated before the call.
  p.items = r.IntList(r.Int(1, 0, kMaxList, "item count"), 1, kMaxItem, "item id");
  CheckItems(p.items, "item id");
  r.NextRow();
  r.Expect(u"Slots");
  r.NextRow();
  p.selected = int(r.Int(0, 0, kMaxItem, "selected item"));
  // 0 means that nothing is selected, so it is not looked up in the item table.
  if (p.selected != 0) CheckItem(p.selected, "selected item");
  r.NextRow();
  r.Expect(u"Money");
  r.NextRow();
  p.money = int(r.Int(0, 0, kMaxMoney, "money"));
  r.NextRow();
  if (r.Is(u"PostPocket")) {
    r.NextRow();
    p.postPocket = r.IntList(r.Int(0, 0, kMaxList, "post count"), 1, kMaxItem, "post item");
    CheckItems(p.postPocket, "post item");
    r.NextRow();
  }
  r.Expect(u"Costum");
  r.NextRow();
  p.costumeCount = int(r.Int(0, 0, Character::kCostumes, "costume count"));
  r.NextRow();
  // All places for costumes are read whatever costumeCount says, so the row must have a cell for
  // each; a place that is empty after unescaping is left empty.
  for (size_t i = 0; i < p.costumes.size(); ++i) {
    p.costumes[i] = Narrow(UnescapeCell(r.Cell(i), u" "));
    if (p.costumes[i].empty()) continue;
    CheckName(p.costumes[i], "costume");
    if (std::find(std::begin(kCostumeNames), std::end(kCostumeNames), p.costumes[i]) == std::end(kCostumeNames))
      throw Broken("costume \"" + p.costumes[i] + "\" is not a costume of the game");
  }
  r.NextRow();
  ReadCountedRows(r, u"Certificats", "certificate count", [&] {
    CertificateRecord c;
    c.mKind = uint8_t(r.Int(0, 0, 255, "certificate flag"));
    c.mId = int(r.Int(1, -kMaxList, kMaxList, "certificate id"));
    if (!IsKnownCertificate(c.mId)) throw Broken("certificate " + std::to_string(c.mId) + " is not a certificate of the game");
    c.mDate = UnescapeCell(r.Cell(2));
    if (!IsStampText(c.mDate)) throw Broken("the date of certificate " + std::to_string(c.mId) + " is no date");
    p.certificates.push_back(std::move(c));
  });
  r.Expect(u"SMS UID");
  r.NextRow();
  p.knownNumbers = r.IntList(r.Int(0, 0, cCharacterRegistry::kMaxUid, "known number count"), 0,
                             cCharacterRegistry::kMaxUid, "known uid");
  r.NextRow();
  ReadCountedRows(r, u"SMS Message", "message count", [&] {
    SmsRecord m;
    m.mIncoming = int(r.Int(0, 0, 1, "message direction"));
    // The upper limit matters beyond the check: Apply uses this uid as an index into
    // mCharacterNames.
    m.mPartnerUid = int(r.Int(1, 0, cCharacterRegistry::kMaxUid, "message person"));
    m.mPartnerName = UnescapeCell(r.Cell(2));
    m.mMessageId = int(r.Int(3, -kMaxList, kMaxList, "message id"));
    ReadDate(r, 4, "message", m.mDay, m.mMonth, m.mYear, m.mHour, m.mMinute);
    CheckDate(m.mDay, m.mMonth, m.mYear, m.mHour, m.mMinute, "message", true);
    p.messages.push_back(std::move(m));
  });
  ReadCountedRows(r, u"Mails", "document count", [&] {
    DocumentRecord d;
    d.mKind = int(r.Int(0, 0, 1000, "document kind"));
    d.mTitle = UnescapeCell(r.Cell(1));
    d.mSubject = UnescapeCell(r.Cell(2));
    // The text lines begin at cell 3 and must end before cell 8, where the document's date starts.
    // The due date follows from cell 13, then the amount in 18, the read flag in 19 and the sender
    // in 20.
    for (size_t i = 0; i < d.mLines.size(); ++i) d.mLines[i] = UnescapeCell(r.Cell(3 + i));
    ReadDate(r, 8, "document", d.mDay, d.mMonth, d.mYear, d.mHour, d.mMinute);
    ReadDate(r, 13, "due", d.mDueDay, d.mDueMonth, d.mDueYear, d.mDueHour, d.mDueMinute);
    CheckDate(d.mDay, d.mMonth, d.mYear, d.mHour, d.mMinute, "document", true);
    CheckDate(d.mDueDay, d.mDueMonth, d.mDueYear, d.mDueHour, d.mDueMinute, "due", true);
    d.mAmount = int(r.Int(18, -kMaxMoney, kMaxMoney, "document amount"));
    d.mRead = r.Int(19, 0, 1, "read flag") != 0;
    d.mSenderUid = int(r.Int(20, 0, cCharacterRegistry::kMaxUid, "document sender"));
    p.documents.push_back(std::move(d));
  });
  // Both lists have the same row form and differ only in their word and target. The lambda takes
  // its own copy of the pointer because C++17 does not let it capture a structured binding.
  for (const auto& [word, pairs] : {std::pair{u"Test", &p.correctAnswers}, std::pair{u"AllTest", &p.askedQuestions}}) {
    ReadCountedRows(r, word, "answer count", [&, list = pairs] {
      list->push_back({int(r.Int(0, -kMaxList, kMaxList, "exam")), int(r.Int(1, -kMaxList, kMaxList, "question"))});
    });
  }
  r.Expect(u"ScienceLevel");
  // A save with fewer levels than kKnowledge is accepted; the remaining levels stay 0.
  const long long levels = r.Int(1, 0, Character::kKnowledge, "knowledge count");
  r.NextRow();
  for (long long i = 0; i < levels; ++i)
    p.knowledge[size_t(i)] = int(r.Int(size_t(i), -1000000, 1000000, "knowledge level"));
  r.NextRow();
  if (r.Is(u"LastSpeech")) {
    // One row per partner with entries, up to the person's closing row.
    for (r.NextRow(); r.Cell(0)[0] != u'-'; r.NextRow()) {
      // The index is bounded here because Apply uses it directly on mSpeeches.
      const size_t index = size_t(r.Int(0, 0, Character::kSpeechPartners - 1, "speech partner"));
      const long long entries = r.Int(1, 1, kMaxList, "speech count");
      for (long long e = 0; e < entries; ++e) {
        // Each entry takes three cells after the partner and the count: entry 0 has cells 2 to 4,
        // entry 1 has cells 5 to 7.
        const size_t at = 2 + size_t(e) * 3;
        SpeechRecord s;
        s.mTime = r.Real(at, "speech time");
        s.mTopic = Narrow(UnescapeCell(r.Cell(at + 1)));
        s.mCount = int(r.Int(at + 2, -kMaxList, kMaxList, "speech number"));
        p.speeches.emplace_back(index, std::move(s));
      }
    }
  }
  // The closing row must be present, or the reader would be out of step for the next person.
  if (r.AtEnd() || r.Cell(0).empty() || r.Cell(0)[0] != u'-') throw Broken("a person block is not closed");
  return p;
}

// Fills the staging record or throws Broken. Each branch leaves the reader on the last row of its
// section, since the loop itself steps on; rows that begin with no known word are passed over.
void ReadSections(Reader& r, SavedGame& g) {
  // The header: the two leading units, "Map #", the scene.
  if (r.AtEnd() || r.Row().size() < 3 || r.Row()[0] != std::u16string{char16_t(0xFF), char16_t(0xFE)} ||
      r.Row()[1] != u"Map #")
    throw Broken("not a saved game");
  g.scene = int(r.Int(2, 1, kMaxScene, "scene"));
  // The scene must be one the game can enter; its grid bounds every cell below.
  std::string why;
  // Also fills g.grid, so it must run before any section is read: positions, level flags and the
  // view are measured against that grid.
  if (!Scene::CanEnterScene(g.scene, &g.grid, &why)) throw Broken(why);
  bool sawPersons = false, sawQuests = false;
  std::vector<std::u16string> seen;
  for (r.Next(); !r.AtEnd(); r.Next()) {
    // Each section once: a second one would silently replace or add to the first.
    if (!r.Row().empty()) {
      for (std::u16string_view word : kSectionWords) {
        if (r.Row()[0] != word) continue;
        if (std::find(seen.begin(), seen.end(), word) != seen.end())
          throw Broken("the section \"" + Ascii(word) + "\" is given twice");
        seen.emplace_back(word);
      }
    }
    if (r.Is(u"Scene character count")) {
      sawPersons = true;
      const long long n = r.Int(1, 0, cCharacterRegistry::kMaxUid, "person count");
      for (long long i = 0; i < n; ++i) {
        r.NextRow();
        SavedPerson p = ReadPerson(r);
        // A person of the saved scene stands on its grid.
        if (p.inScene && p.scene == g.scene && (p.x >= float(g.grid.mWidth) || p.y >= float(g.grid.mHeight)))
          throw Broken("person " + std::to_string(p.uid) + " stands outside the grid of scene " +
                       std::to_string(g.scene));
        // Uids must be unique, because Apply passes over a person the registry will not add.
        for (const SavedPerson& q : g.persons)
          if (q.uid == p.uid) throw Broken("person uid " + std::to_string(p.uid) + " twice");
        g.persons.push_back(std::move(p));
      }
    } else if (r.Is(u"Calendar")) {
      g.hasCalendar = true;
      r.NextRow();
      g.year = int(r.Int(0, 0, 100000, "year"));
      g.month = int(r.Int(1, 1, 12, "month"));
      g.day = int(r.Int(2, 1, 31, "day"));
      g.hour = int(r.Int(3, 0, 23, "hour"));
      g.minute = int(r.Int(4, 0, 59, "minute"));
      CheckDate(g.day, g.month, g.year, g.hour, g.minute, "calendar", false);
      r.NextRow();
      // The row has no count of its own: its number of cells is the number of timers, hence this
      // limit.
      if (r.Row().size() > 50) throw Broken("too many timers");
      for (size_t i = 0; i < r.Row().size(); ++i) g.timers.push_back(r.Real(i, "timer"));
    } else if (r.Is(u"Flags")) {
      g.levelFlags.clear();
      for (long long n = r.Int(1, 0, Scene::cMap::kMaxLevelFlags - 1, "level flag count"); n > 0; --n) {
        r.NextRow();
        std::string name = Narrow(UnescapeCell(r.Cell(0)));
        Scene::LevelFlag f;
        // The max keeps the upper limit from falling below the lower one on a very small grid.
        // With a width of 50, x may run from 1 to 49.
        f.mX = int(r.Int(1, 1, std::max(1, g.grid.mWidth - 1), "level flag x"));
        f.mY = int(r.Int(2, 0, std::max(0, g.grid.mHeight - 1), "level flag y"));
        f.mValue = int(r.Int(3, -kMaxList, kMaxList, "level flag value"));
        f.mKind = int(r.Int(4, 0, 100, "level flag kind"));
        g.levelFlags.emplace_back(std::move(name), f);
      }
    } else if (r.Is(u"Level animation")) {
      g.animations.clear();
      const long long n = r.Int(1, 0, Scene::cMap::kMaxAnimations, "animation count");
      if (n > 0) {
        r.NextRow();
        // Frame and step alternate on one row: animation 0 has cells 0 and 1, animation 2 has
        // cells 4 and 5.
        for (long long i = 0; i < n; ++i)
          g.animations.emplace_back(int(r.Int(size_t(2 * i), 0, kMaxList, "animation frame")),
                                    int(r.Int(size_t(2 * i + 1), -1, 1, "animation step")));
      }
    } else if (r.Is(u"Scroller")) {
      g.hasScroller = true;
      r.NextRow();
      // With a grid 50 cells wide the view's x may lie from -32 to 82.
      g.scrollX = int(r.Int(0, -kViewMargin, g.grid.mWidth + kViewMargin, "view x"));
      g.scrollY = int(r.Int(1, -kViewMargin, g.grid.mHeight + kViewMargin, "view y"));
    } else if (r.Is(u"OutLevel")) {
      g.hasExits = true;
      g.exits.clear();
      // One less than kMaxExits, because Apply looks for the level's exits from index 1 on.
      for (long long n = r.Int(1, 0, Scene::cMap::kMaxExits - 1, "exit count"); n > 0; --n) {
        r.NextRow();
        SavedExit e;
        e.left = int(r.Int(0, -kMaxCell, kMaxCell, "exit left"));
        e.right = int(r.Int(1, -kMaxCell, kMaxCell, "exit right"));
        e.top = int(r.Int(2, -kMaxCell, kMaxCell, "exit top"));
        e.bottom = int(r.Int(3, -kMaxCell, kMaxCell, "exit bottom"));
        g.exits.push_back(e);
      }
    } else if (r.Is(u"Story Flags")) {
      const long long n = r.Int(1, 0, kMaxList, "story flag count");
      for (long long i = 0; i < n; ++i) {
        r.NextRow();
        std::string name = Narrow(UnescapeCell(r.Cell(0)));
        if (name.empty()) throw Broken("an empty story flag");
        g.flags.push_back(std::move(name));
      }
    } else if (r.Is(u"Game globals")) {
      g.hasGlobals = true;
      r.NextRow();
      for (size_t i = 0; i < 4; ++i) g.switches[i] = uint8_t(r.Int(i, 0, 1, "switch"));
      g.current = int(r.Int(4, 0, kMaxScene, "current scene"));
      g.requested = int(r.Int(5, 0, kMaxScene, "requested scene"));
      g.lastStoryFlag = Narrow(UnescapeCell(r.Cell(6)));
      g.reserved = uint8_t(r.Int(7, 0, 1, "switch"));
      g.fadeOut = uint8_t(r.Int(8, 0, 1, "switch"));
      g.fadeIn = uint8_t(r.Int(9, 0, 1, "switch"));
      g.ambientLevel = int(r.Int(10, 0, 16, "ambient level"));
      g.loopAnimation = uint8_t(r.Int(11, 0, 1, "switch"));
      g.heroUid = int(r.Int(12, 0, cCharacterRegistry::kMaxUid, "hero uid"));
      // Only the two hero candidates are accepted; whether that person is really in the file is
      // checked after all sections are read.
      if (std::find(std::begin(kHeroUids), std::end(kHeroUids), g.heroUid) == std::end(kHeroUids))
        throw Broken("hero uid " + std::to_string(g.heroUid) + " is no hero of the game");
      g.exam = int(r.Int(14, 0, 100000, "exam"));
      // These go into the same fields as the Calendar section, so the section that comes later in
      // the file decides the time. The year is found only there and the weekday only here.
      g.minute = int(r.Int(15, 0, 59, "minute"));
      g.hour = int(r.Int(16, 0, 23, "hour"));
      g.day = int(r.Int(17, 1, 31, "day"));
      g.month = int(r.Int(18, 1, 12, "month"));
      g.weekday = int(r.Int(19, 1, 7, "weekday"));
      // The year is the calendar's (a save without one keeps the clock's).
      CheckDate(g.day, g.month, g.hasCalendar ? g.year : GetGameClock().GetYear(), g.hour, g.minute, "game", false);
      // The six flags stand in cells 20 to 25; Apply spreads them over the slots of mNoticeFlags.
      for (size_t i = 0; i < 6; ++i) g.notices[i] = uint8_t(r.Int(20 + i, 0, 255, "notice flag"));
      r.NextRow();
      r.Expect(u"Shop");
      for (long long n = r.Int(1, 0, kMaxList, "shop count"); n > 0; --n) {
        r.NextRow();
        // The file's cells are item, scene, shop and number, while the record begins with the
        // scene, so the columns are picked out of order: 1, 2, 0, 3.
        g.shop.push_back({int(r.Int(1, 0, kMaxScene, "shop scene")), int(r.Int(2, -kMaxItem, kMaxItem, "shop")),
                          int(r.Int(0, -kMaxItem, kMaxItem, "shop item")),
                          int(r.Int(3, -kMaxItem, kMaxItem, "shop number"))});
        CheckItem(g.shop.back().mItem, "shop item");
      }
      r.NextRow();
      r.Expect(u"Boxes");
      for (long long n = r.Int(1, 0, kMaxList, "box count"); n > 0; --n) {
        r.NextRow();
        // Here a row gives box, item and scene. The rows of "ItemsInBoxes" give scene, box and
        // item, so the two readers cannot be shared.
        g.boxes.push_back({int(r.Int(2, 0, kMaxScene, "box scene")), int(r.Int(0, -kMaxItem, kMaxItem, "box")),
                           int(r.Int(1, 0, kMaxItem, "box item"))});
        CheckItem(g.boxes.back().mItem, "box item");
      }
      r.NextRow();
      r.Expect(u"Laboratory");
      g.laboratory = r.IntList(r.Int(1, 0, 4, "laboratory count"), 1, kMaxItem, "laboratory item");
      CheckItems(g.laboratory, "laboratory item");
    } else if (r.Is(u"Ambient")) {
      g.hasAmbient = true;
      // The day's row comes before the night's. Cell 0 of each is not read; the four components
      // are in cells 1 to 4.
      for (auto* colour : {&g.dayColour, &g.nightColour}) {
        r.NextRow();
        for (size_t i = 0; i < 4; ++i) (*colour)[i] = int(r.Int(1 + i, 0, 255, "colour"));
      }
    } else if (r.Is(u"TimeGame")) {
      g.hasPlayTime = true;
      r.NextRow();
      g.playHours = int(r.Int(0, 0, 10000000, "play hours"));
      g.playMinutes = int(r.Int(1, 0, 59, "play minutes"));
    } else if (r.Is(u"ItemsInBoxes")) {
      // This section replaces the box list gathered so far and does not add to it, so items given
      // under "Boxes" before it are not doubled.
      g.boxes.clear();
      for (long long n = r.Int(1, 0, kMaxList, "box item count"); n > 0; --n) {
        r.NextRow();
        g.boxes.push_back({int(r.Int(0, 0, kMaxScene, "box scene")), int(r.Int(1, -kMaxItem, kMaxItem, "box")),
                           int(r.Int(2, 0, kMaxItem, "box item"))});
        CheckItem(g.boxes.back().mItem, "box item");
      }
    } else if (r.Is(u"SmsList")) {
      g.hasSms = true;
      for (long long n = r.Int(1, 0, kMaxList, "SMS count"); n > 0; --n) {
        r.NextRow();
        SmsState sms{int(r.Int(0, -kMaxList, kMaxList, "SMS id")), uint8_t(r.Int(1, 0, 1, "SMS new flag")),
                     uint8_t(r.Int(2, 0, 1, "SMS received flag")), r.Real(3, "SMS stamp")};
        // Apply matches messages by id, so a repeated id would let the later row overwrite the
        // earlier one.
        for (const SmsState& earlier : g.sms)
          if (earlier.id == sms.id) throw Broken("SMS " + std::to_string(sms.id) + " twice");
        sms.row = r.Position() + 1;
        g.sms.push_back(sms);
      }
    } else if (r.Is(u"News")) {
      g.hasNews = true;
      for (long long n = r.Int(1, 0, kMaxList, "news count"); n > 0; --n) {
        r.NextRow();
        NewsQueueRecord news;
        news.mDay = int(r.Int(0, 0, 31, "news day"));
        news.mMonth = int(r.Int(1, 0, 12, "news month"));
        news.mHour = int(r.Int(2, 0, 23, "news hour"));
        news.mMinute = int(r.Int(3, 0, 59, "news minute"));
        news.mKey = UnescapeCell(r.Cell(4));
        g.news.push_back(std::move(news));
      }
    } else if (r.Is(u"Quests")) {
      sawQuests = true;
      const long long n = r.Int(1, 0, kMaxList, "quest count");
      // All quests share one row of key and state pairs. With no quests that row would be blank
      // and so vanish, hence the reader must not step onto it.
      if (n > 0) {
        r.NextRow();
        for (long long j = 0; j < n; ++j) {
          g.quests.emplace_back(UnescapeCell(r.Cell(size_t(2 * j))),
                                int(r.Int(size_t(2 * j + 1), 0, 100, "quest state")));
          CheckName(Narrow(g.quests.back().first), "quest key");
        }
      }
      r.NextRow();
      r.Expect(u"Updates");
      for (long long m = r.Int(1, 0, kMaxList, "update count"); m > 0; --m) {
        r.NextRow();
        g.updates.push_back({Narrow(UnescapeCell(r.Cell(0))), Narrow(UnescapeCell(r.Cell(1)))});
        CheckName(g.updates.back().mQuest, "quest key");
        CheckName(g.updates.back().mUpdate, "quest update key");
      }
    }
  }
  // Persons, globals and quests are required; the other sections may be absent.
  if (!sawPersons || !g.hasGlobals || !sawQuests) throw Broken("a section is missing");
  // Can only be decided now, since the persons and the globals may come in either order. Apply
  // relies on it when it looks up the hero.
  bool heroFound = false;
  for (const SavedPerson& p : g.persons) heroFound = heroFound || (p.uid == g.heroUid);
  if (!heroFound) throw Broken("no hero");
  for (const SavedPerson& p : g.persons)
    if (p.uid == g.heroUid &&
        std::find(std::begin(kHeroUids), std::end(kHeroUids), p.prototype) == std::end(kHeroUids))
      throw Broken("the hero (person " + std::to_string(p.uid) + ") has prototype " + std::to_string(p.prototype) +
                   ", not the hero's");
}

// Runs only on a record that passed all checks and cannot refuse any more, because its first step
// empties the world. Level and scroller may be null; the parts that need them are then left out.
void Apply(const SavedGame& g, Scene::cMap* level, Scene::cMapScroller* scroller, std::u16string_view name) {
  cGameData& game = GetGameData();
  cGameClock& clock = GetGameClock();
  cSaveGameLoader::ResetWorld();
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (const SavedPerson& s : g.persons) {
    auto person = std::make_unique<Character>(s.prototype, s.uid);
    person->AssignPrototype(*GetPrototypeTable().GetCharacterPrototype(s.prototype));
    person->mPrototypeId = s.prototype;
    // The rest of the loop works through this reference, since the registry takes the person over
    // from the pointer in Add.
    Character& p = *person;
    if (!registry.Add(s.uid, person)) continue;  // uids were checked to be unique and in range
    p.mAlias = s.alias;
    const std::u16string& listed = game.mCharacterNames[size_t(s.uid)];
    // The name in the game's current list goes before the saved one, which serves only when the
    // list has none for this uid.
    p.SetDisplayName(listed.empty() ? s.name : listed);
    p.mSaveText = s.saveText;
    p.SetScene(s.scene);
    p.SetLastScene(s.lastScene);
    p.SetNextScene(s.nextScene);
    if (level) p.SetLevelOfPerson(level);
    // A person of the shown scene with a cell goes into that cell of the level.
    if (level && s.inScene && s.scene == g.scene && s.x >= 1.0f) p.SetPlace(s.x, s.y);
    else p.SetPosition(s.inScene ? s.x : 0.0f, s.inScene ? s.y : 0.0f);
    p.SetSavedPoint(s.savedX, s.savedY);
    p.SetDirection(s.direction);
    p.mActivePerson = s.active;
    p.mSaveValue = s.saveValue;
    p.mLastFlag = s.lastFlag;
    // Items come back exactly as saved: no mixing.
    for (int item : s.items) p.GetInventory().RestoreItem(item);
    if (s.selected > 0) p.GetInventory().SelectItem(s.selected);
    p.GetInventory().SetMoney(s.money);
    p.mPostPocket = s.postPocket;
    p.mCostumeCount = s.costumeCount;
    p.mCostumes = s.costumes;
    p.mCertificates = s.certificates;
    p.mKnownNumbers = s.knownNumbers;
    for (SmsRecord message : s.messages) {
      // Message 6 is not kept over a load; names follow the current language.
      if (message.mMessageId == 6) continue;
      const std::u16string& name = game.mCharacterNames[size_t(message.mPartnerUid)];
      if (!name.empty()) message.mPartnerName = name;
      p.mSmsList.push_back(std::move(message));
    }
    p.mDocuments = s.documents;
    p.mCorrectAnswers = s.correctAnswers;
    p.mAskedQuestions = s.askedQuestions;
    p.mKnowledge = s.knowledge;
    for (const auto& [index, speech] : s.speeches) p.mSpeeches[index].push_back(speech);
    // Seated again on a bench, standing elsewhere, with no plan or path of
    // before the load; the script is run to define its functions (a load is
    // no arrival: no "on_init").
    p.RestoreSeatAfterLoad();
    p.LoadPlans();
    // ResetWorld has set all slots to -1, so a script is loaded here unless one has taken the slot
    // since.
    if (game.mScriptSlotOfPerson[size_t(s.uid)] == -1) p.LoadScript(0);
  }
  game.mHero = registry.GetCharacter(g.heroUid);

  // A save without a Calendar section keeps the clock's year, which is the year its date was
  // checked against.
  if (g.hasCalendar) clock.SetYear(g.year);
  clock.SetDate(g.month, g.weekday, g.day, g.hour, g.minute);
  if (!g.timers.empty()) game.mGlobalTimers = g.timers;
  // A second pass over the persons, because the minute stamp is that of the saved time only after
  // SetDate above.
  for (const SavedPerson& s : g.persons)
    if (Character* p = registry.GetCharacter(s.uid)) p->mLastSpeechWork = clock.GetMinuteStamp();

  Story& story = GetStory();
  for (const std::string& flag : g.flags) story.SetFlagWithoutEvent(flag);

  // The level's own state, when the level is the save's scene.
  if (level && level->LevelNumber() == g.scene) {
    level->ClearLevelFlags();
    for (const auto& [name, saved] : g.levelFlags) {
      // Whether AddLevelFlag took the flag shows only in the count. When it has grown, the new
      // flag is at the old count's index; otherwise writing the value would hit a slot that is not
      // this flag's.
      const int before = level->mLevelFlagCount;
      level->AddLevelFlag(name, saved.mX, saved.mY, saved.mKind);
      if (level->mLevelFlagCount > before) level->mLevelFlags[size_t(before)].mValue = saved.mValue;
    }
    // Saved animations are matched by index, and surplus ones are dropped: with 5 saved and 3 in
    // the level, the first 3 are set.
    const size_t animations = std::min(g.animations.size(), size_t(std::clamp(level->mAnimationCount, 0, Scene::cMap::kMaxAnimations)));
    for (size_t i = 0; i < animations; ++i) {
      Scene::LevelAnimation& a = level->mAnimations[i];
      // Keeps the frame inside the present animation: with 4 frames a saved 7 becomes 3, and with
      // no frames the result is 0.
      a.mFrame = std::clamp(g.animations[i].first, 0, std::max(a.mFrameCount - 1, 0));
      a.mStep = g.animations[i].second;
    }
    if (g.hasExits) {
      // The scene's exits from the exit table, enabled as saved (matched by their rectangle).
      level->SetExit(g.scene);
      // All exits are switched off first, so that only those listed in the save end up enabled.
      for (Scene::LevelExit& e : level->mLevelExits) e.mEnabled = 0;
      for (const SavedExit& saved : g.exits) {
        for (int i = 1; i < Scene::cMap::kMaxExits; ++i) {
          Scene::LevelExit& e = level->mLevelExits[size_t(i)];
          // An exit already enabled is passed over, so two saved exits with the same rectangle
          // enable two level exits and not one twice. A saved exit without a partner is dropped.
          if (e.mEnabled || e.mLeft != saved.left || e.mRight != saved.right || e.mTop != saved.top ||
              e.mBottom != saved.bottom)
            continue;
          e.mEnabled = 1;
          break;
        }
      }
    }
  }
  if (scroller && g.hasScroller) scroller->JumpTo(g.scrollX, g.scrollY);

  game.mSceneChange = g.switches[0];
  game.mDayFlag = g.switches[1];
  game.mNightFlag = g.switches[2];
  game.mPaused = g.switches[3];
  // The current scene is the one from the file's header, the same that was checked and whose grid
  // bounded the cells.
  game.SetCurrentScene(g.scene);
  game.SetRequestedScene(g.requested);
  game.mLastStoryFlag = g.lastStoryFlag;
  game.mInterfaceLocked = 0;
  game.mReservedSaveFlag = g.reserved;
  game.mMusicFadeOut = g.fadeOut;
  game.mMusicFadeIn = g.fadeIn;
  game.mAmbientLevel = g.ambientLevel;
  game.mLoopAnimation = g.loopAnimation;
  game.mCurrentExam = g.exam;
  // The saved flags skip slot 1: the second saved flag goes to slot 2 and the sixth to slot 6,
  // while slot 1 keeps its value.
  const size_t noticeIndex[6] = {0, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < 6; ++i) game.mNoticeFlags[noticeIndex[i]] = g.notices[i];
  if (game.mHero) {
    // Whatever scene the hero's own block names, the hero is placed in the saved scene, and that
    // is also made the next scene.
    game.mHero->SetScene(g.scene);
    game.mHero->SetNextScene(g.scene);
    game.mHero->GetInventory().SetItemToUse(0);
  }
  game.mShopItems = g.shop;
  game.mBoxItems = g.boxes;
  game.mLaboratoryItems = g.laboratory;
  game.mNewGameStart = 0;

  if (g.hasAmbient) {
    clock.SetDayAmbient(g.dayColour[0], g.dayColour[1], g.dayColour[2], g.dayColour[3]);
    clock.SetNightAmbient(g.nightColour[0], g.nightColour[1], g.nightColour[2], g.nightColour[3]);
  }
  if (g.hasPlayTime) clock.SetPlayTime(g.playHours, g.playMinutes);
  if (g.hasSms) {
    // Matched by id: a message the world has added since the save starts
    // unread and unsent; one it no longer has is passed over.
    for (SmsListRecord& record : game.mSmsList) {
      record.mNew = 0;
      record.mReceived = 0;
    }
    for (const SmsState& saved : g.sms) {
      auto it = std::find_if(game.mSmsList.begin(), game.mSmsList.end(),
                             [&](const SmsListRecord& r) { return r.mId == saved.id; });
      if (it == game.mSmsList.end()) {
        GetLog().Write(u"Saved game %s: SMS %d of row %d is not in the SMS table; it is passed over",
                       std::u16string(name).c_str(), saved.id, int(saved.row));
        continue;
      }
      it->mNew = saved.isNew;
      it->mReceived = saved.received;
      it->mStamp = saved.stamp;
    }
  }
  game.mNewsQueue.assign(g.news.begin(), g.news.end());

  // The quest log: opened quests with their texts, then each recorded update's lines.
  cQuestLog& log = GetQuestLog();
  // Uses find and not the index operator, so that asking for an unknown key adds no record to
  // mTexts.
  auto linesOf = [&](const std::string& key) {
    auto it = log.mTexts.find(key);
    return it == log.mTexts.end() ? std::vector<std::u16string>{} : it->second.mLines;
  };
  for (const auto& [key, state] : g.quests) {
    // A quest missing from the table is only logged; it is still opened, without lines, so its key
    // and state are kept.
    if (!log.mTexts.count(Narrow(key)))
      GetLog().Warning(u"Saved game %s: the quest %s is not in the quest table", std::u16string(name).c_str(),
                       key.c_str());
    QuestText quest;
    quest.mKey = key;
    quest.mState = state;
    quest.mLines = linesOf(Narrow(key));
    log.mOpenQuests.push_back(std::move(quest));
  }
  for (const QuestUpdate& update : g.updates) {
    for (QuestText& quest : log.mOpenQuests) {
      if (quest.mKey != cGameData::ToWide(update.mQuest)) continue;
      const std::vector<std::u16string> lines = linesOf(update.mUpdate);
      bool present = false;
      // The same test as in cQuestLog::Update: an update counts as present when its first line is.
      // This keeps its text from being added twice.
      for (const std::u16string& line : quest.mLines) present = present || (!lines.empty() && line == lines.front());
      if (!present) quest.mLines.insert(quest.mLines.end(), lines.begin(), lines.end());
      break;
    }
    // The update is recorded even when no opened quest matches it, so the list stays as it was
    // saved.
    log.mUpdates.push_back(update);
  }
}

// The whole save file, read only when it is a regular file of a save's size.
bool ReadFileBytes(const std::u16string& path, std::string& bytes, std::string* why = nullptr) {
  return ReadWholeFile(path, kMaxSaveBytes, bytes, why);
}

std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += char16_t(uint8_t(bytes[i]) | (uint16_t(uint8_t(bytes[i + 1])) << 8));
  return text;
}

}  // namespace

// Takes down what belongs to the running game so that a save can be built up from nothing.
// Pointers to persons and the persons' scripts must go before the persons themselves; the quest
// texts and the game's tables stay.
void cSaveGameLoader::ResetWorld() {
  cGameData& game = GetGameData();
  // No pointer to a person survives the persons.
  game.mHero = nullptr;
  game.mOtherHero = nullptr;
  game.mTalkPartner = nullptr;
  game.mExamPartner = nullptr;
  game.mHoveredPerson = nullptr;
  // The persons' scripts go with them (their contexts know the person as "Me").
  for (size_t uid = 0; uid < size_t(cGameData::kPersonSlots); ++uid) {
    // Slot and context are tested separately, as a person may have one without the other. Both are
    // set to -1 afterwards so that nothing is released twice.
    if (game.mScriptSlotOfPerson[uid] != -1) Scripting::UnloadScript(game.mScriptSlotOfPerson[uid]);
    if (game.mScriptContextOfPerson[uid] != -1) Scripting::FreeContext(game.mScriptContextOfPerson[uid]);
    game.mScriptSlotOfPerson[uid] = -1;
    game.mScriptContextOfPerson[uid] = -1;
  }
  GetCharacterRegistry().DeleteAll();
  GetPersonIdList().clear();
  Story& story = GetStory();
  story.ClearFlags();
  story.mFlagEvents.clear();
  story.mNews.clear();
  game.mNewsQueue.clear();
  game.mBoxItems.clear();
  game.mSceneBoxItems.clear();
  game.mShopItems.clear();
  GetQuestLog().Clear();
}

bool cSaveGameLoader::LoadBytes(std::string_view bytes, std::u16string_view name) {
  return Read(bytes, name, true);
}

// With apply false this is only a check: the same parsing, messages and result, but the world is
// not touched. A refused file leaves the world alone in either case.
bool cSaveGameLoader::Read(std::string_view bytes, std::u16string_view name, bool apply) {
  mError.clear();
  // Cleared only for a real load, so checking another save does not change what the last load
  // reported.
  if (apply) mViewRestored = false;
  SavedGame staged;
  Rows rows;
  // Built before the try block so that the handler can still ask for its position. It sees the
  // rows assigned later because it refers to the same object.
  Reader reader(rows);
  try {
    // UTF-16 takes two bytes per unit, so an odd length cannot be a whole save.
    if (bytes.size() % 2 != 0) throw Broken("not a saved game");
    if (bytes.size() > kMaxSaveBytes) throw Broken("it is larger than " + std::to_string(kMaxSaveBytes) + " bytes");
    rows = savegame::SplitRows(DecodeUtf16Le(bytes));
    ReadSections(reader, staged);
  } catch (const Broken& broken) {
    mError = broken.what();
    // The refusal names the row it was read on.
    if (!rows.empty() && mError.find("row ") == std::string::npos)
      mError += " (row " + std::to_string(reader.Position() + 1) + ")";
    GetLog().Error(u"Saved game %s refused: %s", std::u16string(name).c_str(), cGameData::ToWide(mError).c_str());
    return false;
  }
  if (!apply) return true;
  Apply(staged, mLevel, mScroller, name);
  // Tells whether the view was really set: a scroller must be present and the save must have a
  // Scroller section.
  mViewRestored = mScroller && staged.hasScroller;
  GetLog().Write(u"Saved game %s loaded", std::u16string(name).c_str());
  return true;
}

void cSaveGameLoader::ApplyDebugFlags() {
  // Works only in debug mode. Each row gives a flag in column 1 and its wanted state in column 2.
  if (!GetConfig().mDebug) return;
  cCsvTableW table;
  if (!debug_tables::Load(table, u"debug_flags_after_load.csv")) {
    GetLog().Error(u"File debug_flags_after_load.csv not found");
    GetGameData().mDebugOpen = 0;
    return;
  }
  Story& story = GetStory();
  debug_tables::ForEachRow(table, [&] {
    const std::string flag = txt::Utf16ToUtf8(table.GetCell(1));
    if (flag.empty()) return;
    // atoi gives 0 for text that is no number, so such a row removes its flag just as a written 0
    // does. Unlike Apply, this uses the ordinary SetFlag.
    if (std::atoi(txt::Utf16ToUtf8(table.GetCell(2)).c_str()) != 0) story.SetFlag(flag);
    else story.RemoveFlag(flag);
  });
}

bool cSaveGameLoader::ReadFile(std::u16string_view name, bool apply) {
  const cGameData& game = GetGameData();
  std::string bytes;
  // The name is tested before a path is built from it, so a refused name does not reach the file
  // system.
  if (!savegame::IsPlainSaveName(name)) {
    mError = "not a plain save name";
  } else if (!ReadFileBytes(savegame::SavePath(game.mSaveFolder, name), bytes, &mError)) {
  } else {
    // Read logs its own refusals, so it returns directly; the log line below serves the refused
    // name and the unreadable file.
    return Read(bytes, name, apply);
  }
  GetLog().Error(u"Saved game %s refused: %s", std::u16string(name).c_str(), cGameData::ToWide(mError).c_str());
  return false;
}

bool cSaveGameLoader::Load(std::u16string_view name) { return ReadFile(name, true); }

bool cSaveGameLoader::Check(std::u16string_view name) { return ReadFile(name, false); }

// A quick look for the scene alone: the sections are not parsed, the scene is not checked for
// entry, and any failure gives 0 without a log line.
int cSaveGameLoader::ReadMapHeader(std::u16string_view name) {
  std::string bytes;
  if (!savegame::IsPlainSaveName(name) || !ReadFileBytes(savegame::SavePath(GetGameData().mSaveFolder, name), bytes))
    return 0;
  // The header stands at the very start, so 512 bytes, or 256 units, are decoded and the rest is
  // left alone.
  const Rows rows = savegame::SplitRows(DecodeUtf16Le(std::string_view(bytes).substr(0, 512)));
  if (rows.empty() || rows[0].size() < 3 || rows[0][1] != u"Map #") return 0;
  const std::string text = Ascii(rows[0][2]);
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // On overflow strtol returns the largest or smallest long, which falls outside the range tested
  // here and so also ends as 0.
  return (*end == '\0' && v > 0 && v <= kMaxScene) ? int(v) : 0;
}

cSaveGameLoader& GetSaveGameLoader() {
  static cSaveGameLoader loader;
  return loader;
}
