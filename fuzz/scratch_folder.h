// A program folder of the fuzz target's own: the readers open their files by
// path (an archive first, then the loose file), so each input is written to
// the loose file a reader looks for. The folder is the working folder, and
// XDG_DATA_HOME points into it, so no real user folder is touched.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>

namespace fuzz {

inline std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// Makes the folder with the given sub-folders and enters it.
inline void MakeProgramFolder(const char* name, std::initializer_list<const char*> folders) {
  std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
  Folder() = mkdtemp(pattern.data());
  for (const char* folder : folders) std::filesystem::create_directories(Folder() / folder);
  std::filesystem::create_directories(Folder() / "xdg");
  setenv("XDG_DATA_HOME", (Folder() / "xdg").c_str(), 1);
  std::filesystem::current_path(Folder());
}

// Writes bytes to a file below the folder.
inline void Put(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(Folder() / path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Put(const std::string& path, const std::string& text) {
  Put(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Copies a loose file of the sample world built beside the target
// (<build>/bin/data/<relative>, the `world` target) to the same place in the
// folder; the world's tables give the readers a world to stand in. A world
// not built leaves the file out.
inline void CopyWorldFile(const std::string& relative) {
  std::error_code error;
  const std::filesystem::path to = Folder() / "data" / relative;
  std::filesystem::create_directories(to.parent_path(), error);
  std::filesystem::copy_file(std::filesystem::path(VELMORA_DATA_DIR) / relative, to,
                             std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace fuzz
