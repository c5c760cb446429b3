/*
 * Keeps key and value texts, parses them from UTF-16 data in three layouts and writes them back in
 * one. File loads go through ReadFile into a shared buffer, and ParseUnits cuts that text into
 * pairs for mValues, after the old ones are cleared. Keys are lower-cased when stored and, except
 * in FindExact, when looked up, so case does not matter. Numbers are held as text and converted at
 * each read. Find leaves its hit in mFound, which the getters read straight afterwards.
 */
#include "app/files/property_file.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "platform/text/text.h"
#include "quillonu/dyn_array.h"

namespace {

// The text buffer every load reads into; it only grows.
dyn_array<char16_t>& TextBuffer() {
  // One buffer serves every PropertyFile, without a lock, so two parses must not run at once.
  // Values are copied out as strings, so the next load may overwrite it.
  static dyn_array<char16_t> buffer(8192);
  return buffer;
}

// strtok-style step: skips leading separators, takes the token up to the next
// separator and consumes that one separator. False when no token is left.
bool NextToken(std::u16string_view text, size_t& pos, std::u16string_view seps, std::u16string_view& token) {
  while (pos < text.size() && seps.find(text[pos]) != std::u16string_view::npos) ++pos;
  // Runs of separators yield no empty tokens: "a\r\n\r\nb" split at "\r\n" gives "a", then "b".
  if (pos >= text.size()) return false;
  const size_t start = pos;
  while (pos < text.size() && seps.find(text[pos]) == std::u16string_view::npos) ++pos;
  token = text.substr(start, pos - start);
  if (pos < text.size()) ++pos;
  return true;
}

// The key of a "[key]" line, or false for a line without its brackets.
bool BracketedKey(std::u16string_view line, std::u16string& key) {
  // The length test keeps a lone bracket from passing; "[Name]" gives "name", and "[]" an empty
  // key.
  if (line.size() < 2 || line.front() != u'[' || line.back() != u']') return false;
  key = txt::ToLower(line.substr(1, line.size() - 2));
  return true;
}

}  // namespace

// Appending "b" to a stored "a" gives "a b"; appending to a missing key simply sets it.
void PropertyFile::SetString(std::u16string_view key, std::u16string_view value, bool append) {
  std::u16string k = txt::ToLower(key);
  auto it = mValues.find(k);
  if (append && it != mValues.end()) {
    it->second += u' ';
    it->second += value;
  } else {
    mValues[std::move(k)] = std::u16string(value);
  }
}

void PropertyFile::SetInt(std::u16string_view key, int value, bool append) {
  SetString(key, txt::IntToW(value), append);
}

void PropertyFile::SetFloat(std::u16string_view key, float value, bool append) {
  // Five decimals padded to ten units: 1.5 is stored as three spaces and "1.50000", and finer
  // digits are lost.
  SetString(key, txt::FormatW(u"%10.5f", static_cast<double>(value)), append);
}

// A miss leaves mFound on the previous hit, so it may be read only after a true result.
bool PropertyFile::Find(std::u16string_view key) {
  auto it = mValues.find(txt::ToLower(key));
  if (it == mValues.end()) return false;
  mFound = it;
  return true;
}

// Stored keys are lower case, so a key passed with a capital is not found.
bool PropertyFile::FindExact(std::u16string_view key) {
  auto it = mValues.find(std::u16string(key));
  if (it == mValues.end()) return false;
  mFound = it;
  return true;
}

// The reference points into the map, so it lasts only until that value is changed or the values
// are cleared.
const std::u16string& PropertyFile::GetString(std::u16string_view key) {
  return Find(key) ? mFound->second : mEmpty;
}

int PropertyFile::GetInt(std::u16string_view key, int defaultValue) {
  return Find(key) ? txt::ParseInt(mFound->second) : defaultValue;
}

float PropertyFile::GetFloat(std::u16string_view key, float defaultValue) {
  if (!Find(key)) return defaultValue;
  // Beyond the range of a float the value stays at its largest.
  constexpr double kMax = std::numeric_limits<float>::max();
  // Clamped while still a double, because converting one beyond the float range is undefined; 1e40
  // becomes about 3.4e38.
  return static_cast<float>(std::clamp(txt::ParseDouble(mFound->second), -kMax, kMax));
}

std::vector<std::u16string> PropertyFile::GetStringList(std::u16string_view key) {
  if (!Find(key)) return {};
  // A space does not separate here, unlike in the number lists, so a name of two words stays in
  // one piece.
  return txt::Split(mFound->second, u"\t,;");
}

std::vector<std::u16string> PropertyFile::GetLines(std::u16string_view key) {
  if (!Find(key)) return {};
  return txt::Split(mFound->second, u"\n\r");
}

std::vector<int> PropertyFile::GetIntList(std::u16string_view key) {
  std::vector<int> out;
  if (!Find(key)) return out;
  for (const std::u16string& piece : txt::Split(mFound->second, u" \t,;")) out.push_back(txt::ParseInt(piece));
  return out;
}

