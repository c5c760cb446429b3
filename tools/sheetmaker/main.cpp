// sheetmaker RECIPE OUTDIR
// Draws the pictures of a sheet recipe, packs them onto numbered pages and
// writes the pages and descriptor.xml to OUTDIR. The recipe's `sheet` line
// sets page-size, padding, page-name, page-extension, format and comment.
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/text/text.h"
#include "tools/imagekit/font.h"
#include "tools/imagekit/recipe.h"
#include "tools/sheetmaker/sheet.h"

namespace {

// Starts from the defaults of SheetOptions and changes only what the recipe sets. An unknown key
// throws, so a misspelt setting is not silently ignored. A comment value written in double quotes
// is stored without them.
sheet::SheetOptions OptionsOf(const imagekit::Recipe& recipe) {
  sheet::SheetOptions o;
  for (const auto& [key, value] : recipe.settings) {
    // atoi gives 0 for a word that is not a number, and the range check at the end refuses a page
    // size of 0.
    if (key == "page-size") o.pageSize = std::atoi(value.c_str());
    else if (key == "padding") o.padding = std::atoi(value.c_str());
    else if (key == "page-name") o.pageName = value;
    else if (key == "page-extension") o.pageExtension = value;
    else if (key == "comment") o.comment = value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
    else if (key != "format") throw imagekit::RecipeError(recipe.file + ": unknown sheet setting " + key);
  }
  auto format = recipe.settings.find("format");
  // An explicit format wins; without one the page extension decides. This has to wait until the
  // loop is over, because the loop may still change pageExtension.
  bool ok = format != recipe.settings.end() ? imagekit::ParseFileFormat(format->second, o.format)
                                            : imagekit::FormatFromName(o.pageExtension, o.format);
  if (!ok) throw imagekit::RecipeError(recipe.file + ": no picture format for the pages");
  if (o.pageSize < 8 || o.pageSize > 4096) throw imagekit::RecipeError(recipe.file + ": page-size must be 8 to 4096");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sheetmaker RECIPE OUTDIR\n");
    return 2;
  }
  try {
    imagekit::Recipe recipe = imagekit::LoadRecipe(argv[1]);
    sheet::SheetOptions options = OptionsOf(recipe);
    imagekit::Fonts fonts;
    std::vector<imagekit::RenderedPicture> pictures = imagekit::RenderRecipe(recipe, fonts);

    // The game finds pictures by name without regard to case: two pictures of
    // one name would hide each other.
    std::set<std::string> names;
    std::vector<sheet::SheetInput> inputs;
    for (const auto& pic : pictures) {
      // Names and aliases share one set, so an alias may equal neither another picture's name or
      // alias nor the name of its own picture. Empty ones are skipped, or the second picture
      // without an alias would count as a duplicate.
      for (const std::string& n : {pic.name, pic.alias}) {
        if (n.empty()) continue;
        if (!names.insert(txt::ToLower(n)).second)
          throw imagekit::RecipeError(recipe.file + ": the name " + n + " is used twice");
      }
      // The input keeps a pointer into pictures, so that vector must stay alive and unchanged
      // until RenderPages is done.
      inputs.push_back({pic.name, pic.alias, &pic.image});
    }

    sheet::Layout layout = sheet::Pack(inputs, options);
    std::vector<imagekit::Image> pages = sheet::RenderPages(layout, inputs, options);
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    for (int i = 0; i < layout.pageCount; ++i) {
      std::string path =
          (dir / sheet::PageFileName(options.pageName, i, layout.pageCount, options.pageExtension)).string();
      if (!imagekit::WriteBytes(path, imagekit::Encode(pages[size_t(i)], options.format))) {
        std::fprintf(stderr, "sheetmaker: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    // The descriptor comes after the pages, so a run that fails on a page does not write a
    // descriptor naming it.
    std::string descriptor = (dir / "descriptor.xml").string();
    if (!imagekit::WriteBytes(descriptor, sheet::DescriptorXml(layout, options))) {
      std::fprintf(stderr, "sheetmaker: cannot write %s\n", descriptor.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheetmaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
