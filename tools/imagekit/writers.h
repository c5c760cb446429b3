// Picture files the game reads: PNG, TGA (32-bit, top-down, run-length) and DDS, either
// uncompressed A8R8G8B8 or block-compressed DXT1 (opaque) and DXT5 (alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/imagekit/image.h"

namespace imagekit {

enum class FileFormat { Png, Tga, DdsArgb, DdsDxt1, DdsDxt5 };

// "png", "tga", "argb", "dxt1", "dxt5"; false for any other word.
bool ParseFileFormat(const std::string& word, FileFormat& out);
// The format a file name asks for by its extension: .png, .tga, .dds (A8R8G8B8).
bool FormatFromName(const std::string& name, FileFormat& out);

std::vector<uint8_t> EncodePng(const Image& image);
std::vector<uint8_t> EncodeTga(const Image& image);
std::vector<uint8_t> EncodeDds(const Image& image, FileFormat format);
std::vector<uint8_t> Encode(const Image& image, FileFormat format);

// Writes the bytes to the path (replacing it); false when that fails.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace imagekit
