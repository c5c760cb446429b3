// Property files: UTF-16LE text of key lines "[key]" each followed by a value
// line. Keys are kept lower-cased; config.cfg is such a file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class iFile;

// The three ways of reading a property file's text.
enum class PropertyFormat {
  kLines,     // key line, value line (Load)
  kText,      // key line, value up to the next '#' (LoadText)
  kSections,  // "[key]" line, value up to the next '[' (LoadSections)
};

class PropertyFile {
 public:
  PropertyFile() = default;
  virtual ~PropertyFile() = default;

  // With append and the key present, the value is appended after a space.
  void SetString(std::u16string_view key, std::u16string_view value, bool append = false);
  void SetInt(std::u16string_view key, int value, bool append = false);
  // "%10.5f": five decimals, right-aligned in ten units.
  void SetFloat(std::u16string_view key, float value, bool append = false);

  bool Find(std::u16string_view key);
  bool FindExact(std::u16string_view key);
  const std::u16string& GetString(std::u16string_view key);
  int GetInt(std::u16string_view key, int defaultValue);
  float GetFloat(std::u16string_view key, float defaultValue);
  // The value split at runs of TAB, ',' and ';'.
  std::vector<std::u16string> GetStringList(std::u16string_view key);
  // The value split at runs of LF and CR.
  std::vector<std::u16string> GetLines(std::u16string_view key);
  // The value split at runs of blank, TAB, ',' and ';', each piece a number.
  std::vector<int> GetIntList(std::u16string_view key);
  std::vector<float> GetFloatList(std::u16string_view key);

  void Clear() { mValues.clear(); }
  const std::map<std::u16string, std::u16string>& GetValues() const { return mValues; }

  // Reads the file and gives it back to the file manager. True when at least
  // one key was read.
  bool Load(iFile* file);
  // Values run up to the next '#' and keep their line breaks; the caller gives
  // the file back.
  bool LoadText(iFile* file);
  // Values run up to the next '['; the caller gives the file back.
  bool LoadSections(iFile* file);
  // Reads property text from memory (UTF-16LE bytes).
  bool Parse(const void* data, size_t bytes, PropertyFormat format);

  // write = true: writes the table (a temporary file renamed over `path`);
  // true only when every write succeeded; an empty table writes nothing.
  // write = false: Load of the file found by the file manager.
  bool Save(std::u16string_view path, bool write);

 private:
  bool ReadFile(iFile* file, PropertyFormat format);
  bool ParseUnits(std::u16string_view text, PropertyFormat format);

  std::map<std::u16string, std::u16string> mValues;
  std::u16string mEmpty;
  std::map<std::u16string, std::u16string>::iterator mFound;
};
