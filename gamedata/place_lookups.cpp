// Queries over the named places (places.csv) and the vip places
// (vip_places.csv), the current place, and the switches of the speech words.
#include <algorithm>

#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "gamedata/table_reader.h"

namespace {

// Names are compared exactly and in table order, so the first of several rows with one name wins.
// The pointer leads into g.mPlaces and must not be kept past a change to that table.
const PlaceRecord* FindPlace(const cGameData& g, const std::string& name) {
  for (const PlaceRecord& p : g.mPlaces) {
    if (p.mName == name) return &p;
  }
  return nullptr;
}

// Looks at the name alone: neither the user nor the flag of the row counts. Where a name has rows
// for several users this gives the first of them; GetVipPlace is the lookup that chooses by user.
const VipPlaceRecord* FindVip(const cGameData& g, const std::string& name) {
  for (const VipPlaceRecord& v : g.mVipPlaces) {
    if (v.mName == name) return &v;
  }
  return nullptr;
}

// The points are floats, so a point between two whole numbers still has to belong to a cell.
// VipExactlyOn below is the stricter test.
bool VipOnCell(const VipPlaceRecord& v, int32_t x, int32_t y) {
  return tables::TruncatesTo(v.mPointX, x) && tables::TruncatesTo(v.mPointY, y);
}

// Both sides go to double because a large int32_t would be rounded on its way to float. A point at
// 12.0 matches cell 12, a point at 12.5 matches no cell at all.
bool VipExactlyOn(const VipPlaceRecord& v, int32_t x, int32_t y) {
  return double(v.mPointX) == double(x) && double(v.mPointY) == double(y);
}

// The first vip place of the scene (any scene when `scene` is null) on the cell.
const VipPlaceRecord* VipAt(const cGameData& g, const int32_t* scene, int32_t x, int32_t y) {
  for (const VipPlaceRecord& v : g.mVipPlaces) {
    // The null test comes first, so a null scene drops the scene condition and is not
    // dereferenced.
    if ((!scene || v.mScene == *scene) && VipOnCell(v, x, y)) return &v;
  }
  return nullptr;
}

// Takes a pointer to a member, so the getters by name below share one lookup. An unknown name
// gives 0, which a caller cannot tell from a stored 0.
template <class Field>
int32_t PlaceField(const cGameData& g, const std::string& name, Field field) {
  const PlaceRecord* p = FindPlace(g, name);
  return p ? p->*field : 0;
}

}  // namespace

int32_t cGameData::StringToInt(std::string_view text) { return tables::StringToInt(text); }

int32_t cGameData::GetPlaceLeft(const std::string& name) const { return PlaceField(*this, name, &PlaceRecord::mLeft); }
int32_t cGameData::GetPlaceTop(const std::string& name) const { return PlaceField(*this, name, &PlaceRecord::mTop); }
int32_t cGameData::GetPlaceRight(const std::string& name) const { return PlaceField(*this, name, &PlaceRecord::mRight); }
int32_t cGameData::GetPlaceBottom(const std::string& name) const {
  return PlaceField(*this, name, &PlaceRecord::mBottom);
}
int32_t cGameData::GetPlaceX(const std::string& name) const { return PlaceField(*this, name, &PlaceRecord::mX); }
int32_t cGameData::GetPlaceY(const std::string& name) const { return PlaceField(*this, name, &PlaceRecord::mY); }
int32_t cGameData::GetPlaceDirection(const std::string& name) const {
  return PlaceField(*this, name, &PlaceRecord::mDirection);
}

// The first row that fits wins, so a rectangle early in the table beats a later place that lies
// exactly on the cell. With no match the result is 0, the same as a stored direction of 0.
int32_t cGameData::GetPlaceDirectionAt(int32_t scene, int32_t x, int32_t y) const {
  for (const PlaceRecord& p : mPlaces) {
    if (p.mScene != scene) continue;
    const bool onCell = p.mX == x && p.mY == y;
    // All four edges belong to the rectangle: left 3 and right 5 cover x = 3, 4 and 5.
    const bool inRect = p.mLeft <= x && x <= p.mRight && p.mTop <= y && y <= p.mBottom;
    if (onCell || (p.mType == "r" && inRect)) return p.mDirection;
  }
  return 0;
}

// Unlike GetPlaceDirectionAt, a place counts here only on its own cell, not over its rectangle.
// The vip places are asked only when no place has the cell.
int32_t cGameData::GetPlaceOrVipDirectionAt(int32_t scene, int32_t x, int32_t y) const {
  for (const PlaceRecord& p : mPlaces) {
    if (p.mScene == scene && p.mX == x && p.mY == y) return p.mDirection;
  }
  const VipPlaceRecord* v = VipAt(*this, &scene, x, y);
  return v ? v->mDirection : 0;
}

