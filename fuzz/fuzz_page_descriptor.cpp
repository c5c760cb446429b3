// Sprite-sheet descriptors over arbitrary bytes, read as the sheet loader
// reads a descriptor.xml (UTF-16 units after the byte-order mark), once with
// its length and once up to a terminator; every image, part and page name of
// a descriptor that reads is then looked up.
#include <cstdint>
#include <string>

#include "gui/page_descriptor.h"

namespace {

void Walk(const cPageDescriptor& d) {
  char16_t name[260];
  const int32_t pages = d.GetPageCount();
  for (int32_t page = -1; page <= pages && page < 64; ++page) {
    d.GetPageFileName(page, name, 260);
    d.GetPageFileName(page, name, 3);
  }
  const int32_t images = d.GetImageCount();
  for (int32_t i = -1; i <= images; ++i) {
    d.GetImageName(i);
    d.GetImageAlias(i);
    const int32_t parts = d.GetPartCount(i);
    for (int32_t p = -1; p <= parts; ++p) {
      int32_t x, y, w, h;
      d.GetPartPage(i, p);
      d.GetPartRect(i, p, x, y, w, h);
      d.GetPartOffset(i, p, x, y);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  cPageDescriptor descriptor;
  if (descriptor.Read(text.c_str(), int32_t(text.size()))) Walk(descriptor);
  if (descriptor.Read(text.c_str(), 0)) Walk(descriptor);
  return 0;
}
