// Writer of .pkg archives, the counterpart of the game's archive reader: a
// 32-byte header, the entries' data (stored or zlib-compressed) and the
// directory at the end, enciphered with TEA under a key kept in the header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pkg {

struct Entry {
  std::u16string name;  // stored as given
  std::string data;
  bool compress = true;   // zlib, unless that does not make it smaller
  bool withheld = false;  // listed, but the game cannot open it
};

struct Options {
  bool encipher = true;
  uint32_t version = 0x01000009u;
  uint32_t time = 0;  // creation time field; 0 keeps builds reproducible
};

// The bytes of an archive holding the entries in the given order. False (with
// a reason) for a name of 0 or more than 1023 units, more than 65535 entries or
// an archive beyond 4 GiB.
bool BuildArchive(const std::vector<Entry>& entries, const Options& options, std::string& out,
                  std::string& error);

// The regular files under `folder`, named by their path relative to it in
// lower case with '/' (also for a '\' inside a file name), sorted by name.
// False when two names become equal that way, or a name is not valid UTF-8.
bool CollectFolder(const std::filesystem::path& folder, bool compress, std::vector<Entry>& entries,
                   std::string& error);

// Writes a file through a temporary file renamed over the old one.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace pkg
