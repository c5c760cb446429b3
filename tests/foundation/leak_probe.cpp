// A program that leaves memory behind on purpose, to show what the leak check
// of the test runs reports:
//   ours        a block of our own code is lost: the run must fail.
//   fontconfig  fontconfig's configuration is loaded and never freed: the
//               suppressions pass it over and the run ends with status 0.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

namespace {

void* volatile gSink = nullptr;

__attribute__((noinline)) void LoseABlockOfOurOwn() {
  gSink = new char[100];
  gSink = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "ours") == 0) {
    LoseABlockOfOurOwn();
  } else if (std::strcmp(argv[1], "fontconfig") == 0) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::printf("fontconfig loaded: %s\n", config ? "yes" : "no");
  } else {
    return 2;
  }
  return 0;
}
