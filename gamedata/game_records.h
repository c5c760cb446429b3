// The records of cGameData's tables, one per row of their files. The loaders
// that fill them belong to the world, language, sound and dialog tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace snd {
// The declaration alone is enough here because RegionSoundRecord only holds a pointer; code that
// uses the object behind it needs the full class.
class Sound;
}

// ---- sound ------------------------------------------------------------------

struct QueuedSoundRecord {  // five numbers of a QueueSound request
  int32_t mValues[5] = {};
};

struct PlaceSoundRecord {
  int32_t mSoundId = 0;
  int32_t mX = 0;
  int32_t mY = 0;
};

struct SoundRecord {  // sound.csv
  int32_t mId = 0;
  std::string mName;  // file stem under data/sound/wav/
  float mValue = 0.0f;
  int32_t mNumber = 0;
};

struct RegionSoundRecord {  // a sound placed on a map cell
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mSoundId = 0;
  uint8_t mLoop = 0;
  // A plain pointer, null until someone sets it. The record neither creates nor destroys the
  // sound, and a copied record points at the same object, so the owner must outlive both.
  snd::Sound* mSound = nullptr;
};

struct MusicRecord {  // music.csv
  int32_t mScene = 0;
  std::string mMusic;  // file stem under data/sound/music/, "-" = none
  // Hour and minute are stored apart, so comparing times means combining them first: 8 and 30
  // become 8 * 60 + 30 = 510 minutes.
  int32_t mStartHour = 0;
  int32_t mStartMinute = 0;
  int32_t mEndHour = 0;
  int32_t mEndMinute = 0;
  std::string mMode;
  std::string mFlag;  // "-" = always
};

// ---- world tables -----------------------------------------------------------------

struct JumpPlaceRecord {  // find_place_after_jump.csv
  int32_t mSceneLeft = 0;
  int32_t mSceneEntered = 0;
  int32_t mDirection = 0;
  int32_t mX1 = 0;
  int32_t mX2 = 0;
  int32_t mY1 = 0;
  int32_t mY2 = 0;
  int32_t mHeroX = 0;
  int32_t mHeroY = 0;
};

// Two files share this layout and the record doesn't say which one it came from, so their rows
// must be kept in separate tables.
struct CenterRecord {  // center.csv, no_visible.csv
  int32_t mScene = 0;
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};

struct ScenePlaceRecord {  // find_place_in_scene.csv
  int32_t mScene = 0;
  // The default is already the wildcard, so a record whose person is never set applies to
  // everyone.
  int32_t mUid = 0;  // 0 = any person
  float mX1 = 0.0f;
  float mX2 = 0.0f;
  float mY1 = 0.0f;
  float mY2 = 0.0f;
};

struct PathRecord {  // path.csv
  int32_t mFrom = 0;
  int32_t mTo = 0;
  int32_t mNext = 0;
};

struct ExitRecord {  // exit.csv
  int32_t mSet = 0;
  int32_t mTarget = 0;
  int32_t mSlot = 0;
  int32_t mLeft = 0;
  int32_t mRight = 0;
  int32_t mTop = 0;
  int32_t mBottom = 0;
  int32_t mEntryX = 0;
  int32_t mEntryY = 0;
  int32_t mDirection = 0;
  // The default is an empty string, which is not the "-" mark, so a record built by hand has to
  // set "-" itself.
  std::string mFlag;  // "-" = always
  int32_t mNumber = 0;
  int32_t mExitX = 0;
  int32_t mExitY = 0;
  int32_t mArrowX = 0;
  int32_t mArrowY = 0;
};

struct VipPlaceRecord {  // vip_places.csv
  int32_t mEnabled = 0;
  int32_t mScene = 0;
  std::string mName;
  // The fields don't follow the column order of the file: column 16 stands here before column 5. A
  // loader must therefore assign by field and not assume that position equals column.
  std::string mText16;  // column 16
  std::string mAnimation;
  int32_t mDirection = 0;
  std::string mKind;
  std::string mText5;  // column 5
  float mPointX = 0.0f;
  float mPointY = 0.0f;
  std::string mUser;
  int32_t mNumber = 0;
  int32_t mValue10 = 0;  // column 10
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
  std::string mFlag;
};

struct LightRecord {  // light.csv
  std::string mName;
  int32_t mScene = 0;
  int32_t mFrom = 0;
  int32_t mTo = 0;
  int32_t mValue = 0;
  std::string mText;
};

struct ExperimentRecord {  // experiment.csv
  int32_t mIngredients[3] = {};
  int32_t mResult = 0;
};

struct TreasureRecord {  // klad.csv
  int32_t mScene = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mItem = 0;
  std::string mText;
  std::string mFlagAbsent;
  std::string mFlagSet;
};

struct AppointmentRecord {  // termine.csv
  int32_t mWeekday = 0;
  int32_t mHour = 0;
  int32_t mMinute = 0;
  std::string mFlagAbsent;
  std::string mFlagSet;
};

struct LightPointRecord {  // light_point.csv
  int32_t mScene = 0;
  int32_t mX = 0;
  int32_t mY = 0;
};

struct PlaceRecord {  // places.csv
  int32_t mId = 0;
  std::string mName;
  int32_t mDirection = 0;
  int32_t mScene = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  // Decides which of the fields below describe the place: the four edges for "r", the point
  // vectors for "s".
  std::string mType;  // "r" rectangle, "s" list of points
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
  int32_t mExtraCount = 0;
  std::vector<int32_t> mDirections;
  // X and Y of a point sit in two vectors under the same index, so both must grow together;
  // nothing in the record enforces equal lengths.
  std::vector<int32_t> mPointsX;
  std::vector<int32_t> mPointsY;
};

