// The content of a sprite sheet's descriptor.xml: how the page files are named,
// how many there are, and every image with the rectangles it is cut from.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct PagePart {
  int32_t page = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

struct PageImage {
  std::u16string name;
  std::u16string alias;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<PagePart> parts;
};

class cPageDescriptor {
 public:
  // More pages than this is no sheet the game can have; such a file is refused.
  static constexpr int32_t kMaxPages = 10000;
  // Image sizes and part places, sizes and offsets lie within
  // -kMaxCoordinate..kMaxCoordinate pixels; a file with any other is refused.
  static constexpr int32_t kMaxCoordinate = 65536;

  cPageDescriptor() { Reset(); }
  virtual ~cPageDescriptor() = default;

  void Reset();
  // Parses `length` UTF-16 units of descriptor text (the whole text up to its
  // terminating zero when length <= 0). True only when the whole file is valid;
  // what was read before a failure stays until the next Reset.
  bool Read(const char16_t* text, int32_t length);

  // Writes the file name of a page into the buffer; null when the page is out
  // of range, the buffer is null or too small for the name and its terminator.
  char16_t* GetPageFileName(int32_t page, char16_t* buffer, int32_t capacity) const;
  std::u16string PageFileName(int32_t page) const;

  int32_t GetPageCount() const { return mPageCount; }
  int32_t GetImageCount() const { return int32_t(mImages.size()); }
  const char16_t* GetImageName(int32_t image) const;
  const char16_t* GetImageAlias(int32_t image) const;
  int32_t GetPartCount(int32_t image) const;
  int32_t GetPartPage(int32_t image, int32_t part) const;
  bool GetPartRect(int32_t image, int32_t part, int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
  bool GetPartOffset(int32_t image, int32_t part, int32_t& offsetX, int32_t& offsetY) const;

  const PageImage* Image(int32_t image) const;
  const std::u16string& GetPageName() const { return mPageName; }
  const std::u16string& GetPageExtension() const { return mPageExtension; }
  const std::u16string& GetComment() const { return mComment; }

 private:
  const PagePart* Part(int32_t image, int32_t part) const;

  std::deque<PageImage> mImages;
  int32_t mPageCount = 0;
  int32_t mImageCount = 0;
  std::u16string mPageName;
  std::u16string mPageExtension;
  std::u16string mComment;
};
