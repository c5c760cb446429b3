/*
 * Reads recipe text into ClipShapes and draws a shape into the frames of a clip. ParseClipRecipe
 * checks the clip and sound lines itself, but only stores the drawing lines; RenderClip later runs
 * them through imagekit, the globals first and then the clip's body, once per direction and frame.
 * Sound and drawing lines go to the clip started last, so the order of lines in the recipe
 * matters.
 */
#include "tools/clipmaker/clip_recipe.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/text/text.h"
#include "tools/imagekit/image.h"

namespace cliprecipe {

namespace {

using imagekit::RecipeError;

// The limit of 31 matches the header's 32-byte text fields, which keep one byte for the NUL.
bool IsPlainText(const std::string& s) { return txt::IsPlainName(s, 31); }

bool ParsePair(const std::string& w, int& a, int& b) {
  size_t x = w.find('x');
  // Splits at the first 'x' and wants digits on both sides: "64x96" gives 64 and 96, while "x96",
  // "64x" and "6x4x2" are refused.
  if (x == std::string::npos || x == 0 || x + 1 >= w.size()) return false;
  for (size_t i = 0; i < w.size(); ++i)
    if (i != x && !(w[i] >= '0' && w[i] <= '9')) return false;
  // atoi stops at the 'x', so the whole word can be passed for the first number.
  a = std::atoi(w.c_str());
  b = std::atoi(w.c_str() + x + 1);
  return true;
}

bool ParseInt(const std::string& w, int& out) {
  // Six digits end at 999999, so atoi cannot overflow an int. Signs are refused too, which is why
  // callers test only upper limits where zero is allowed.
  if (w.empty() || w.size() > 6) return false;
  for (char c : w)
    if (!(c >= '0' && c <= '9')) return false;
  out = std::atoi(w.c_str());
  return true;
}

}  // namespace

ClipRecipe ParseClipRecipe(const std::string& text, const std::string& fileName) {
  ClipRecipe r;
  r.file = fileName;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Throws, so the code after a failed check may rely on the condition it tested. The line number
  // is captured by reference and is the current one at the time of the call.
  auto fail = [&](const std::string& why) { throw RecipeError(fileName + ":" + std::to_string(number) + ": " + why); };
  // Named runs of drawing lines: `define NAME` ... `enddefine`, put in place by `use NAME`.
  std::map<std::string, std::vector<imagekit::RecipeLine>> defines;
  // Null outside a define block. It points into a map element, and std::map does not move its
  // elements when others are added.
  std::vector<imagekit::RecipeLine>* defining = nullptr;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> tokens;
    try {
      tokens = imagekit::SplitRecipeLine(line);
    } catch (const RecipeError& e) {
      fail(e.what());
    }
    if (tokens.empty()) continue;
    std::vector<imagekit::RecipeLine> used;
    if (tokens[0] == "use") {
      if (tokens.size() != 2 || !defines.count(tokens[1])) fail("use takes the name of an earlier define");
      // A copy, so the lines keep the numbers they had inside the define block and the same define
      // can be used again.
      used = defines[tokens[1]];
    } else {
      used.push_back({number, tokens});
    }
    if (tokens[0] == "define") {
      if (defining || tokens.size() != 2 || defines.count(tokens[1])) fail("define NAME, once, not inside another");
      // The name exists from here on, so a second define of it fails even if the first held no
      // lines.
      defining = &defines[tokens[1]];
      continue;
    }
    if (tokens[0] == "enddefine") {
      if (!defining) fail("enddefine without define");
      defining = nullptr;
      continue;
    }
    if (defining) {
      // A use inside a define has already been replaced by its lines at this point, so the stored
      // runs hold no use lines and need no second expansion.
      defining->insert(defining->end(), used.begin(), used.end());
      continue;
    }
    if (tokens[0] == "clip") {
      if (tokens.size() < 3) fail("usage: clip NAME VARIANT [suffix=S] fps=N frames=N size=WxH pivot=XxY [dirs=16|8]");
      ClipShape c;
      c.line = number;
      c.name = tokens[1];
      c.variant = tokens[2];
      bool hasSize = false, hasPivot = false;
      for (size_t i = 3; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // A word without '=' gets an empty value, which ParseInt and ParsePair refuse.
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? t : t.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
        if (key == "suffix") c.suffix = value;
        else if (key == "fps" && ParseInt(value, c.fps)) {
        } else if (key == "frames" && ParseInt(value, c.frames)) {
        } else if (key == "dirs" && ParseInt(value, c.directions)) {
        } else if (key == "size" && ParsePair(value, c.width, c.height)) hasSize = true;
        else if (key == "pivot" && ParsePair(value, c.pivotX, c.pivotY)) hasPivot = true;
        else fail("unknown or bad word on the clip line: " + t);
      }
      if (c.name.empty() || !IsPlainText(c.name) || !IsPlainText(c.variant) || !IsPlainText(c.suffix))
        fail("name, variant and suffix: letters, digits, '_' and '-', at most 31 each");
      // The 255 limit lets each side fit the single byte that BoxesPayload writes.
      if (!hasSize || c.width < 1 || c.width > 255 || c.height < 1 || c.height > 255)
        fail("size=WxH of 1 to 255 pixels a side is needed");
      // ParsePair yields no negative numbers, so only the upper side is tested: with size=64x96
      // the last valid pivot is 63x95. RenderClip starts its box at the pivot and needs it inside
      // the image.
      if (!hasPivot || c.pivotX >= c.width || c.pivotY >= c.height) fail("pivot=XxY inside the size is needed");
      // The header stores fps as a signed byte, which ends at 127.
      if (c.fps < 1 || c.fps > 127) fail("fps must be 1 to 127");
      if (c.frames < 1 || c.frames > 512) fail("frames must be 1 to 512");
      if (c.directions != 16 && c.directions != 8) fail("dirs must be 16 or 8");
      r.clips.push_back(std::move(c));
    } else if (tokens[0] == "sound") {
      if (r.clips.empty()) fail("a sound line belongs to a clip");
      SoundLine s;
      bool hasFrames = false, hasId = false;
      for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t.rfind("frames=", 0) == 0) {
          std::stringstream list(t.substr(7));
          std::string item;
          while (std::getline(list, item, ',')) {
            int f = 0;
            // Frames count from 0, so a clip with frames=8 takes 0 to 7.
            if (!ParseInt(item, f) || f >= r.clips.back().frames) fail("sound frames lie inside the clip: " + t);
            s.frames.push_back(f);
          }
          hasFrames = !s.frames.empty();
        } else if (t.rfind("id=", 0) == 0 && ParseInt(t.substr(3), s.id)) {
          // ParseInt lets through up to 999999, but the file has 16 bits for an id; 32767 is the
          // largest that also fits a signed reader.
          hasId = s.id <= 32767;
        } else {
          fail("usage: sound frames=F1,F2,... id=N");
        }
      }
      if (!hasFrames || !hasId) fail("usage: sound frames=F1,F2,... id=N");
      r.clips.back().sounds.push_back(s);
    } else if (r.clips.empty()) {
      // Checks the expanded lines, so a use before the first clip is fine as long as its define
      // holds nothing but set lines.
      for (const imagekit::RecipeLine& l : used)
        if (l.tokens[0] != "set") fail("only set lines may come before the first clip");
      r.globals.insert(r.globals.end(), used.begin(), used.end());
    } else {
      r.clips.back().body.insert(r.clips.back().body.end(), used.begin(), used.end());
    }
  }
  if (defining) fail("define without enddefine");
  return r;
}

