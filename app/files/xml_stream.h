// A small XML writer over numbered output streams. Each stream is a UTF-16LE
// file in the user folder with a stack of open elements; the streams still open
// at program exit have their elements ended and are closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens (or finds) the stream of a file in the user folder. The file name is
// lower-cased; an existing file is replaced. Writes the byte-order mark, the
// stylesheet line (when `styleSheet` is not empty) and the XML declaration.
// Returns the stream number, or -1 when the file cannot be created.
int XmlOpenStream(std::u16string_view fileName, std::u16string_view styleSheet);
// Number of the first open stream with exactly this full path, or -1.
int XmlFindStream(std::u16string_view path);
// Full path of an open stream; empty for an invalid number.
std::u16string XmlStreamPath(int stream);

bool XmlBeginElement(int stream, std::u16string_view name);
// Writes text content; '&', '<' and '>' are escaped so the file stays well-formed.
bool XmlWriteText(int stream, std::u16string_view text);
// Ends the innermost open element; false when none is open.
bool XmlEndElement(int stream);
// Writes a whole element (begin tag, escaped text, end tag, line break) with a
// single write, so an entry either reaches the file whole or not at all.
bool XmlWriteElement(int stream, std::u16string_view name, std::u16string_view text);

bool XmlWriteInt(int stream, int value);
bool XmlWriteBool(int stream, bool value);
bool XmlWriteHex(int stream, uint32_t value);
bool XmlWriteHexByte(int stream, uint8_t value);
bool XmlWriteChar(int stream, char16_t c);
bool XmlWritePointer(int stream, const void* pointer);
bool XmlWriteFloat(int stream, float value);
bool XmlWriteDouble(int stream, double value);

// Ends every open element of the stream and closes it; later streams' numbers
// drop by one.
void XmlCloseStream(int stream);

// The text with '&', '<' and '>' replaced by their entities.
std::u16string XmlEscape(std::u16string_view text);
