#include "gui/page_manager.h"

#include <cstring>

#include "app/shell/engine_globals.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"

// ---- TextureRef ----------------------------------------------------------------

TextureRef::TextureRef(iTexture* texture) : mBlock(new Block{texture, 1}) {}

TextureRef::TextureRef(const TextureRef& other) : mBlock(other.mBlock) {
  if (mBlock) ++mBlock->count;
}

TextureRef& TextureRef::operator=(const TextureRef& other) {
  Block* block = other.mBlock;  // read first: other may be this very reference
  if (block) ++block->count;
  Release();
  mBlock = block;
  return *this;
}

TextureRef& TextureRef::operator=(TextureRef&& other) noexcept {
  if (this != &other) {
    Release();
    mBlock = other.mBlock;
    other.mBlock = nullptr;
  }
  return *this;
}

void TextureRef::Release() {
  if (!mBlock) return;
  if (--mBlock->count == 0) {
    delete mBlock->texture;
    delete mBlock;
  }
  mBlock = nullptr;
}

// ---- CPageManager --------------------------------------------------------------

bool NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
  return txt::CompareNoCase(a, b) < 0;
}

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name.find(u"..") != std::u16string_view::npos) return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

iFile* OpenSheetFile(std::u16string_view folder, std::u16string_view name) {
  std::u16string archive(folder);
  archive += u".pkg";
  cFileManager& files = GetFileManager();
  if (iFile* file = files.OpenPackedFile(archive, name)) return file;
  // An archive that lacks the file does not hide the loose folder.
  std::u16string loose(folder);
  loose += u"/";
  loose += name;
  return files.OpenFile(loose);
}

namespace {

// The descriptor text of a file: everything after its first 16-bit unit, up to
// the last complete unit. Read byte by byte, as the data need not be aligned.
std::u16string DescriptorText(iFile* file) {
  uint32_t size = file->GetSize();
  std::string bytes;
  const uint8_t* data = GetFileData(file);
  if (data) {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  } else {
    bytes.resize(size);
    uint32_t read = 0;
    file->Seek(0, kSeekBegin);
    if (!file->Read(bytes.data(), size, 1, &read)) return {};
  }
  size_t units = size / 2;
  std::u16string text;
  text.reserve(units ? units - 1 : 0);
  for (size_t i = 1; i < units; ++i) {
    text.push_back(char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
  }
  return text;
}

// A texture made from the whole content of a file; `path` names the file in
// the log when it gives none.
iTexture* TextureFromFile(iFile* file, std::u16string_view path) {
  uint32_t size = file->GetSize();
  const uint8_t* data = GetFileData(file);
  std::string bytes;
  if (!data) {
    bytes.assign(size, '\0');
    uint32_t read = 0;
    file->Seek(0, kSeekBegin);
    if (file->Read(bytes.data(), size, 1, &read)) data = reinterpret_cast<const uint8_t*>(bytes.data());
  }
  return PictureTexture(data, size, path);
}

}  // namespace

iTexture* PictureTexture(const uint8_t* data, size_t size, std::u16string_view path) {
  iTexture* texture = data ? gRenderer2D->LoadTextureFromMemory(data, unsigned(size), 0, D3DPOOL_MANAGED, false) : nullptr;
  // A header without its pixels gives an empty texture: no picture either.
  if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0) {
    const std::u16string name(path);
    GetLog().Error(u"Picture %s cannot be read: the file is damaged or not a DDS, PNG, TGA, BMP or JPEG picture",
                   name.c_str());
  }
  return texture;
}

namespace {

// The texture of a file the file manager opened (null: not found), which goes
// back to it; the colour key is off during the load.
iTexture* TextureFromOpenedFile(iFile* file, std::u16string_view path, bool* opened) {
  if (opened) *opened = file != nullptr;
  if (!file) return nullptr;
  gRenderer2D->SetColor(0);
  iTexture* texture = TextureFromFile(file, path);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  GetFileManager().CloseFile(file);
  return texture;
}

}  // namespace

iTexture* LoadPictureFile(std::u16string_view path, bool* opened) {
  return TextureFromOpenedFile(GetFileManager().OpenFile(path), path, opened);
}

iTexture* LoadPackedPictureFile(std::u16string_view archive, std::u16string_view entry, bool* opened) {
  return TextureFromOpenedFile(GetFileManager().OpenPackedFile(archive, entry), entry, opened);
}

