/*
 * Builds an archive in memory and writes it to disk in one go. CollectFolder turns a folder into a
 * sorted list of entries, BuildArchive turns such a list into the archive's bytes, and
 * WriteFileAtomically puts the bytes in place; each returns false with a reason in error. Entry
 * data goes out first while the directory grows in a separate string, because the directory's
 * position, size and key are known only when all data is in. The header is filled in last, over
 * space kept for it at the start.
 */
#include "tools/pkgtool/pkg_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "app/files/archive.h"
#include "platform/text/text.h"

namespace pkg {
namespace {

void Put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
uint32_t Get32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) | (uint32_t(uint8_t(s[at + 2])) << 16) |
         (uint32_t(uint8_t(s[at + 3])) << 24);
}
void Set32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Enciphers one 8-byte block, held as two words, in 32 rounds. Each round changes z with the y it
// has just changed, so the order of the two lines matters and deciphering has to undo them in
// reverse.
void TeaEncipher(uint32_t& y, uint32_t& z, const uint32_t key[4]) {
  uint32_t sum = 0;
  for (int i = 0; i < 32; ++i) {
    sum += kTeaDelta;
    y += ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    z += ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
  }
}

bool Deflate(const std::string& in, std::string& out) {
  // compressBound gives the largest size zlib can need, so the buffer is made that long and then
  // cut to the length compress2 reports.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  out.resize(size);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) != Z_OK)
    return false;
  out.resize(size);
  return true;
}

}  // namespace

bool BuildArchive(const std::vector<Entry>& entries, const Options& options, std::string& out,
                  std::string& error) {
  if (entries.size() > 0xFFFF) {
    error = "more than 65535 entries";
    return false;
  }
  // Space for the header comes first so that out.size() is already each entry's offset from the
  // start of the archive.
  out.assign(kArchiveHeaderSize, '\0');
  std::string dir;
  std::string packed;
  for (const Entry& e : entries) {
    if (e.name.empty() || e.name.size() > kMaxEntryNameLength) {
      error = "entry name of bad length: " + txt::Utf16ToUtf8(e.name);
      return false;
    }
    if (e.data.size() > 0xFFFFFFFFull) {
      error = "entry larger than 4 GiB: " + txt::Utf16ToUtf8(e.name);
      return false;
    }
    const std::string* data = &e.data;
    uint16_t flags = kEntryStored;
    // Compressed data is used only when strictly smaller; an empty entry, a zlib failure or an
    // equal size leaves the entry stored.
    if (e.compress && !e.data.empty() && Deflate(e.data, packed) && packed.size() < e.data.size()) {
      data = &packed;
      flags = 0;
    }
    if (e.withheld) flags |= kEntryWithheld;
    if (out.size() + data->size() > 0xFFFFFFFFull) {
      error = "archive larger than 4 GiB";
      return false;
    }
    // A directory record has 24 fixed bytes and 2 bytes per name unit, so a five-unit name gives
    // 34 bytes. If that is the only entry, enciphering pads the directory to (34 + 7) / 8 * 8 = 40
    // bytes.
    Put32(dir, 0);
    Put32(dir, 0);
    Put32(dir, static_cast<uint32_t>(data->size()));
    Put32(dir, static_cast<uint32_t>(e.data.size()));
    Put32(dir, static_cast<uint32_t>(out.size()));
    Put16(dir, static_cast<uint16_t>(e.name.size()));
    Put16(dir, flags);
    for (char16_t c : e.name) Put16(dir, static_cast<uint16_t>(c));
    out += *data;
  }
  // An enciphered directory is made of whole 8-byte blocks.
  if (options.encipher) dir.resize((dir.size() + 7) / 8 * 8, '\0');
  if (out.size() + dir.size() > 0xFFFFFFFFull) {
    error = "archive larger than 4 GiB";
    return false;
  }

  const uint32_t dirOffset = static_cast<uint32_t>(out.size());
  const uint32_t dirSize = static_cast<uint32_t>(dir.size());
  // The two free key words come from the directory itself, so the same input
  // always gives the same archive.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(dir.data()), static_cast<uInt>(dir.size())));
  // The middle two words are also the header's directory offset and size, and the outer two are
  // written to the header below, so the header alone gives the whole key. The CRC covers the
  // padded directory before it is enciphered.
  const uint32_t key[4] = {crc ^ 0x5EC7A11Du, dirOffset, dirSize, (crc * 2654435761u) ^ 0x0B5CA1E5u};
  if (options.encipher) {
    for (size_t i = 0; i < dir.size(); i += 8) {
      uint32_t y = Get32(dir, i);
      uint32_t z = Get32(dir, i + 4);
      TeaEncipher(y, z, key);
      Set32(dir, i, y);
      Set32(dir, i + 4, z);
    }
  }

  std::string header;
  header.append(reinterpret_cast<const char*>(kArchiveMagic), 4);
  Put32(header, options.version);
  Put32(header, key[0]);
  Put32(header, options.time);
  Put32(header, dirOffset);
  Put32(header, dirSize);
  Put32(header, key[3]);
  Put16(header, static_cast<uint16_t>(entries.size()));
  header += char(options.encipher ? kArchiveEnciphered : 0);
  // Taken last, when the 31 bytes before it are in place; this byte completes the 32.
  header += char(ArchiveChecksum(reinterpret_cast<const uint8_t*>(header.data())));
  out.replace(0, kArchiveHeaderSize, header);
  out += dir;
  return true;
}

bool CollectFolder(const std::filesystem::path& folder, bool compress, std::vector<Entry>& entries,
                   std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "not a folder: " + folder.string();
    return false;
  }
  entries.clear();
  std::set<std::u16string> seen;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), folder, ec).generic_string();
    // Named as the reader keys entries: lower case, '/' between folders.
    std::u16string name = txt::ToLower(txt::Utf8ToUtf16(rel));
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // U+FFFD is what stands for undecodable input, so a name that really contains that character
    // is refused too.
    if (name.find(u'\uFFFD') != std::u16string::npos) {
      error = "file name is not UTF-8: " + rel;
      return false;
    }
    // For example, A.txt and a.txt both become a.txt.
    if (!seen.insert(name).second) {
      error = "two files have the same name once lower-cased: " + rel;
      return false;
    }
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) {
      error = "cannot read " + it->path().string();
      return false;
    }
    Entry e;
    e.name = std::move(name);
    e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    e.compress = compress;
    entries.push_back(std::move(e));
  }
  if (ec) {
    error = "cannot walk " + folder.string() + ": " + ec.message();
    return false;
  }
  // A directory walk has no fixed order; sorting makes the result independent of it.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The stream's block has ended, so the file is closed before it is renamed; some systems refuse
  // to rename an open file.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace pkg