// An unknown name gives -1 here, not the 0 of the other direction getters, so the caller can tell
// it from direction 0.
int32_t cGameData::GetPlaceOrVipDirection(const std::string& name) const {
  if (const PlaceRecord* p = FindPlace(*this, name)) return p->mDirection;
  if (const VipPlaceRecord* v = FindVip(*this, name)) return v->mDirection;
  return -1;
}

bool cGameData::IsPlaceAt(int32_t scene, int32_t x, int32_t y) const {
  for (const PlaceRecord& p : mPlaces) {
    if (p.mScene == scene && p.mX == x && p.mY == y) return true;
  }
  // A vip place must lie exactly on whole coordinates to count here, while the direction and name
  // lookups accept it through VipOnCell.
  return std::any_of(mVipPlaces.begin(), mVipPlaces.end(),
                     [&](const VipPlaceRecord& v) { return v.mScene == scene && VipExactlyOn(v, x, y); });
}

// Scene, name and cell must all fit on the same row. Every row is tried, so a name used again in
// another scene is still found, which FindPlace with its first match would miss.
bool cGameData::PlaceMatches(const std::string& name, int32_t scene, int32_t x, int32_t y) const {
  return std::any_of(mPlaces.begin(), mPlaces.end(), [&](const PlaceRecord& p) {
    return p.mScene == scene && p.mName == name && p.mX == x && p.mY == y;
  });
}

// "this" and "hero" pass without a row in either table, so a true result does not promise that the
// getters by name will find something.
bool cGameData::IsKnownPlaceName(const std::string& name) const {
  return name == "this" || name == "hero" || FindPlace(*this, name) || FindVip(*this, name);
}

// The named places are asked before the vip places. The getters for y, scene and type and
// TargetCurrentPlace keep the same order, so that their answers describe the same record when both
// tables hold the name.
float cGameData::GetCurrentPlaceX() const {
  if (const PlaceRecord* p = FindPlace(*this, mCurrentPlaceName)) return float(p->mX);
  if (const VipPlaceRecord* v = FindVip(*this, mCurrentPlaceName)) return v->mPointX;
  return 0.0f;
}

float cGameData::GetCurrentPlaceY() const {
  if (const PlaceRecord* p = FindPlace(*this, mCurrentPlaceName)) return float(p->mY);
  if (const VipPlaceRecord* v = FindVip(*this, mCurrentPlaceName)) return v->mPointY;
  return 0.0f;
}

int32_t cGameData::GetCurrentPlaceScene() const {
  if (const PlaceRecord* p = FindPlace(*this, mCurrentPlaceName)) return p->mScene;
  if (const VipPlaceRecord* v = FindVip(*this, mCurrentPlaceName)) return v->mScene;
  return 0;
}

std::string cGameData::GetCurrentPlaceType() const {
  if (const PlaceRecord* p = FindPlace(*this, mCurrentPlaceName)) return p->mType;
  // A vip place is reported as "r" whatever its record holds; an empty string means that neither
  // table knows the current name.
  if (FindVip(*this, mCurrentPlaceName)) return "r";
  return {};
}

// Fills all three route points or, when the name is unknown, returns false and leaves the previous
// route as it was.
bool cGameData::TargetCurrentPlace() {
  if (const PlaceRecord* p = FindPlace(*this, mCurrentPlaceName)) {
    // Three points at cell centres; a place with fewer points repeats its last
    // one, a place without any uses its own cell.
    for (size_t i = 0; i < 3; ++i) {
      const size_t n = p->mPointsX.size();
      // With two points at x 4 and 9 the route gets 4.5, 9.5 and 9.5, as min(2, 1) picks the last
      // one again. The count comes from mPointsX and also indexes mPointsY, so both lists must be
      // equally long.
      const float x = n ? float(p->mPointsX[std::min(i, n - 1)]) : float(p->mX);
      const float y = n ? float(p->mPointsY[std::min(i, n - 1)]) : float(p->mY);
      mRouteX[i] = x + 0.5f;
      mRouteY[i] = y + 0.5f;
    }
    mRouteCount = 3;
    return true;
  }
  if (const VipPlaceRecord* v = FindVip(*this, mCurrentPlaceName)) {
    for (size_t i = 0; i < 3; ++i) {
      // Vip points are already fractional, so no half cell is added, and the three route points
      // are the same.
      mRouteX[i] = v->mPointX;
      mRouteY[i] = v->mPointY;
    }
    mRouteCount = 3;
    return true;
  }
  return false;
}

// Goes through the table twice, first for the user's own rows and then for the "-" rows, so a row
// of the user wins even when it stands later. The cell is left in mVipPlaceX and mVipPlaceY; on
// failure both keep their old values.
int32_t cGameData::GetVipPlace(const std::string& user, const std::string& name) {
  for (const char* who : {user.c_str(), "-"}) {
    for (const VipPlaceRecord& v : mVipPlaces) {
      if (v.mName == name && v.mUser == who) {
        mVipPlaceX = tables::TruncCell(v.mPointX);
        mVipPlaceY = tables::TruncCell(v.mPointY);
        return v.mScene;
      }
    }
  }
  GetLog().Write(u"error: location %s in vipplaces not found ", tables::Wide(name).c_str());
  return 0;
}

