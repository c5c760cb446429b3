/*
 * Turns a requested path into an open file, taken from the disk or from an archive, and remembers
 * each file handed out until it comes back. A loose request passes through Candidate for its alias
 * or normalised form, then Search tries it as it stands and under the search folders in order.
 * OpenPackedFile mounts an archive for its first open entry and counts the entries in use.
 * mOpenFiles ties a file to its mount, or to null when loose, and CloseFile reads that to choose
 * how to destroy it. Mounts sit in a std::list so that these pointers survive other mounts coming
 * and going.
 */
#include "app/files/file_manager.h"

#include <loki/Singleton.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "app/files/log.h"
#include "platform/text/text.h"

bool IsAbsolutePath(std::u16string_view path) { return !path.empty() && path[0] == u'/'; }

std::u16string NormalizePath(std::u16string_view path) {
  // Relative paths are keyed as archive entry names are.
  return IsAbsolutePath(path) ? std::u16string(path) : NormalizeEntryName(path);
}

// Search joins folder and candidate by plain concatenation, hence the closing slash. An empty path
// stays empty, as a lone '/' would mean the root.
std::u16string NormalizeDirectory(std::u16string_view dir) {
  std::u16string out = NormalizePath(dir);
  if (!out.empty() && out.back() != u'/') out += u'/';
  return out;
}

namespace {

bool PathExists(const std::u16string& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

}  // namespace

cFileManager::~cFileManager() {
  // Loose files still open go with the manager; archive entries go with their
  // archives.
  for (auto& [file, mount] : mOpenFiles)
    if (!mount) delete file;
  mOpenFiles.clear();
  mMounts.clear();
}

bool cFileManager::AddSearchDirectory(std::u16string_view dir) {
  std::u16string d = NormalizeDirectory(dir);
  // Compared after normalising, so "Data\Sfx" and "data/sfx/" count as the same folder.
  if (d.empty() || std::find(mSearchDirs.begin(), mSearchDirs.end(), d) != mSearchDirs.end()) return false;
  mSearchDirs.push_back(std::move(d));
  return true;
}

bool cFileManager::RemoveSearchDirectory(std::u16string_view dir) {
  if (mSearchDirs.empty()) return false;
  auto it = std::find(mSearchDirs.begin(), mSearchDirs.end(), NormalizeDirectory(dir));
  if (it == mSearchDirs.end()) return false;
  mSearchDirs.erase(it);
  return true;
}

bool cFileManager::AddAlias(std::u16string_view from, std::u16string_view to) {
  // An empty target is accepted but stores nothing, and an alias already set stays.
  if (to.empty()) return true;
  mAliases[txt::ToLower(from)] = NormalizePath(to);
  return true;
}

bool cFileManager::RemoveAlias(std::u16string_view name) {
  if (mAliases.empty()) return false;
  return mAliases.erase(txt::ToLower(name)) > 0;
}

// An alias is followed once; its target is not looked up again, so two aliases naming each other
// cannot loop.
std::u16string cFileManager::Candidate(std::u16string_view path) const {
  if (!mAliases.empty()) {
    auto it = mAliases.find(txt::ToLower(path));
    if (it != mAliases.end()) return it->second;
  }
  return NormalizePath(path);
}

// Stops at the first success, so the folder added earliest wins. With the folder "data/",
// "ui/a.txt" is tried first and "data/ui/a.txt" second; an absolute path gets one try.
template <class Try>
bool cFileManager::Search(const std::u16string& candidate, Try&& tryPath) const {
  if (candidate.empty()) return false;
  if (tryPath(candidate)) return true;
  if (IsAbsolutePath(candidate)) return false;
  std::u16string full;
  for (const std::u16string& dir : mSearchDirs) {
    full = dir;
    full += candidate;
    if (tryPath(full)) return true;
  }
  return false;
}

std::u16string cFileManager::ResolvePath(std::u16string_view path) {
  std::u16string found;
  Search(Candidate(path), [&](const std::u16string& p) {
    if (!PathExists(p)) return false;
    found = p;
    return true;
  });
  return found;
}

iFile* cFileManager::OpenFile(std::u16string_view path) {
  iFile* file = nullptr;
  // Opening is itself the test: a path that cannot be read does not end the search.
  Search(Candidate(path), [&](const std::u16string& p) {
    file = OpenDiskFileInMemory(p);
    return file != nullptr;
  });
  if (file) mOpenFiles[file] = nullptr;
  return file;
}

cFileManager::ArchiveMount* cFileManager::FindMount(std::u16string_view path) {
  for (ArchiveMount& m : mMounts)
    if (m.mPath == path) return &m;
  return nullptr;
}

iFile* cFileManager::OpenPackedFile(std::u16string_view archivePath, std::u16string_view entryName) {
  std::u16string entry;
  if (auto it = mAliases.find(txt::ToLower(entryName)); it != mAliases.end())
    entry = it->second;
  else
    entry = NormalizeEntryName(entryName);
  const std::u16string archive = NormalizePath(archivePath);

  ArchiveMount* mount = FindMount(archive);
  if (!mount) {
    auto reader = std::make_unique<cArchive>();
    if (!reader->Open(archive)) {
      if (!PathExists(archive)) {
        // No archive: the loose folder of the same name stands in for it.
        if (archive.size() < 4) return nullptr;
        // "data/ui.pkg" with entry "a.txt" becomes "data/ui/a.txt". OpenFile records it as a loose
        // file, so no mount is involved.
        return OpenFile(archive.substr(0, archive.size() - 4) + u"/" + entry);
      }
      GetLog().Error(u"cFileManager::OpenPackedFile - archive %s refused: %s", archive.c_str(),
                     reader->GetError().c_str());
      return nullptr;
    }
    // Checked before mounting, so a wrong name leaves no mount without open entries.
    if (!reader->HasEntry(entry)) return nullptr;
    mMounts.push_back(ArchiveMount{archive, std::move(reader), 0});
    mount = &mMounts.back();
  }

  iFile* file = mount->mArchive->OpenEntry(entry);
  if (!file) {
    if (mount->mArchive->HasEntry(entry))
      GetLog().Error(u"cFileManager::OpenPackedFile - %s in %s: %s", entry.c_str(), archive.c_str(),
                     mount->mArchive->GetError().c_str());
    // Drops a mount made just above for this entry, but keeps one that other entries still use.
    if (mount->mOpenCount == 0) mMounts.remove_if([&](const ArchiveMount& m) { return &m == mount; });
    return nullptr;
  }
  ++mount->mOpenCount;
  mOpenFiles[file] = mount;
  return file;
}

void cFileManager::CloseFile(iFile* file) {
  if (!file) return;
  auto it = mOpenFiles.find(file);
  if (it == mOpenFiles.end()) {
    delete file;  // not one of ours: destroyed all the same
    return;
  }
  ArchiveMount* mount = it->second;
  // Forgotten before it is destroyed, since a later file may get the same address.
  mOpenFiles.erase(it);
  if (!mount) {
    delete file;
    return;
  }
  mount->mArchive->CloseEntry(file);
  // The archive must outlive CloseEntry, so the mount goes last, with its final entry.
  if (--mount->mOpenCount <= 0) mMounts.remove_if([&](const ArchiveMount& m) { return &m == mount; });
}

int cFileManager::GetOpenCount(std::u16string_view archivePath) const {
  const std::u16string archive = NormalizePath(archivePath);
  for (const ArchiveMount& m : mMounts)
    if (m.mPath == archive) return m.mOpenCount;
  return 0;
}

cFileManager& GetFileManager() { return Loki::SingletonHolder<cFileManager>::Instance(); }
