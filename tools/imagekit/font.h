// Text set with FreeType in the face the game's fonts use (Carlito, found
// through fontconfig), regular or bold.
#pragma once

#include <memory>
#include <string>

#include "tools/imagekit/draw.h"

namespace imagekit {

enum class Align { Left, Center, Right };

struct TextStyle {
  double size = 16;      // pixel size of the em
  bool bold = false;
  Align align = Align::Left;
  double outline = 0;    // width of an outline drawn under the letters, 0 = none
  Color outlineColor{0, 0, 0, 1};
  double shadow = 0;     // offset of a drop shadow to the lower right, 0 = none
  Color shadowColor{0, 0, 0, 0.6f};
};

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // False (with the reason in Error()) when FreeType or the face is missing.
  bool Ok() const;
  const std::string& Error() const;

  // Width in pixels of a UTF-8 text.
  double Measure(const std::string& utf8, const TextStyle& style);
  // Draws a UTF-8 text with its baseline at y; x is its left edge, centre or
  // right edge by the alignment.
  void Draw(Canvas& canvas, double x, double y, const std::string& utf8, const TextStyle& style, const Paint& paint);

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace imagekit
