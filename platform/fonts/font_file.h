// Font files: fontconfig gives the file for a face name and style (so the
// face "calibri" is served by its metric twin Carlito), FreeType opens it.
// Shared by the engine library, which makes its faces with it, and the
// program, which names in its log why a font could not be made.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace fontfile {

struct FontFile {
  std::string path;
  int index = 0;        // face index within the file
  bool bold = false;    // the file's face is bold itself
  bool italic = false;  // the file's face is slanted itself
};

// The file fontconfig matches for the face name and style; false when none.
// A match is remembered per name and style (a match costs far more than a
// lookup).
bool Find(const std::u16string& name, bool bold, bool italic, FontFile* out);

// Opens the matched face with the library. Null when it cannot, with *why
// saying so: "no font matched" or "FreeType could not read <file>" (a file
// that is damaged or not a font).
FT_Face Open(FT_Library library, const std::u16string& name, bool bold, bool italic, FontFile* file,
             std::string* why);

// Why a face of this name and style cannot be opened, in the words of Open
// (with a FreeType library of its own); empty when it opens.
std::string Problem(const std::u16string& name, bool bold, bool italic);

}  // namespace fontfile
