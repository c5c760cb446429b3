// Clip recipes (.clip): how the world's animation clips are drawn. A recipe
// holds one or more clips; each starts with a `clip` line, may have `sound`
// lines, and is drawn by the picture tools' commands below it, once for every
// direction and frame. `define NAME` ... `enddefine` names a run of lines that
// `use NAME` puts in place. See world/README.md for the language.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/clipmaker/clip_file.h"
#include "tools/imagekit/recipe.h"

namespace cliprecipe {

struct SoundLine {
  std::vector<int> frames;
  int id = 0;
};

struct ClipShape {
  std::string name;
  std::string variant;
  std::string suffix;
  int directions = 16;
  int fps = 8;
  int frames = 1;
  int width = 0;
  int height = 0;
  int pivotX = 0;
  int pivotY = 0;
  std::vector<SoundLine> sounds;
  std::vector<imagekit::RecipeLine> body;
  int line = 0;
};

struct ClipRecipe {
  std::string file;
  std::vector<imagekit::RecipeLine> globals;  // `set` lines before the first clip
  std::vector<ClipShape> clips;
};

// Throws imagekit::RecipeError (naming the file and line) for a mistake.
ClipRecipe ParseClipRecipe(const std::string& text, const std::string& fileName);
ClipRecipe LoadClipRecipe(const std::string& path);

// Draws every frame of every direction. Each frame is cut to the box of its
// visible pixels and the pivot, and the pivot is given relative to that box.
clipfile::Clip RenderClip(const ClipRecipe& recipe, const ClipShape& shape, imagekit::Fonts& fonts);

}  // namespace cliprecipe
