/*
 * Makes the files and the log that the sheet tests run on. WriteSheet turns a list of images into
 * a UTF-16 descriptor and one small text file per page, whose content names folder and page so
 * that a draw can be traced back to its file. TempDir owns the directory these go into and deletes
 * it at the end. LogCapture redirects the global log into a directory of its own and restores the
 * user folder afterwards, so only one should be alive at a time.
 */
#include "sheet_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

namespace sheet_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora_menu_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  std::filesystem::remove_all(mPath, ec);
}

std::u16string TempDir::U16() const { return txt::Utf8ToUtf16(mPath.string()); }
std::u16string TempDir::U16(const std::string& rel) const { return txt::Utf8ToUtf16((mPath / rel).string()); }

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Truncating lets a test replace a page that WriteSheet has already made.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16Bytes(const std::string& utf8) { return txt::EncodeUtf16LE(txt::Utf8ToUtf16(utf8), true); }

// Names are inserted unescaped, so they must not contain quotes, ampersands or angle brackets.
std::string DescriptorXml(int pageCount, const std::vector<SheetImage>& images, const std::string& pageName,
                          const std::string& extension) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<page-descriptor>\n";
  x += "<info page-count=\"" + std::to_string(pageCount) + "\" image-count=\"" + std::to_string(images.size()) +
       "\" page-name=\"" + pageName + "\" page-extension=\"" + extension + "\"/>\n";
  for (const SheetImage& im : images) {
    x += "<image name=\"" + im.name + "\" alias=\"" + im.alias + "\" width=\"" + std::to_string(im.width) +
         "\" height=\"" + std::to_string(im.height) + "\" parts=\"" + std::to_string(im.parts.size()) + "\">";
    for (const auto& p : im.parts) {
      x += "<part page=\"" + std::to_string(p[0]) + "\" x=\"" + std::to_string(p[1]) + "\" y=\"" +
           std::to_string(p[2]) + "\" width=\"" + std::to_string(p[3]) + "\" height=\"" + std::to_string(p[4]) +
           "\" offset-x=\"" + std::to_string(p[5]) + "\" offset-y=\"" + std::to_string(p[6]) + "\"/>";
    }
    x += "</image>\n";
  }
  return x + "</page-descriptor>\n";
}

void WriteSheet(const std::filesystem::path& folder, int pageCount, const std::vector<SheetImage>& images,
                const std::vector<int>& missing) {
  WriteBytes(folder / "descriptor.xml", Utf16Bytes(DescriptorXml(pageCount, images)));
  for (int i = 0; i < pageCount; ++i) {
    bool skip = false;
    for (int m : missing) skip |= m == i;
    if (skip) continue;
    // Has to match the default page name and extension of DescriptorXml, which the call above
    // relies on.
    std::string name = "page" + std::to_string(i) + ".png";
    WriteBytes(folder / name, "IMG 256 256 " + folder.filename().string() + "/" + name);
  }
}

LogCapture::LogCapture() : mOldFolder(GetGameData().mUserFolder) {
  GetGameData().mUserFolder = mDir.U16();
  // The log is opened in the working folder, as the configuration does in the user folder.
  while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
  gLogStream = -1;
  const std::filesystem::path old = std::filesystem::current_path();
  // The working folder is changed only while the log opens, so log.xml lands where Text reads it.
  std::filesystem::current_path(mDir.Path());
  GetLog().Open();
  std::filesystem::current_path(old);
}

LogCapture::~LogCapture() {
  while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
  // This runs before mDir is destroyed, so the log is closed by the time its folder is deleted.
  gLogStream = -1;
  GetGameData().mUserFolder = mOldFolder;
}

std::string LogCapture::Text() const {
  std::string bytes = ReadBytes(mDir.Path() / "log.xml");
  return txt::Utf16ToUtf8(txt::DecodeUtf16LE(bytes.data(), bytes.size()));
}

int LogCapture::Count(const std::string& needle) const {
  std::string text = Text();
  int n = 0;
  // Matches do not overlap, as the search resumes behind each one. The needle must not be empty,
  // or the position would never advance.
  for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size())) ++n;
  return n;
}

}  // namespace sheet_test
