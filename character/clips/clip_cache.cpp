/*
 * Finds clips by lower-cased name, variant and suffix, and reads them from disk on first request.
 * Acquire searches the rows, then the remembered misses, and only then has LoadClip read and parse
 * the file. The count of live caches decides when the codec opens and closes. One generation
 * counter, shared by all caches, dates the handles, so ReleaseAll on one cache also invalidates
 * the handles filled by another.
 */
#include "character/clips/clip_cache.h"

#include <vector>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "character/clips/clip_parser.h"
#include "platform/mrxcodec/mrxcodec.h"
#include "platform/text/text.h"

namespace {

int gCacheCount = 0;
uint32_t gGeneration = 1;

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

bool IsPlainText(const std::string& s) { return txt::IsPlainName(s, cClipCache::kMaxText); }

// The text as the log may show it: anything but printable ASCII becomes '?'.
std::string Printable(const std::string& s) {
  std::string out = s.substr(0, 64);
  // Bytes above 0x7F are caught on either kind of char: negative where it is signed, above 0x7E
  // where it is not.
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}

}  // namespace

cClipCache::cClipCache() {
  if (gCacheCount++ == 0) {
    Zel::InitDecoder();
    Zel::DecodeOptions(Zel::kOptionBgra32, true);
  }
}

cClipCache::~cClipCache() {
  // The clips' sequences close their code streams as they are destroyed, so they must go before
  // the codec does.
  ReleaseAll();
  if (--gCacheCount <= 0) {
    gCacheCount = 0;
    Zel::CloseDecoder();
  }
}

uint32_t cClipCache::GetGeneration() { return gGeneration; }

void cClipCache::SetBaseFolder(const char* path) { mBaseFolder = Text(path).substr(0, kMaxBaseFolder); }

int cClipCache::SlotNumber(int row, int k) {
  // Row 2 gives 11 for k = 1, 702 for k = 5 and 842 for k = 6, so numbers stay unique however many
  // entries a row gets.
  return k < kVariantSlots ? row * kVariantSlots + k : kRows * kVariantSlots + (k - kVariantSlots) * kRows + row;
}

int cClipCache::Acquire(ClipHandle& handle, const char* name, const char* variant, const char* suffix) {
  const std::string n = txt::ToLower(Text(name));
  const std::string v = txt::ToLower(Text(variant));
  const std::string s = txt::ToLower(Text(suffix));
  int row = -1;
  for (int r = 0; r < kRows && row < 0; ++r)
    if (!mRows[r].name.empty() && mRows[r].name == n) row = r;
  if (row >= 0) {
    const std::vector<Entry>& entries = mRows[row].entries;
    for (size_t k = 0; k < entries.size(); ++k) {
      if (entries[k].variant == v && entries[k].suffix == s) {
        handle.mClip = entries[k].clip.get();
        handle.mSlot = SlotNumber(row, int(k));
        handle.mGeneration = gGeneration;
        return handle.mSlot;
      }
    }
  }
  // '/' cannot stand in an accepted text, so the key is unambiguous.
  const std::string key = n + "/" + v + "/" + s;
  if (mMisses.count(key)) return -1;
  if (row < 0) {
    for (int r = 0; r < kRows && row < 0; ++r)
      if (mRows[r].name.empty()) row = r;
    // A full table returns before any file is tried, so it is not recorded as a miss.
    if (row < 0) return -1;
  }
  cClip* clip = LoadClip(name, variant, suffix);
  if (!clip) {
    mMisses.insert(key);
    return -1;
  }
  Row& r = mRows[row];
  r.name = n;
  r.entries.push_back({v, s, std::unique_ptr<cClip>(clip)});
  // The pointer stays good when the row's vector grows, because only the unique_ptr moves and not
  // the clip.
  handle.mClip = clip;
  handle.mSlot = SlotNumber(row, int(r.entries.size() - 1));
  handle.mGeneration = gGeneration;
  return handle.mSlot;
}

cClip* cClipCache::LoadClip(const char* name, const char* variant, const char* suffix) {
  const std::string file = Text(name) + Text(variant) + Text(suffix);
  if (Text(name).empty() || !IsPlainText(Text(name)) || !IsPlainText(Text(variant)) || !IsPlainText(Text(suffix))) {
    GetLog().Warning(u"cClipCache::LoadClip - refused clip name \"%hs\"", Printable(file).c_str());
    return nullptr;
  }
  std::u16string path = mBaseFolder.empty() ? u"" : NormalizeDirectory(txt::Utf8ToUtf16(mBaseFolder));
  path += txt::Utf8ToUtf16(txt::ToLower(file)) + u".mrx";

  cStdFile f;
  if (!f.Open(path, false)) return nullptr;
  std::vector<uint8_t> bytes(f.GetSize());
  if (!bytes.empty() && !f.Read(bytes.data(), uint32_t(bytes.size()), 1, nullptr)) return nullptr;
  f.Close();
  cClip* clip = Zel::Parser::Parse(bytes.data(), uint32_t(bytes.size()), cClip::kSequences);
  // The second attempt starts afresh and stops at direction 8, which rescues a file damaged only
  // further on. The first attempt may have logged an error even when this one succeeds.
  if (!clip) clip = Zel::Parser::Parse(bytes.data(), uint32_t(bytes.size()), cClip::kSequences / 2);
  if (!clip) GetLog().Error(u"cClipCache::LoadClip - invalid clip file %s", path.c_str());
  return clip;
}

void cClipCache::ReleaseAll() {
  for (Row& r : mRows) {
    r.name.clear();
    r.entries.clear();
  }
  mMisses.clear();
  // 0 is skipped on wrap-around because it marks a handle that was never filled.
  if (++gGeneration == 0) gGeneration = 1;
}

cClipCache& GetClipCache() {
  static cClipCache cache;
  return cache;
}
