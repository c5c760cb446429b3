// tablemaker [--utf16] [--csv] [--fill-from N] [--columns N] IN OUT
// Converts one of the world's UTF-8 text files into the file the game reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/tablemaker/table_convert.h"

int main(int argc, char** argv) {
  tablemaker::Options options;
  const char* in = nullptr;
  const char* out = nullptr;
  // Words that match no option fill IN, then OUT; a third one clears both and ends the loop, which
  // leads to the usage text.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--utf16")) options.utf16 = true;
    else if (!std::strcmp(argv[i], "--csv")) options.csv = true;
    else if (!std::strcmp(argv[i], "--fill-from") && i + 1 < argc) options.fillFrom = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--columns") && i + 1 < argc) options.columns = std::atoi(argv[++i]);
    else if (!in) in = argv[i];
    else if (!out) out = argv[i];
    else in = nullptr, out = nullptr, i = argc;
  }
  if (!in || !out) {
    std::fprintf(stderr, "usage: tablemaker [--utf16] [--csv] [--fill-from N] [--columns N] IN OUT\n");
    return 2;
  }
  std::ifstream f(in, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "tablemaker: cannot read %s\n", in);
    return 1;
  }
  std::ostringstream s;
  s << f.rdbuf();
  std::string error;
  std::string bytes = tablemaker::Convert(s.str(), options, &error);
  // The error text decides, not the size of the result: a table of nothing but notes converts to
  // an empty string without --utf16.
  if (!error.empty()) {
    std::fprintf(stderr, "tablemaker: %s: %s\n", in, error.c_str());
    return 1;
  }
  // Opened only after the conversion succeeded, so bad input leaves an earlier OUT as it was.
  // Binary mode keeps the CR LF pairs unchanged.
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(bytes.data(), std::streamsize(bytes.size()));
  // A stream that failed to open or write stays failed, so this test covers those steps too.
  if (!o.flush()) {
    std::fprintf(stderr, "tablemaker: cannot write %s\n", out);
    std::remove(out);
    return 1;
  }
  return 0;
}
