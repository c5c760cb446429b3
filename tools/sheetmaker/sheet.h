// Sprite sheets: named pictures packed onto numbered pages, and the UTF-16
// descriptor.xml that tells the game which rectangles make up each picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/imagekit/image.h"
#include "tools/imagekit/writers.h"

namespace sheet {

struct SheetOptions {
  int pageSize = 256;          // pages are square
  int padding = 1;             // empty pixels around every part
  std::string pageName = "page";
  std::string pageExtension = ".png";
  imagekit::FileFormat format = imagekit::FileFormat::Png;
  std::string comment;
};

struct SheetInput {
  std::string name;
  std::string alias;
  const imagekit::Image* image = nullptr;
};

struct Part {
  int page = 0, x = 0, y = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
};

struct PlacedImage {
  std::string name, alias;
  int width = 0, height = 0;
  std::vector<Part> parts;
};

struct Layout {
  int pageCount = 0;
  std::vector<PlacedImage> images;  // in input order
};

// Places every picture on pages; a picture larger than a page is cut into
// tiles, each a part of its own. Throws std::invalid_argument for bad options
// or an empty picture.
Layout Pack(const std::vector<SheetInput>& inputs, const SheetOptions& options);

// The pictures copied onto their pages.
std::vector<imagekit::Image> RenderPages(const Layout& layout, const std::vector<SheetInput>& inputs,
                                         const SheetOptions& options);

// The file name of page i: the name, the number (as many digits as the page
// count needs: 1 up to 10 pages, 2 up to 100, 3 up to 1000, else 4) and the
// extension.
std::string PageFileName(const std::string& pageName, int page, int pageCount, const std::string& extension);

// descriptor.xml: UTF-16LE text with its byte-order mark.
std::vector<uint8_t> DescriptorXml(const Layout& layout, const SheetOptions& options);

}  // namespace sheet
