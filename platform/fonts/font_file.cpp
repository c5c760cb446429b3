/*
 * Turns a face name and style into a font file through fontconfig and opens that file with
 * FreeType. Open relies on Find, and Problem runs Open with a temporary library just to collect
 * the reason for a failure. Matches stay in a cache for the life of the process.
 */
#include "platform/fonts/font_file.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <tuple>

#include "platform/text/text.h"

namespace fontfile {

bool Find(const std::u16string& name, bool bold, bool italic, FontFile* out) {
  static std::map<std::tuple<std::u16string, bool, bool>, FontFile> cache;
  auto key = std::make_tuple(name, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) {
    *out = it->second;
    return true;
  }
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string family = txt::Utf16ToUtf8(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must run before the match: they add the configured aliases and the defaults
  // for what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  // The path belongs to the match, so it is copied into out before the match is destroyed.
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    // These describe the font found, not the one asked for: a bold request answered by a regular
    // file gives false.
    out->bold = weight >= FC_WEIGHT_DEMIBOLD;
    out->italic = slant != FC_SLANT_ROMAN;
    // Only successes are remembered; a failed name is looked up again at the next call.
    cache.emplace(key, *out);
  }
  FcPatternDestroy(match);
  return ok;
}

FT_Face Open(FT_Library library, const std::u16string& name, bool bold, bool italic, FontFile* file,
             std::string* why) {
  if (!Find(name, bold, italic, file)) {
    *why = "no font matched";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, file->path.c_str(), file->index, &face) != 0) {
    *why = "FreeType could not read " + file->path;
    return nullptr;
  }
  return face;
}

std::string Problem(const std::u16string& name, bool bold, bool italic) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "FreeType could not start";
  FontFile file;
  std::string why;
  // Open leaves the reason empty on success. The face is closed before the library that owns it.
  if (FT_Face face = Open(library, name, bold, italic, &file, &why)) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return why;
}

}  // namespace fontfile
