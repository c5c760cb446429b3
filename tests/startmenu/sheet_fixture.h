// Helpers shared by the start-menu tests: a temporary folder, files written
// into it (sheets as descriptor.xml plus page files), and the log captured in
// the temporary user folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sheet_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return mPath; }
  std::u16string U16() const;
  std::u16string U16(const std::string& rel) const;

 private:
  std::filesystem::path mPath;
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);
// UTF-16LE with the mark.
std::string Utf16Bytes(const std::string& utf8);

struct SheetImage {
  std::string name;
  std::string alias;
  int width, height;
  // page, x, y, w, h, offsetX, offsetY for each part
  std::vector<std::vector<int>> parts;
};

// descriptor.xml text of a sheet.
std::string DescriptorXml(int pageCount, const std::vector<SheetImage>& images, const std::string& pageName = "page",
                          const std::string& extension = ".png");
// Writes descriptor.xml (UTF-16LE) and one page file per page whose content
// is "IMG 256 256 <folder>/<name>"; pages listed in `missing` are left out.
void WriteSheet(const std::filesystem::path& folder, int pageCount, const std::vector<SheetImage>& images,
                const std::vector<int>& missing = {});

// Sends the log to log.xml in a temporary user folder while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // The log's text so far (UTF-8).
  std::string Text() const;
  // Number of times a text occurs in the log.
  int Count(const std::string& needle) const;

 private:
  TempDir mDir;
  std::u16string mOldFolder;
};

}  // namespace sheet_test
