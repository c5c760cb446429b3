/*
 * Builds test clips whose pixels can be worked out again from position and seed, so decoded frames
 * are checked without stored images. PatternClip is put together from PatternSequence and that
 * from PatternFrame, while HoldsPattern compares a decoded buffer with the same PatternPixel that
 * filled the frame.
 */
#include "clip_fixture.h"

namespace clip_test {

uint32_t PatternPixel(int x, int y, int seed) {
  // Alpha 0xFF, red = x, green = y, blue = the seed.
  return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | uint32_t(seed & 0xFF);
}

clipfile::Frame PatternFrame(int w, int h, int seed, int pivotX, int pivotY) {
  clipfile::Frame f;
  f.width = w;
  f.height = h;
  f.pivotX = pivotX;
  f.pivotY = pivotY;
  f.bgra.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = PatternPixel(x, y, seed);
      // The lowest byte goes first, so the bytes lie as blue, green, red, alpha on any host.
      for (int b = 0; b < 4; ++b) f.bgra[(size_t(y) * w + x) * 4 + b] = uint8_t(p >> (8 * b));
    }
  }
  return f;
}

// Frame i also gets the pivot (i, i + 1), so the first has (0, 1).
clipfile::Sequence PatternSequence(const std::vector<std::pair<int, int>>& sizes, int seedBase) {
  clipfile::Sequence s;
  for (size_t i = 0; i < sizes.size(); ++i)
    s.frames.push_back(PatternFrame(sizes[i].first, sizes[i].second, seedBase + int(i), int(i), int(i) + 1));
  return s;
}

clipfile::Clip PatternClip(const std::string& name, const std::string& variant, const std::string& suffix,
                           int directions, int sequences, int frames, int w, int h, int fps) {
  clipfile::Clip c;
  c.name = name;
  c.variant = variant;
  c.suffix = suffix;
  c.directions = directions;
  c.fps = fps;
  for (int d = 0; d < sequences; ++d)
    c.sequences.push_back(PatternSequence(std::vector<std::pair<int, int>>(frames, {w, h}), d * 100));
  return c;
}

// The pitch counts bytes and the buffer 4-byte pixels: a pitch of 512 moves 128 pixels a row.
bool HoldsPattern(const uint32_t* pixels, int pitch, int w, int h, int seed) {
  if (!pixels) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[size_t(y) * (pitch / 4) + x] != PatternPixel(x, y, seed)) return false;
  return true;
}

std::string XmlText(const std::string& message) {
  std::string out;
  for (char c : message) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace clip_test
