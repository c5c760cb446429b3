// clipmaker RECIPE OUTDIR
// Draws every clip of a clip recipe and writes each to OUTDIR as
// <name><variant><suffix>.mrx in lower case.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/clipmaker/clip_file.h"
#include "tools/clipmaker/clip_recipe.h"
#include "tools/imagekit/font.h"

// Loads the recipe, then renders, serialises and writes one clip after another, sharing one set of
// fonts. The first failure ends the run with 1, and files written before it stay in place; a wrong
// argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clipmaker RECIPE OUTDIR\n");
    return 2;
  }
  try {
    cliprecipe::ClipRecipe recipe = cliprecipe::LoadClipRecipe(argv[1]);
    imagekit::Fonts fonts;
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    for (const cliprecipe::ClipShape& shape : recipe.clips) {
      clipfile::Clip clip = cliprecipe::RenderClip(recipe, shape, fonts);
      const std::string bytes = clipfile::WriteClip(clip);
      const std::string path = (dir / clipfile::FileName(clip)).string();
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), std::streamsize(bytes.size()));
      // write may only fill the stream's buffer, so the flush comes before the test to bring out
      // errors such as a full disk.
      if (!out.flush()) {
        std::fprintf(stderr, "clipmaker: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clipmaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
