/*
 * Packs rectangles onto square pages in rows, called shelves, and describes the result. Pack cuts
 * the pictures into pieces, places them and returns a Layout. RenderPages and DescriptorXml both
 * read that Layout, one to copy pixels and the other to write coordinates, so both must get the
 * same one. Entry i of Layout::images belongs to entry i of the inputs, and RenderPages depends on
 * that to find the source pixels.
 */
#include "tools/sheetmaker/sheet.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "platform/text/text.h"

namespace sheet {

namespace {

struct Piece {
  size_t image = 0;
  int sx = 0, sy = 0, w = 0, h = 0;  // the tile's rectangle inside its picture
};

// The first piece on a shelf sets its height. Pieces come tallest first, so later ones are never
// higher than it.
struct Shelf {
  int y = 0, height = 0, next = 0;  // top, height and the next free x
};

struct Page {
  std::vector<Shelf> shelves;
  int bottom = 0;  // first y below the last shelf
};

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character never equal one of
// these four ASCII characters.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

Layout Pack(const std::vector<SheetInput>& inputs, const SheetOptions& options) {
  const int pad = options.padding;
  // The largest piece that fits on a page with padding on both sides. With a 256 page and padding
  // 1 this is 254, so a picture 300 wide is cut into pieces 254 and 46 wide.
  const int tile = options.pageSize - 2 * pad;
  if (pad < 0 || tile < 1) throw std::invalid_argument("the page is too small for its padding");
  if (options.pageName.empty() || options.pageExtension.empty())
    throw std::invalid_argument("a sheet needs a page name and a page extension");
  if (inputs.empty()) throw std::invalid_argument("a sheet needs at least one picture");

  Layout layout;
  std::vector<Piece> pieces;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const imagekit::Image* img = inputs[i].image;
    if (!img || img->Width() <= 0 || img->Height() <= 0)
      throw std::invalid_argument("the picture " + inputs[i].name + " is empty");
    layout.images.push_back({inputs[i].name, inputs[i].alias, img->Width(), img->Height(), {}});
    for (int y = 0; y < img->Height(); y += tile)
      for (int x = 0; x < img->Width(); x += tile)
        pieces.push_back({i, x, y, std::min(tile, img->Width() - x), std::min(tile, img->Height() - y)});
  }

  // Tallest first (then widest, then in input order) fills the shelves well
  // and always gives the same layout.
  std::vector<size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (pieces[a].h != pieces[b].h) return pieces[a].h > pieces[b].h;
    return pieces[a].w > pieces[b].w;
  });

  std::vector<Page> pages;
  std::vector<Part> placed(pieces.size());
  for (size_t k : order) {
    const Piece& p = pieces[k];
    bool done = false;
    // The first page with room wins. On each page the existing shelves are tried before a new one
    // is started below them, and a later page is looked at only when both fail.
    for (size_t pg = 0; pg < pages.size() && !done; ++pg) {
      Page& page = pages[pg];
      for (Shelf& s : page.shelves) {
        // next already includes the padding on the left, so only the right side is added. With a
        // 256 page and padding 1, pieces 100 wide go to x = 1 and x = 102; a third would need 203
        // + 100 + 1 = 304 and goes elsewhere.
        if (p.h <= s.height && s.next + p.w + pad <= options.pageSize) {
          placed[k] = {int(pg), s.next, s.y, p.w, p.h, p.sx, p.sy};
          s.next += p.w + pad;
          done = true;
          break;
        }
      }
      if (!done && page.bottom + p.h + pad <= options.pageSize) {
        page.shelves.push_back({page.bottom, p.h, pad + p.w + pad});
        placed[k] = {int(pg), pad, page.bottom, p.w, p.h, p.sx, p.sy};
        page.bottom += p.h + pad;
        done = true;
      }
    }
    // A new page always has room, because no piece is larger than tile in either direction.
    if (!done) {
      Page page;
      page.bottom = pad;
      page.shelves.push_back({pad, p.h, pad + p.w + pad});
      page.bottom += p.h + pad;
      placed[k] = {int(pages.size()), pad, pad, p.w, p.h, p.sx, p.sy};
      pages.push_back(page);
    }
  }
  // Parts are added in the order the pieces were cut, row by row from the top left, not in the
  // order they were placed.
  for (size_t k = 0; k < pieces.size(); ++k) layout.images[pieces[k].image].parts.push_back(placed[k]);
  layout.pageCount = int(pages.size());
  return layout;
}

std::vector<imagekit::Image> RenderPages(const Layout& layout, const std::vector<SheetInput>& inputs,
                                         const SheetOptions& options) {
  std::vector<imagekit::Image> pages;
  for (int i = 0; i < layout.pageCount; ++i) pages.emplace_back(options.pageSize, options.pageSize);
  for (size_t i = 0; i < layout.images.size(); ++i)
    for (const Part& part : layout.images[i].parts)
      pages[size_t(part.page)].CopyFrom(*inputs[i].image, part.offsetX, part.offsetY, part.width, part.height, part.x,
                                        part.y);
  return pages;
}

std::string PageFileName(const std::string& pageName, int page, int pageCount, const std::string& extension) {
  // Pages count from 0, so 10 pages end at 9 and need one digit, while 11 pages run from 00 to 10.
  int digits = 1 + (pageCount > 10) + (pageCount > 100) + (pageCount > 1000);
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits, page);
  return pageName + number + extension;
}

std::vector<uint8_t> DescriptorXml(const Layout& layout, const SheetOptions& options) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\r\n<page-descriptor>\r\n";
  x += "\t<info page-count=\"" + std::to_string(layout.pageCount) + "\" image-count=\"" +
       std::to_string(layout.images.size()) + "\" page-name=\"" + Escape(options.pageName) + "\" page-extension=\"" +
       Escape(options.pageExtension) + "\">\r\n";
  if (!options.comment.empty()) x += "\t\t<comment>" + Escape(options.comment) + "</comment>\r\n";
  x += "\t</info>\r\n";
  for (const PlacedImage& img : layout.images) {
    x += "\t<image name=\"" + Escape(img.name) + "\" alias=\"" + Escape(img.alias) + "\" width=\"" +
         std::to_string(img.width) + "\" height=\"" + std::to_string(img.height) + "\" parts=\"" +
         std::to_string(img.parts.size()) + "\">\r\n";
    for (const Part& p : img.parts) {
      x += "\t\t<part x=\"" + std::to_string(p.x) + "\" y=\"" + std::to_string(p.y) + "\" width=\"" +
           std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) + "\" page=\"" +
           std::to_string(p.page) + "\" offset-x=\"" + std::to_string(p.offsetX) + "\" offset-y=\"" +
           std::to_string(p.offsetY) + "\" />\r\n";
    }
    x += "\t</image>\r\n";
  }
  x += "</page-descriptor>\r\n";
  // The text is built as UTF-8 and converted once at the end; the XML declaration above names
  // UTF-16, so the two must change together.
  std::string bytes = txt::EncodeUtf16LE(txt::Utf8ToUtf16(x), true);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace sheet
