// playcutscene [--quiet] FILE
// Plays a video file full screen with the game's cutscene player and returns
// when it ends or Enter, Escape or Space is pressed. Exit status 0 when the
// video played, 1 when it could not be played (the reason is on stderr;
// without --quiet also in a message box where a display can show one).
#include <cstdio>
#include <cstring>

#include "character/cutscene.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
  const char* file = nullptr;
  int quiet = 0, files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) {
      quiet = 1;
    } else {
      file = argv[i];
      ++files;
    }
  }
  if (files != 1) {
    std::fprintf(stderr, "usage: playcutscene [--quiet] FILE\n");
    return 2;
  }
  const std::u16string path = txt::Utf8ToUtf16(file);
  return Succeeded(PlayCutscene(path.c_str(), nullptr, quiet)) ? 0 : 1;
}
