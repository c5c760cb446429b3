// gridmaker RECIPE OUTDIR: writes the byte grids of a recipe (see
// grid_recipe.h) into OUTDIR, each as a raw file of width x height bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/gridmaker/grid_recipe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gridmaker RECIPE OUTDIR\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "gridmaker: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<gridrecipe::Grid> grids;
  std::string error;
  if (!gridrecipe::Parse(text.str(), grids, error)) {
    std::cerr << "gridmaker: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::filesystem::path dir = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const gridrecipe::Grid& g : grids) {
    const std::filesystem::path path = dir / g.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(g.cells.data()), std::streamsize(g.cells.size()));
    if (!out) {
      std::cerr << "gridmaker: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
