// pkgtool: packs a folder into a .pkg archive, lists an archive, extracts one
// entry. Run "pkgtool --help" for the commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/archive.h"
#include "app/files/file.h"
#include "platform/text/text.h"
#include "tools/pkgtool/pkg_writer.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  pkgtool pack <folder> <out.pkg> [--store|--compress] [--plain|--encipher] [--prefix P]\n"
    "      Packs every file under <folder>; entries are named by their path\n"
    "      relative to it, lower-cased, with '/'. --compress (default) stores an\n"
    "      entry zlib-compressed when that makes it smaller; --store keeps every\n"
    "      entry as it is. --encipher (default) enciphers the directory; --plain\n"
    "      leaves it readable. --prefix puts P before every entry name (a scene's\n"
    "      pictures are stored as \"101/...\"). The output is written to\n"
    "      <out.pkg>.tmp and renamed.\n"
    "  pkgtool list <pkg>\n"
    "      One line per entry: name, unpacked size, stored size, and \"stored\",\n"
    "      \"zlib\" or \"withheld\", separated by tabs.\n"
    "  pkgtool extract <pkg> <entry>\n"
    "      Writes the entry's content to standard output.\n"
    "Exit status: 0 on success, 1 on an error (reported on standard error), 2 on\n"
    "bad usage.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The first two words are the folder and the output path, and options are read only from the third
// word on. A later option overrides an earlier one: "--store --compress" compresses. A word that
// is not recognised ends in the usage text before any file is touched.
int Pack(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  bool compress = true;
  bool encipher = true;
  std::u16string prefix;
  for (size_t i = 2; i < args.size(); ++i) {
    // A --prefix with no word after it fails this test, matches nothing below and ends in the
    // usage text. The prefix is lower-cased because CollectFolder lower-cases the names it is put
    // before.
    if (args[i] == "--prefix" && i + 1 < args.size()) prefix = txt::ToLower(txt::Utf8ToUtf16(args[++i]));
    else if (args[i] == "--store") compress = false;
    else if (args[i] == "--compress") compress = true;
    else if (args[i] == "--plain") encipher = false;
    else if (args[i] == "--encipher") encipher = true;
    else return Usage();
  }
  std::string error;
  std::vector<pkg::Entry> entries;
  std::string bytes;
  pkg::Options options;
  options.encipher = encipher;
  bool ok = pkg::CollectFolder(args[0], compress, entries, error);
  // The same prefix before every name keeps the entries sorted.
  for (pkg::Entry& e : entries) e.name = prefix + e.name;
  // The steps short-circuit, so error holds the reason of the first one that failed, and the
  // output file is written only once the whole archive has been built in memory.
  if (!ok || !pkg::BuildArchive(entries, options, bytes, error) || !pkg::WriteFileAtomically(args[1], bytes, error)) {
    std::fprintf(stderr, "pkgtool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

bool OpenArchive(cArchive& archive, const std::string& path) {
  if (archive.Open(txt::Utf8ToUtf16(path))) return true;
  std::fprintf(stderr, "pkgtool: %s: %s\n", path.c_str(), txt::Utf16ToUtf8(archive.GetError()).c_str());
  return false;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  cArchive archive;
  if (!OpenArchive(archive, args[0])) return 1;
  for (const std::u16string& name : archive.GetEntryNames()) {
    const ArchiveEntry* e = archive.FindEntry(name);
    // BuildArchive can set kEntryWithheld together with kEntryStored, so withheld is tested first;
    // otherwise such an entry would be listed as stored.
    const char* kind = (e->mFlags & kEntryWithheld) ? "withheld" : (e->mFlags & kEntryStored) ? "stored" : "zlib";
    std::printf("%s\t%u\t%u\t%s\n", txt::Utf16ToUtf8(name).c_str(), e->mUnpackedSize, e->mStoredSize, kind);
  }
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  cArchive archive;
  if (!OpenArchive(archive, args[0])) return 1;
  iFile* file = archive.OpenEntry(txt::Utf8ToUtf16(args[1]));
  if (!file) {
    std::fprintf(stderr, "pkgtool: %s: %s\n", args[1].c_str(), txt::Utf16ToUtf8(archive.GetError()).c_str());
    return 1;
  }
  const size_t size = file->GetSize();
  // An empty entry writes nothing and still counts as success.
  if (size > 0 && std::fwrite(file->GetData(), 1, size, stdout) != size) {
    std::fprintf(stderr, "pkgtool: cannot write the entry\n");
    return 1;
  }
  // Output may still sit in the stdio buffer, so a full disk can show only at this flush; its
  // result decides the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  // Help that was asked for goes to standard output with status 0, while Usage() sends the same
  // text to standard error with status 2.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The command itself is left out, so args[0] is the first word after it.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "pack") return Pack(args);
  if (command == "list") return List(args);
  if (command == "extract") return Extract(args);
  return Usage();
}