bool CPageManager::Load(std::u16string_view folder) {
  // A sheet holds one folder: what an earlier Load left goes first, so pages
  // and names of two folders never mix.
  Clear();
  std::u16string path(folder);
  path += u"/descriptor.xml";
  iFile* file = OpenSheetFile(folder, u"descriptor.xml");
  if (!file) {
    GetLog().Error(u"CPageManager::Load - failed to open descriptor: %s", path.c_str());
    return false;
  }
  gRenderer2D->SetColor(0);
  // Less than the mark and one unit of text is no descriptor (and a length of
  // 0 would mean "read to the terminator" past the file's end).
  bool tooShort = file->GetSize() < 4;
  std::u16string text = tooShort ? std::u16string() : DescriptorText(file);
  GetFileManager().CloseFile(file);
  if (tooShort || text.empty() || !mDescriptor.Read(text.c_str(), int32_t(text.size()))) {
    GetLog().Error(u"CPageManager::Load - failed to open descriptor: %s", path.c_str());
    gRenderer2D->SetColor(0xFFFFFFFFu);
    return false;
  }

  char16_t name[260];
  for (int32_t i = 0; i < mDescriptor.GetPageCount(); ++i) {
    // A page name that would leave the sheet's folder is no page name.
    if (!mDescriptor.GetPageFileName(i, name, 260) || !IsPlainFileName(name)) {
      GetLog().Error(u"CPageManager::Load - error");
      mPageTextures.emplace_back();
      continue;
    }
    iFile* page = OpenSheetFile(folder, name);
    if (!page) {
      std::u16string pagePath = std::u16string(folder) + u"/" + name;
      GetLog().Error(u"CPageManager::Load - failed open file: %s", pagePath.c_str());
      mPageTextures.emplace_back();
      continue;
    }
    iTexture* texture = TextureFromFile(page, std::u16string(folder) + u"/" + name);
    mPageTextures.push_back(texture ? TextureRef(texture) : TextureRef());
    GetFileManager().CloseFile(page);
  }

  for (int32_t j = 0; j < mDescriptor.GetImageCount(); ++j) {
    const PageImage* image = mDescriptor.Image(j);
    if (!image->name.empty()) mImageMap[image->name] = j;
    if (!image->alias.empty()) mImageMap[image->alias] = j;
  }
  gRenderer2D->SetColor(0xFFFFFFFFu);
  return true;
}

int32_t CPageManager::Find(const char16_t* name) const {
  if (!name || !*name || mImageMap.empty()) return -1;
  auto it = mImageMap.find(std::u16string(name));
  return it == mImageMap.end() ? -1 : it->second;
}

bool CPageManager::HasImage(const char16_t* name) const { return Find(name) >= 0; }

void CPageManager::GetImageSize(const char16_t* name, int32_t& width, int32_t& height) const {
  int32_t index = Find(name);
  if (index < 0) return;
  const PageImage* image = mDescriptor.Image(index);
  if (!image || image->parts.empty()) return;
  width = image->parts.back().width;
  height = image->parts.back().height;
}

void CPageManager::Draw(const char16_t* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                        int32_t b, int32_t a) {
  int32_t index = Find(name);
  if (index < 0) return;
  const PageImage* image = mDescriptor.Image(index);
  gRenderer2D->SetColor((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
  bool natural = w == 0 && h == 0;
  for (const PagePart& part : image->parts) {
    if (part.page < 0 || size_t(part.page) >= mPageTextures.size()) continue;
    gRenderer2D->SetTexture(mPageTextures[size_t(part.page)].Get());
    gRenderer2D->DrawTextureRegion(part.x, part.y, x + part.offsetX, y + part.offsetY, natural ? part.width : w,
                                   natural ? part.height : h);
  }
}

void CPageManager::DrawStretched(const char16_t* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                 int32_t g, int32_t b, int32_t a) {
  int32_t index = Find(name);
  if (index < 0) return;
  const PageImage* image = mDescriptor.Image(index);
  gRenderer2D->SetColor((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
  RECT dest{x, y, x + w, y + h};
  for (const PagePart& part : image->parts) {
    if (part.page < 0 || size_t(part.page) >= mPageTextures.size()) continue;
    gRenderer2D->SetTexture(mPageTextures[size_t(part.page)].Get());
    RECT source{part.x, part.y, part.x + part.width, part.y + part.height};
    gRenderer2D->DrawTexture(&source, &dest, nullptr, 0.0f);
  }
}

void CPageManager::Clear() {
  mPageTextures.clear();
  mImageMap.clear();
  mDescriptor.Reset();
}
