// Picture recipes: small text files that say how the world's pictures are
// drawn. A recipe holds one or more pictures; each starts with a `picture` line
// and is followed by drawing commands. See world/README.md for the language.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/imagekit/image.h"
#include "tools/imagekit/writers.h"

namespace imagekit {

class Fonts;

// A mistake in a recipe: the message names the file and line.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecipeLine {
  int number = 0;
  std::vector<std::string> tokens;
};

struct PictureSpec {
  std::string nameTemplate;   // may hold {W}, {H}, {I}, {F} and {F:04}-style fields
  std::string aliasTemplate;  // the same; empty for none
  std::vector<std::pair<int, int>> sizes;
  int frames = 1;
  bool hasFormat = false;
  FileFormat format = FileFormat::Png;
  int line = 0;
  std::vector<RecipeLine> body;
};

struct Recipe {
  std::string file;
  std::map<std::string, std::string> settings;  // key=value words of a `sheet` line
  std::vector<RecipeLine> globals;               // `set` lines before the first picture
  std::vector<PictureSpec> pictures;
};

struct RenderedPicture {
  std::string name;
  std::string alias;
  FileFormat format = FileFormat::Png;
  Image image;
};

// Splits a recipe line into words: blanks separate, "..." keeps blanks (with
// \" and \\ inside), `//` starts a comment.
std::vector<std::string> SplitRecipeLine(const std::string& line);

// Evaluates an arithmetic expression (+ - * / %, parentheses, numbers, the
// variables given, and the functions sin, cos (degrees), sqrt, abs, floor,
// round, min, max, rnd (a fixed pseudo-random value in [0, 1) for each number)).
double Evaluate(const std::string& expr, const std::map<std::string, double>& vars);

Recipe ParseRecipe(const std::string& text, const std::string& fileName);
Recipe LoadRecipe(const std::string& path);
// The whole text of a recipe file; throws RecipeError when it cannot be read.
std::string ReadRecipeFile(const std::string& path);

// Draws every picture of the recipe: one per size and frame.
std::vector<RenderedPicture> RenderRecipe(const Recipe& recipe, Fonts& fonts);

// Runs drawing commands (the body of a picture, `set` and `repeat` included)
// on `image` with the variables given; `file` names the recipe in errors.
void DrawLines(const std::string& file, const std::vector<RecipeLine>& lines, Image& image, Fonts& fonts,
               std::map<std::string, double>& vars);

}  // namespace imagekit
