// Helpers of the file tests: a temporary folder and whole-file reads and writes.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/text/text.h"

namespace files_test {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_files_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(mPath, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::string Str() const { return mPath.string(); }
  std::u16string U16() const { return txt::Utf8ToUtf16(mPath.string()); }
  std::filesystem::path operator/(const std::string& rel) const { return mPath / rel; }

 private:
  std::filesystem::path mPath;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// UTF-16LE bytes of a UTF-8 text, with the byte-order mark when `mark` is set.
inline std::string Utf16Bytes(const std::string& utf8, bool mark = true) {
  return txt::EncodeUtf16LE(txt::Utf8ToUtf16(utf8), mark);
}

// A UTF-16LE file read back as UTF-8 (the mark dropped).
inline std::string ReadUtf16(const std::filesystem::path& path) {
  std::string bytes = ReadBytes(path);
  return txt::Utf16ToUtf8(txt::DecodeUtf16LE(bytes.data(), bytes.size()));
}

// A tool run through the shell: its exit status (-1 when it did not exit) and
// its standard output.
struct ToolRun {
  int status;
  std::string out;
};
inline ToolRun RunCommand(const std::string& command) {
  ToolRun r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Changes the working folder for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir) : mOld(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedCwd() {
    std::error_code ec;
    std::filesystem::current_path(mOld, ec);
  }

 private:
  std::filesystem::path mOld;
};

}  // namespace files_test
