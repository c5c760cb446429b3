// picmaker RECIPE OUTDIR
// Draws every picture of a picture recipe and writes each to OUTDIR under its
// own name, in the format its name or its picture line asks for.
#include <cstdio>
#include <filesystem>

#include "tools/imagekit/font.h"
#include "tools/imagekit/recipe.h"
#include "tools/imagekit/writers.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picmaker RECIPE OUTDIR\n");
    return 2;
  }
  try {
    imagekit::Recipe recipe = imagekit::LoadRecipe(argv[1]);
    imagekit::Fonts fonts;
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    for (const imagekit::RenderedPicture& pic : imagekit::RenderRecipe(recipe, fonts)) {
      std::string path = (dir / pic.name).string();
      if (!imagekit::WriteBytes(path, imagekit::Encode(pic.image, pic.format))) {
        std::fprintf(stderr, "picmaker: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picmaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