std::vector<float> PropertyFile::GetFloatList(std::u16string_view key) {
  std::vector<float> out;
  if (!Find(key)) return out;
  for (const std::u16string& piece : txt::Split(mFound->second, u" \t,;"))
    out.push_back(static_cast<float>(txt::ParseDouble(piece)));
  return out;
}

bool PropertyFile::ParseUnits(std::u16string_view text, PropertyFormat format) {
  mValues.clear();
  // The text ends at its first NUL unit.
  if (size_t nul = text.find(u'\0'); nul != std::u16string_view::npos) text = text.substr(0, nul);
  size_t pos = 0;
  // A mark left in place would hide the '[' of the first key line.
  if (!text.empty() && (text[0] == 0xFEFF || text[0] == 0xFFFE)) pos = 1;

  std::u16string_view keyLine, value;
  std::u16string key;
  switch (format) {
    case PropertyFormat::kLines:
      // Lines are taken in pairs, and a pair whose first line lacks brackets is dropped whole. A
      // repeated key keeps its last value.
      while (NextToken(text, pos, u"\r\n", keyLine) && NextToken(text, pos, u"\r\n", value))
        if (BracketedKey(keyLine, key)) mValues[key] = std::u16string(value);
      break;
    case PropertyFormat::kText:
      // The value runs to the next '#' and may span lines. Only the '\r' after the key line has
      // been consumed, so the value begins with its '\n'.
      while (NextToken(text, pos, u"\r\n", keyLine) && NextToken(text, pos, u"#", value))
        if (BracketedKey(keyLine, key)) mValues[key] = std::u16string(value);
      break;
    case PropertyFormat::kSections:
      // The first key line keeps its '['; later ones lost it to the value
      // before them. Each key line still ends in "]\r"; each value in "\r\n".
      while (NextToken(text, pos, u"\n", keyLine) && NextToken(text, pos, u"[", value)) {
        // In "[a]\r\nx\r\n[b]\r\ny\r\n" the key lines arrive as "[a]\r" and "b]\r", and the first
        // value as "x\r\n". Cutting two units from each end leaves a = "x" and b = "y".
        if (!keyLine.empty() && keyLine.front() == u'[') keyLine.remove_prefix(1);
        if (keyLine.size() < 2 || keyLine[keyLine.size() - 2] != u']') continue;
        key = txt::ToLower(keyLine.substr(0, keyLine.size() - 2));
        mValues[key] = std::u16string(value.substr(0, value.size() >= 2 ? value.size() - 2 : 0));
      }
      break;
  }
  // A readable text that holds no pair counts as a failure too.
  return !mValues.empty();
}

bool PropertyFile::Parse(const void* data, size_t bytes, PropertyFormat format) {
  mValues.clear();
  if (!data || bytes < 2) return false;
  dyn_array<char16_t>& buffer = TextBuffer();
  // An odd last byte is dropped: 7 bytes give 3 units.
  const size_t units = bytes / 2;
  buffer.Resize(std::max(buffer.GetCount(), units + 1));
  std::memcpy(buffer.GetData(), data, units * 2);
  return ParseUnits(std::u16string_view(buffer.GetData(), units), format);
}

bool PropertyFile::ReadFile(iFile* file, PropertyFormat format) {
  mValues.clear();
  if (!file) return false;
  const uint32_t bytes = file->GetSize();
  if (bytes == 0) return false;
  dyn_array<char16_t>& buffer = TextBuffer();
  // The extra unit makes room for an odd last byte, as 7 bytes need 4 units. Taking the larger
  // count keeps the buffer from shrinking.
  buffer.Resize(std::max<size_t>(buffer.GetCount(), bytes / 2 + 1));
  // The file may have been read before, and the whole of it is wanted.
  file->Seek(0, kSeekBegin);
  if (!file->Read(buffer.GetData(), bytes, 1, nullptr)) return false;
  return ParseUnits(std::u16string_view(buffer.GetData(), bytes / 2), format);
}

// Takes the file over and closes it even when parsing fails, so the caller must not use it again.
bool PropertyFile::Load(iFile* file) {
  const bool ok = ReadFile(file, PropertyFormat::kLines);
  if (file) GetFileManager().CloseFile(file);
  return ok;
}

// Leaves the file open for the caller to close, as LoadSections does.
bool PropertyFile::LoadText(iFile* file) { return ReadFile(file, PropertyFormat::kText); }

bool PropertyFile::LoadSections(iFile* file) { return ReadFile(file, PropertyFormat::kSections); }

bool PropertyFile::Save(std::u16string_view path, bool write) {
  // A file that is not found arrives as null, so the load fails and the old values are gone.
  if (!write) return Load(GetFileManager().OpenFile(path));
  if (mValues.empty() || path.empty()) return false;

  std::u16string text = u"\xFEFF";
  for (const auto& [key, value] : mValues) {
    text += u'[';
    text += key;
    text += u"]\r\n";
    text += value;
    text += u"\r\n";
  }
  // ReplaceFile takes a 32-bit byte count; beyond 2147483647 units the cast below would wrap and
  // write a cut file.
  if (text.size() > UINT32_MAX / sizeof(char16_t)) return false;
  return ReplaceFile(path, text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t)));
}
