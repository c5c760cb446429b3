/*
 * Turns the XML text of a sheet descriptor into a list of images with their parts and answers
 * lookups by index. Read clears the old content, takes the page data from the info element, then
 * the images in file order, and stops at the first violation. CPageManager::Load relies on its
 * result before asking for page names and images. The getters go through Image and Part, which
 * hold the bounds checks, so a bad index yields null, 0, -1 or false.
 */
#include "gui/page_descriptor.h"

#include <tinyxml.h>

#include "platform/text/text.h"

namespace {

// An attribute that must be present, read as atoi reads it.
bool IntAttribute(const TiXmlElement* e, const char* name, int32_t& out) {
  // A missing attribute leaves out untouched, so a caller's initial value survives; Read uses this
  // for the image sizes.
  const char* v = e->Attribute(name);
  if (!v) return false;
  out = txt::ParseInt(std::string_view(v));
  return true;
}

// A size, place or offset on a page: at most kMaxCoordinate pixels either way.
bool OnAPage(int32_t value) {
  // Both ends are allowed. Two such values add up to at most 131072 either way, so sums like x +
  // width in CPageManager::DrawStretched stay far inside int32_t.
  return value >= -cPageDescriptor::kMaxCoordinate && value <= cPageDescriptor::kMaxCoordinate;
}

// Returns an empty string both for a missing and for an empty attribute; present tells the two
// apart.
std::u16string TextAttribute(const TiXmlElement* e, const char* name, bool& present) {
  const char* v = e->Attribute(name);
  present = v != nullptr;
  return v ? txt::Utf8ToUtf16(v) : std::u16string();
}

}  // namespace

void cPageDescriptor::Reset() {
  mPageCount = 0;
  mPageName = u"page";
  mPageExtension = u".dds";
  mComment.clear();
  mImages.clear();
}

bool cPageDescriptor::Read(const char16_t* text, int32_t length) {
  Reset();
  if (!text) return false;
  // Without a positive length the text is measured up to its terminating zero, so it must have
  // one.
  size_t units = length > 0 ? size_t(length) : txt::StrLen(text);
  std::string utf8 = txt::Utf16ToUtf8(std::u16string_view(text, units));

  TiXmlDocument doc;
  doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return false;

  const TiXmlElement* root = doc.FirstChildElement("page-descriptor");
  if (!root) return false;
  const TiXmlElement* info = root->FirstChildElement("info");
  if (!info) return false;
  int32_t pageCount = 0;
  if (!IntAttribute(info, "page-count", pageCount)) return false;
  if (!IntAttribute(info, "image-count", mImageCount)) return false;
  // Checked before mPageCount is set, so a refused count leaves no pages. With at most 10000 pages
  // the highest index is 9999, which fits the widest format in PageFileName.
  if (pageCount > kMaxPages) return false;
  mPageCount = pageCount;
  bool present = false;
  std::u16string pageName = TextAttribute(info, "page-name", present);
  if (pageName.empty()) return false;
  mPageName = std::move(pageName);
  std::u16string pageExtension = TextAttribute(info, "page-extension", present);
  if (pageExtension.empty()) return false;
  mPageExtension = std::move(pageExtension);
  // The comment is optional, and only its first child is taken, provided that it is text.
  if (const TiXmlElement* comment = info->FirstChildElement("comment")) {
    const TiXmlNode* first = comment->FirstChild();
    if (first && first->ToText()) mComment = txt::Utf8ToUtf16(first->Value());
  }

  for (const TiXmlElement* e = root->FirstChildElement("image"); e; e = e->NextSiblingElement("image")) {
    PageImage image;
    bool hasName = false, hasAlias = false;
    image.name = TextAttribute(e, "name", hasName);
    image.alias = TextAttribute(e, "alias", hasAlias);
    // The results of the next three reads are ignored because 0 stands for a missing value: the
    // check below refuses both. An accepted image therefore has at least one part. Name and alias
    // must be present but may be empty.
    int32_t parts = 0;
    IntAttribute(e, "width", image.width);
    IntAttribute(e, "height", image.height);
    IntAttribute(e, "parts", parts);
    if (!hasName || !hasAlias || image.width == 0 || image.height == 0 || parts == 0) return false;
    // Sizes and places go into drawing arithmetic: they must lie on a page.
    if (!OnAPage(image.width) || !OnAPage(image.height)) return false;
    mImages.push_back(std::move(image));
    // Parts go straight into the stored image. The reference stays valid because nothing is added
    // to mImages until the part loop is over.
    PageImage& added = mImages.back();
    for (const TiXmlElement* p = e->FirstChildElement("part"); p; p = p->NextSiblingElement("part")) {
      PagePart part;
      // All seven attributes are required. The page number is not compared with the page count
      // here; CPageManager skips parts whose page it does not hold when drawing.
      if (!IntAttribute(p, "x", part.x) || !IntAttribute(p, "y", part.y) || !IntAttribute(p, "width", part.width) ||
          !IntAttribute(p, "height", part.height) || !IntAttribute(p, "page", part.page) ||
          !IntAttribute(p, "offset-x", part.offsetX) || !IntAttribute(p, "offset-y", part.offsetY)) {
        return false;
      }
      if (!OnAPage(part.x) || !OnAPage(part.y) || !OnAPage(part.width) || !OnAPage(part.height) ||
          !OnAPage(part.offsetX) || !OnAPage(part.offsetY)) {
        return false;
      }
      added.parts.push_back(part);
    }
    // The declared number of parts must match those found, just as image-count must match the
    // number of images at the end.
    if (int32_t(added.parts.size()) != parts) return false;
  }
  return int32_t(mImages.size()) == mImageCount;
}

