// Sprite sheets: a folder's descriptor.xml and its page textures; images are
// drawn by name. Also the counted texture reference the sheets hold.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gui/page_descriptor.h"

class iTexture;
class iFile;

// Counted shared reference to an engine texture. The last reference deletes
// the texture through its virtual destructor.
class TextureRef {
 public:
  TextureRef() = default;
  // A new block with count 1, also for a null texture.
  explicit TextureRef(iTexture* texture);
  TextureRef(const TextureRef& other);
  TextureRef(TextureRef&& other) noexcept : mBlock(other.mBlock) { other.mBlock = nullptr; }
  TextureRef& operator=(const TextureRef& other);
  TextureRef& operator=(TextureRef&& other) noexcept;
  ~TextureRef() { Release(); }

  // Drops this reference's use and leaves it empty; an empty one stays as it is.
  void Release();
  iTexture* Get() const { return mBlock ? mBlock->texture : nullptr; }
  bool IsEmpty() const { return mBlock == nullptr; }
  int32_t UseCount() const { return mBlock ? mBlock->count : 0; }

 private:
  struct Block {
    iTexture* texture;
    int32_t count;
  };
  Block* mBlock = nullptr;
};

// Orders names as _wcsicmp does (A-Z folded), so names differing only in case are one key.
struct NoCaseLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const;
};

// A name read from a data file that becomes part of a path: not empty, no
// folder separators, no "..", no control characters.
bool IsPlainFileName(std::u16string_view name);

// A picture file (found through the file manager) as an engine texture, made
// with the colour key off; the renderer's colour is white afterwards. Null when
// the file does not open or gives no texture; `opened`, when given, tells
// whether the file opened. The caller owns the texture.
iTexture* LoadPictureFile(std::u16string_view path, bool* opened = nullptr);
// The same for an entry of an archive (or the archive's loose folder).
iTexture* LoadPackedPictureFile(std::u16string_view archive, std::u16string_view entry, bool* opened = nullptr);

// A picture's bytes as an engine texture with the renderer's current colour
// key. A log line names `path` when the engine makes no texture, or an empty
// one, of them (a damaged file or one of no picture format the engine reads).
iTexture* PictureTexture(const uint8_t* data, size_t size, std::u16string_view path);

// Opens a file of a sheet folder: the folder's archive (folder + ".pkg") first,
// then the loose folder. Null when neither has it.
iFile* OpenSheetFile(std::u16string_view folder, std::u16string_view name);

class CPageManager {
 public:
  CPageManager() = default;
  ~CPageManager() { Clear(); }
  CPageManager(const CPageManager&) = delete;
  CPageManager& operator=(const CPageManager&) = delete;

  // Loads the sheet of a folder (no trailing slash, relative to the game's
  // folders), replacing what the sheet held. False, with the sheet empty, when
  // the descriptor cannot be read or is not valid.
  bool Load(std::u16string_view folder);
  // Draws the named image at (x, y); w = h = 0 draws every part at its size,
  // otherwise every part is cut to w x h. Tinted with a<<24|r<<16|g<<8|b.
  void Draw(const char16_t* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
            int32_t a);
  // Draws every part of the named image scaled into (x, y, w, h).
  void DrawStretched(const char16_t* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                     int32_t b, int32_t a);
  bool HasImage(const char16_t* name) const;
  // Size of the image's last part; writes nothing for an unknown name.
  void GetImageSize(const char16_t* name, int32_t& width, int32_t& height) const;
  // Releases the textures, empties the map and resets the descriptor.
  void Clear();

  const cPageDescriptor& GetDescriptor() const { return mDescriptor; }
  size_t GetPageTextureCount() const { return mPageTextures.size(); }
  const TextureRef& GetPageTexture(size_t page) const { return mPageTextures[page]; }

 private:
  // Index of the image, or -1.
  int32_t Find(const char16_t* name) const;

  std::map<std::u16string, int32_t, NoCaseLess> mImageMap;
  std::vector<TextureRef> mPageTextures;
  cPageDescriptor mDescriptor;
};
