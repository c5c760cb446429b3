// One row of items.csv: an item's mix rule, texts, price, pictures and values.
// An item's number is its position in the prototype table's item list.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ItemPrototype {
  static constexpr size_t kMaxName = 49;     // display name and label
  static constexpr size_t kMaxPicture = 63;  // picture names, before their ending

  int mId = 0;                  // column 0
  char16_t mType = 0;           // first character of column 6
  int mMixPartner = 0;          // column 1: item that mixes with this one
  int mMixResult = 0;           // column 2: item the mix gives
  std::u16string mText;         // column 3
  int mValue = 0;               // column 4: price
  std::u16string mDisplayName;  // items_description.csv in the configured language
  std::u16string mSecondText = u" ";
  std::array<int, 7> mValues = {};  // columns 8 to 14
  int mLastValue = 0;               // column 16
  bool mFlag = false;               // column 15 not 0
  std::u16string mLabel;            // column 7 (animation suffix, kind text such as "Book")
  std::u16string mPicture;          // column 5, in the item picture sheet
  std::u16string mPictureSmall;     // column 5 + "_s"
  std::u16string mPictureSmallest;  // column 5 + "_xs"

  // The seventh value (column 14): the selected-item query of the scripts.
  int GetFixedValue() const { return mValues[6]; }
};
