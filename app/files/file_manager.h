// The process-wide file manager: opens loose files (unchanged, then under each
// search folder) and archive entries (mounting the archive while any of its
// entries is open), and takes every file it handed out back in CloseFile.
//
// Relative paths are lower-cased with '\' turned into '/'; a path that then
// starts with '/' is absolute and is used as it is.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/files/archive.h"
#include "app/files/file.h"

// Lower case and '/' for a relative path; an absolute path stays as it is.
std::u16string NormalizePath(std::u16string_view path);
// NormalizePath with a '/' at the end.
std::u16string NormalizeDirectory(std::u16string_view dir);
// True for a path that starts with '/'.
bool IsAbsolutePath(std::u16string_view path);

class cFileManager {
 public:
  cFileManager() = default;
  ~cFileManager();
  cFileManager(const cFileManager&) = delete;
  cFileManager& operator=(const cFileManager&) = delete;

  // Appends a folder to the search list unless it is there already.
  bool AddSearchDirectory(std::u16string_view dir);
  bool RemoveSearchDirectory(std::u16string_view dir);
  // Makes `from` open `to` instead (for loose files and entry names).
  bool AddAlias(std::u16string_view from, std::u16string_view to);
  bool RemoveAlias(std::u16string_view name);

  // The disk path under which OpenFile would find `path`; empty when none.
  std::u16string ResolvePath(std::u16string_view path);
  // A loose file, read into memory (mapped when possible); null when not found.
  iFile* OpenFile(std::u16string_view path);
  // An entry of an archive. A missing archive falls back to the loose file
  // "<archive path without .pkg>/<entry>"; an archive that exists but cannot be
  // read, or lacks the entry, gives null (a damaged archive is logged).
  iFile* OpenPackedFile(std::u16string_view archivePath, std::u16string_view entryName);
  // Gives back any file; files the manager did not hand out are deleted.
  void CloseFile(iFile* file);

  const std::vector<std::u16string>& GetSearchDirectories() const { return mSearchDirs; }
  // Open entries of a mounted archive; 0 when it is not mounted.
  int GetOpenCount(std::u16string_view archivePath) const;
  size_t GetMountCount() const { return mMounts.size(); }
  size_t GetOpenFileCount() const { return mOpenFiles.size(); }

 private:
  struct ArchiveMount {
    std::u16string mPath;
    std::unique_ptr<cArchive> mArchive;
    int mOpenCount = 0;
  };

  // The alias of a path, or the path normalised.
  std::u16string Candidate(std::u16string_view path) const;
  // Calls `tryPath` on the candidate and then under each search folder.
  template <class Try>
  bool Search(const std::u16string& candidate, Try&& tryPath) const;
  ArchiveMount* FindMount(std::u16string_view path);

  std::map<std::u16string, std::u16string> mAliases;
  std::vector<std::u16string> mSearchDirs;
  std::list<ArchiveMount> mMounts;
  std::unordered_map<iFile*, ArchiveMount*> mOpenFiles;  // null mount: a loose file
};

cFileManager& GetFileManager();