// Reads the first row of that name whoever its user is, so it can differ from the mVipPlaceX that
// GetVipPlace stored for a certain user.
int32_t cGameData::GetVipPlaceX(const std::string& name) const {
  const VipPlaceRecord* v = FindVip(*this, name);
  return v ? tables::TruncCell(v->mPointX) : 0;
}

int32_t cGameData::GetVipPlaceY(const std::string& name) const {
  const VipPlaceRecord* v = FindVip(*this, name);
  return v ? tables::TruncCell(v->mPointY) : 0;
}

int32_t cGameData::GetVipPlaceScene(const std::string& name) const {
  const VipPlaceRecord* v = FindVip(*this, name);
  return v ? v->mScene : 0;
}

int32_t cGameData::GetVipPlaceDirection(const std::string& name) const {
  const VipPlaceRecord* v = FindVip(*this, name);
  return v ? v->mDirection : 0;
}

int32_t cGameData::GetVipPlaceDirectionAt(int32_t scene, int32_t x, int32_t y) const {
  const VipPlaceRecord* v = VipAt(*this, &scene, x, y);
  return v ? v->mDirection : 0;
}

std::string cGameData::GetVipPlaceFlag(const std::string& name) const {
  const VipPlaceRecord* v = FindVip(*this, name);
  return v ? v->mFlag : std::string();
}

std::string cGameData::GetVipPlaceNameAt(int32_t x, int32_t y) const {
  const VipPlaceRecord* v = VipAt(*this, &mCurrentScene, x, y);
  return v ? v->mName : std::string();
}

std::string cGameData::GetVipPlaceKindAt(int32_t x, int32_t y) const {
  // The null scene makes this search cover every scene, unlike the name and animation lookups,
  // which stay in the current one.
  const VipPlaceRecord* v = VipAt(*this, nullptr, x, y);
  return v ? v->mKind : "s";
}

std::string cGameData::GetVipPlaceAnimationAt(int32_t x, int32_t y) const {
  const VipPlaceRecord* v = VipAt(*this, &mCurrentScene, x, y);
  return v ? v->mAnimation : std::string();
}

std::string cGameData::GetVipPlaceAnimationOrNoneAt(int32_t x, int32_t y) const {
  const VipPlaceRecord* v = VipAt(*this, &mCurrentScene, x, y);
  return v ? v->mAnimation : "-";
}

// A row that fails a condition is passed over instead of ending the search, so one place can have
// several rows for different users or flags.
bool cGameData::CanUseVipPlace(const std::string& person, const std::string& place, int32_t x, int32_t y,
                               const FlagTest& flagSet, const ItemTest& hasItem) {
  for (const VipPlaceRecord& v : mVipPlaces) {
    if (v.mScene != mCurrentScene || v.mName != place || !VipExactlyOn(v, x, y)) continue;
    // "-" in the flag or user column means no condition, and flagSet is then not called.
    if (v.mFlag != "-" && !flagSet(v.mFlag)) continue;
    if (v.mUser != "-" && v.mUser != person) continue;
    // A missing item does not refuse the place: the result is still true and the lack is reported
    // in mPlaceItemMissing. That field is only written when an item is needed, so read
    // mPlaceNeedsItem first.
    if (v.mNumber != 0) {
      mPlaceNeedsItem = 1;
      mPlaceItemMissing = hasItem(person, v.mNumber) ? 0 : 1;
    } else {
      mPlaceNeedsItem = 0;
    }
    return true;
  }
  return false;
}

// Switches on the first row of the name only, while DisableVipPlace goes on through all rows of
// that name.
void cGameData::EnableVipPlace(const std::string& name) {
  for (VipPlaceRecord& v : mVipPlaces) {
    if (v.mName == name) {
      v.mEnabled = 1;
      return;
    }
  }
}

void cGameData::DisableVipPlace(const std::string& name) {
  for (VipPlaceRecord& v : mVipPlaces) {
    if (v.mName == name) v.mEnabled = 0;
  }
}

bool cGameData::AnySpeechWordActive() const {
  return std::any_of(mSpeechWords.begin(), mSpeechWords.end(), [](const SpeechWordRecord& w) { return w.mActive; });
}

// Only the first record of the word is changed; an unknown word changes nothing and is not logged.
void cGameData::ActivateSpeechWord(std::u16string_view word) {
  for (SpeechWordRecord& w : mSpeechWords) {
    if (w.mWord == word) {
      w.mActive = 1;
      return;
    }
  }
}

void cGameData::DeactivateSpeechWord(std::u16string_view word) {
  for (SpeechWordRecord& w : mSpeechWords) {
    if (w.mWord == word) {
      w.mActive = 0;
      return;
    }
  }
}

void cGameData::DeactivateAllSpeechWords() {
  for (SpeechWordRecord& w : mSpeechWords) w.mActive = 0;
}