struct CountryRecord {  // countries.csv
  int32_t mKey = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  std::string mName;
};

struct QuestFlagRecord {  // quest_flags.csv; "-" = none
  std::string mFlag;
  std::string mStartQuest;
  std::string mUpdateQuest;
  std::string mUpdateText;
  std::string mEndQuest;
};

struct StudyRecord {  // studies_and_job.csv
  int32_t mId = 0;
  std::string mName;
  int32_t mValue = 0;
  // Eight slots let a weekday number index the array directly: day 7 is mDays[7], the last valid
  // slot, and slot 0 is no weekday.
  std::array<int32_t, 8> mDays = {};  // 1..7 = weekdays
  int32_t mReserved = 0;
  int32_t mStartHour = 0;
  int32_t mStartMinute = 0;
  int32_t mEndHour = 0;
  int32_t mEndMinute = 0;
  int32_t mDuration = 0;  // minutes
  std::string mType;
  int32_t mNumber = 0;
  std::string mKind;  // "study", "job", ...
  uint8_t mBytes[2] = {};
  int32_t mValue18 = 0;
  int32_t mScienceId = 0;
  int32_t mValue20 = 0;
  std::string mScienceName;
  // A UTF-16 name beside the narrow mScienceName. The record doesn't link the two, so whoever
  // changes one must update the other.
  std::u16string mScienceNameW;
  std::string mText23;
  uint8_t mFlag = 0;
  // Starts at -1, unlike the other numbers, so a fresh record can be told from one whose state was
  // set to 0.
  int32_t mState = -1;
  std::string mPerson;
  std::string mExtra1;
  std::string mExtra2;
  int32_t mCountry = 0;
};

struct BoxItemRecord {
  int32_t mScene = 0;
  int32_t mBoxKind = 0;
  // Because 0 means empty, a default record describes an empty box.
  int32_t mItem = 0;  // 0 = empty
};

struct ShopItemRecord {
  int32_t mScene = 0;
  int32_t mShop = 0;
  int32_t mItem = 0;
  int32_t mNumber = 0;
};

struct TimingRecord {  // the day-timing table (nothing fills it)
  int32_t mScene = 0;
  // Seven slots, so valid indexes are 0 to 6. Unlike StudyRecord::mDays, a weekday counted 1 to 7
  // can't be used directly, since 7 lies past the end.
  std::array<int32_t, 7> mDays = {};
  int32_t mHour = 0;
  int32_t mMinute = 0;
  std::string mFirstName;
  std::string mSecondName;
  std::u16string mNewsKey;
};

// ---- language tables -----------------------------------------------------------------

struct SceneNameRecord {  // scene_names.csv
  // LoadSceneNames fills this record by position, so reordering the fields would either break the
  // build or put cells into the wrong fields.
  int32_t mScene = 0;
  std::u16string mName;
  int32_t mValues[2] = {};
};

struct QuestHelpRecord {  // quests_help.csv
  std::u16string mKey;
  std::u16string mText;
};

struct NewsTextRecord {  // news_vocabular.csv
  // LoadNewsVocabulary sets both bytes to 0 and takes nothing for them from the file.
  uint8_t mBytes[2] = {};
  std::u16string mKey;
  std::u16string mText;
};

struct NewsQueueRecord {
  std::u16string mKey;
  // QueueNews fills these four by position, day before month: day 14 of month 3 at 9:05 is stored
  // as 14, 3, 9, 5. As all are int32_t, swapping two fields would compile and silently mix up the
  // values. No year is kept, so entries a year apart look alike.
  int32_t mDay = 0;
  int32_t mMonth = 0;
  int32_t mHour = 0;
  int32_t mMinute = 0;
};

struct SmsTextRecord {  // SMS_vocabular.csv
  std::u16string mKey;
  // The number by which FindSmsText looks a message up and AddSmsToList recognises one already
  // listed; mKey plays no part in either.
  int32_t mId = 0;
  int32_t mValues[3] = {};
  std::u16string mPlace;  // a vip place name or "-"
  std::u16string mText;
};

// A snapshot made by AddSmsToList: text, flag, scene and position are copied in, so later changes
// to the message table or the vip places don't reach it.
struct SmsListRecord {
  int32_t mId = 0;
  double mStamp = 0.0;  // game minutes
  std::string mPlace;
  std::string mFlag;
  int32_t mScene = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  std::u16string mText;
  // AddSmsToList leaves this and mReceived at 0, so a newly listed message starts with both unset.
  uint8_t mNew = 0;
  uint8_t mReceived = 0;
};

struct SpeechWordRecord {  // speech_word.csv
  // LoadSpeechWords rebuilds the rows with 0 here, so loading again loses whatever was set during
  // play.
  uint8_t mActive = 0;
  int32_t mValues[2] = {};
  std::u16string mWord;
  std::u16string mText;
};

struct DialogRecord {  // speech/dialog.csv, speech/news.csv
  std::u16string mText1;
  std::u16string mText2;
  std::u16string mText3;
  int32_t mNumber1 = 0;
  int32_t mNumber2 = 0;
  std::u16string mText4;
  std::u16string mText5;
  std::u16string mLanguageText;
};