std::u16string cPageDescriptor::PageFileName(int32_t page) const {
  if (page < 0 || page >= mPageCount) return {};
  // The width follows the highest index, not the count: 10 pages (0 to 9) need one digit, 11 pages
  // need two. Page 3 of 11 with the default names becomes "page03.dds".
  int digits = 1 + (mPageCount > 10) + (mPageCount > 100) + (mPageCount > 1000);
  static const char16_t* const kFormats[] = {u"%s%i%s", u"%s%02i%s", u"%s%03i%s", u"%s%04i%s"};
  return txt::FormatW(kFormats[digits - 1], mPageName.c_str(), page, mPageExtension.c_str());
}

char16_t* cPageDescriptor::GetPageFileName(int32_t page, char16_t* buffer, int32_t capacity) const {
  if (!buffer || page < 0 || page >= mPageCount) return nullptr;
  std::u16string name = PageFileName(page);
  // Capacity counts UTF-16 units including the terminator: "page03.dds" needs 11. A name that does
  // not fit is refused whole, never cut, and the buffer stays unwritten.
  if (capacity <= 0 || name.size() + 1 > size_t(capacity)) return nullptr;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  return buffer;
}

// The pointer leads into mImages and is good only until the next Reset or Read. The sign is tested
// before the cast, which would turn a negative index into a huge one.
const PageImage* cPageDescriptor::Image(int32_t image) const {
  if (image < 0 || size_t(image) >= mImages.size()) return nullptr;
  return &mImages[size_t(image)];
}

const PagePart* cPageDescriptor::Part(int32_t image, int32_t part) const {
  const PageImage* img = Image(image);
  if (!img || part < 0 || size_t(part) >= img->parts.size()) return nullptr;
  return &img->parts[size_t(part)];
}

// Null means there is no such image; an image with an empty name gives an empty string. The
// characters belong to the descriptor.
const char16_t* cPageDescriptor::GetImageName(int32_t image) const {
  const PageImage* img = Image(image);
  return img ? img->name.c_str() : nullptr;
}

const char16_t* cPageDescriptor::GetImageAlias(int32_t image) const {
  const PageImage* img = Image(image);
  return img ? img->alias.c_str() : nullptr;
}

int32_t cPageDescriptor::GetPartCount(int32_t image) const {
  const PageImage* img = Image(image);
  return img ? int32_t(img->parts.size()) : 0;
}

int32_t cPageDescriptor::GetPartPage(int32_t image, int32_t part) const {
  const PagePart* p = Part(image, part);
  return p ? p->page : -1;
}

// On false the four outputs keep what the caller had in them.
bool cPageDescriptor::GetPartRect(int32_t image, int32_t part, int32_t& x, int32_t& y, int32_t& width,
                                  int32_t& height) const {
  const PagePart* p = Part(image, part);
  if (!p) return false;
  x = p->x;
  y = p->y;
  width = p->width;
  height = p->height;
  return true;
}

// The offset shifts the part's place on screen, not in the page: CPageManager::Draw adds it to the
// target position.
bool cPageDescriptor::GetPartOffset(int32_t image, int32_t part, int32_t& offsetX, int32_t& offsetY) const {
  const PagePart* p = Part(image, part);
  if (!p) return false;
  offsetX = p->offsetX;
  offsetY = p->offsetY;
  return true;
}