ClipRecipe LoadClipRecipe(const std::string& path) {
  return ParseClipRecipe(imagekit::ReadRecipeFile(path), path);
}

clipfile::Clip RenderClip(const ClipRecipe& recipe, const ClipShape& shape, imagekit::Fonts& fonts) {
  clipfile::Clip clip;
  clip.name = shape.name;
  clip.variant = shape.variant;
  clip.suffix = shape.suffix;
  clip.directions = shape.directions;
  clip.fps = shape.fps;
  for (int d = 0; d < shape.directions; ++d) {
    clipfile::Sequence seq;
    for (int f = 0; f < shape.frames; ++f) {
      // Built anew for each frame, so nothing a recipe line changes here carries over to the next
      // frame. D and F count from 0.
      std::map<std::string, double> vars = {{"W", shape.width},   {"H", shape.height},     {"F", f},
                                            {"FRAMES", shape.frames}, {"D", d},          {"DIRS", shape.directions},
                                            {"PX", shape.pivotX}, {"PY", shape.pivotY}};
      imagekit::Image image(shape.width, shape.height);
      imagekit::DrawLines(recipe.file, recipe.globals, image, fonts, vars);
      imagekit::DrawLines(recipe.file, shape.body, image, fonts, vars);
      const std::vector<uint8_t> rgba = image.ToRgba8();

      // The box of the visible pixels, widened to hold the pivot.
      int x0 = shape.pivotX, y0 = shape.pivotY, x1 = shape.pivotX, y1 = shape.pivotY;
      for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
          if (rgba[(size_t(y) * shape.width + x) * 4 + 3] == 0) continue;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      }
      clipfile::Frame frame;
      // Both ends of the box are included, hence the + 1.
      frame.width = x1 - x0 + 1;
      frame.height = y1 - y0 + 1;
      frame.pivotX = shape.pivotX - x0;
      frame.pivotY = shape.pivotY - y0;
      frame.bgra.resize(size_t(frame.width) * frame.height * 4);
      for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
          // Adding x0 and y0 leads from a place in the cut frame back to the full image, whose
          // rows are shape.width long.
          const uint8_t* s = &rgba[(size_t(y + y0) * shape.width + (x + x0)) * 4];
          uint8_t* o = &frame.bgra[(size_t(y) * frame.width + x) * 4];
          // Red and blue change places, because the image gives R, G, B, A and the frame holds B,
          // G, R, A.
          o[0] = s[2];
          o[1] = s[1];
          o[2] = s[0];
          o[3] = s[3];
        }
      }
      seq.frames.push_back(std::move(frame));
    }
    // Every direction is a sequence of its own, so the clip's sounds are repeated in each.
    for (const SoundLine& s : shape.sounds)
      for (int f : s.frames) seq.sounds.push_back({f, s.id});
    clip.sequences.push_back(std::move(seq));
  }
  return clip;
}

}  // namespace cliprecipe
