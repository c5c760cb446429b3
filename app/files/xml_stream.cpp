/*
 * Keeps numbered output streams in one list and appends XML text to their files. Opening a stream
 * gives its index in gStreams; the write functions look that index up through Stream() and hand
 * finished text to XmlStream::Put, which passes it to the file. Begin and end calls must pair up,
 * since the names of open elements wait on a per-stream stack. A number is a plain list position,
 * so it must be looked up again by path once an earlier stream has been closed.
 */
#include "app/files/xml_stream.h"

#include <unistd.h>

#include <memory>
#include <vector>

#include "app/files/file.h"
#include "app/files/user_folder.h"
#include "platform/text/text.h"

namespace {

struct XmlStream {
  std::u16string mPath;
  std::shared_ptr<iFile> mFile;
  std::vector<std::u16string> mElements;  // open elements, innermost last

  bool Put(std::u16string_view text) {
    if (!mFile) return false;
    return mFile->WriteChars(text.data(), static_cast<uint32_t>(text.size()));
  }
  // The name leaves the stack before the tag is written, so the stack shrinks even when the write
  // fails. The destructor's loop depends on this to come to an end.
  bool End() {
    if (mElements.empty()) return false;
    std::u16string tag = u"</" + mElements.back() + u">\n";
    mElements.pop_back();
    return Put(tag);
  }
  // The body runs before the members are destroyed, so mFile is still there to take the end tags,
  // innermost first.
  ~XmlStream() {
    while (!mElements.empty()) End();
  }
};

// The stream list lives until the very end of the program (it is constant-
// initialised, so it is destroyed after every object built at run time); its
// destruction ends the open elements of each stream and closes the files.
struct StreamList {
  std::vector<std::unique_ptr<XmlStream>> mStreams;
  ~StreamList();
};
// A plain bool has no destructor, so it can still be read after gStreams is gone; calls from late
// destructors then get -1, null or false instead of touching the dead list.
constinit bool gStreamsAlive = true;
constinit StreamList gStreams;
StreamList::~StreamList() {
  while (!mStreams.empty()) mStreams.pop_back();
  gStreamsAlive = false;
}

XmlStream* Stream(int stream) {
  if (!gStreamsAlive || stream < 0 || static_cast<size_t>(stream) >= gStreams.mStreams.size())
    return nullptr;
  return gStreams.mStreams[static_cast<size_t>(stream)].get();
}

bool Put(int stream, std::u16string_view text) {
  XmlStream* s = Stream(stream);
  return s && s->Put(text);
}

}  // namespace

std::u16string XmlEscape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c; break;
    }
  }
  return out;
}

int XmlFindStream(std::u16string_view path) {
  if (!gStreamsAlive) return -1;
  for (size_t i = 0; i < gStreams.mStreams.size(); ++i)
    if (gStreams.mStreams[i]->mPath == path) return static_cast<int>(i);
  return -1;
}

std::u16string XmlStreamPath(int stream) {
  XmlStream* s = Stream(stream);
  return s ? s->mPath : std::u16string();
}

int XmlOpenStream(std::u16string_view fileName, std::u16string_view styleSheet) {
  if (!gStreamsAlive) return -1;
  const std::u16string& folder = UserFolder();
  // Without a user folder there is no place for the file.
  if (folder.empty()) return -1;
  std::u16string path = folder;
  if (path.back() != u'/') path += u'/';
  path += txt::ToLower(fileName);

  // A file that is already open keeps its stream; this has to come before the unlink, which would
  // remove the name of a file still being written.
  const int found = XmlFindStream(path);
  if (found >= 0) return found;

  ::unlink(NativePath(path).c_str());
  auto file = std::make_shared<cStdFile>();
  if (!file->Open(path, true)) return -1;

  auto stream = std::make_unique<XmlStream>();
  stream->mPath = path;
  stream->mFile = file;
  std::u16string head = u"\xFEFF";
  if (!styleSheet.empty()) {
    head += u"<?xml-stylesheet type=\"text/xsl\" href=\"";
    head += styleSheet;
    head += u"\" ?>\n";
  }
  head += u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n";
  stream->Put(head);
  gStreams.mStreams.push_back(std::move(stream));
  return static_cast<int>(gStreams.mStreams.size() - 1);
}

bool XmlBeginElement(int stream, std::u16string_view name) {
  XmlStream* s = Stream(stream);
  if (!s) return false;
  std::u16string tag = u"<";
  tag += name;
  tag += u">";
  // The name is stacked only after its tag was written, so a failed begin needs no matching end.
  if (!s->Put(tag)) return false;
  s->mElements.emplace_back(name);
  return true;
}

bool XmlWriteText(int stream, std::u16string_view text) { return Put(stream, XmlEscape(text)); }

bool XmlEndElement(int stream) {
  XmlStream* s = Stream(stream);
  return s && s->End();
}

bool XmlWriteElement(int stream, std::u16string_view name, std::u16string_view text) {
  std::u16string element;
  // The fixed markup takes 6 units, 1 + 1 + 2 + 2, so 8 leaves two spare; escaped characters may
  // still make the string grow.
  element.reserve(text.size() + 2 * name.size() + 8);
  element += u"<";
  element += name;
  element += u">";
  element += XmlEscape(text);
  element += u"</";
  element += name;
  element += u">\n";
  return Put(stream, element);
}

bool XmlWriteInt(int stream, int value) { return Put(stream, txt::IntToW(value)); }

bool XmlWriteBool(int stream, bool value) { return Put(stream, value ? u"true" : u"false"); }

bool XmlWriteHex(int stream, uint32_t value) { return Put(stream, txt::FormatW(u"0x%x", value)); }

bool XmlWriteHexByte(int stream, uint8_t value) {
  return Put(stream, txt::FormatW(u"0x%x", static_cast<unsigned>(value)));
}

bool XmlWriteChar(int stream, char16_t c) { return Put(stream, std::u16string_view(&c, 1)); }

bool XmlWritePointer(int stream, const void* pointer) {
  return Put(stream, txt::FormatW(u"0x%08llX",
                                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer))));
}

bool XmlWriteFloat(int stream, float value) {
  return Put(stream, txt::FormatW(u"%.8g", static_cast<double>(value)));
}

bool XmlWriteDouble(int stream, double value) { return Put(stream, txt::FormatW(u"%e", value)); }

void XmlCloseStream(int stream) {
  if (!Stream(stream)) return;
  // Erasing destroys the XmlStream, whose destructor writes the pending end tags.
  gStreams.mStreams.erase(gStreams.mStreams.begin() + stream);
}
