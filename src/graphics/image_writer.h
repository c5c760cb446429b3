// Image file encoders of the screenshots: BMP, GIF, TIFF, PNG and JPEG
// (quality 100), each writing 24-bit colour from A8R8G8B8 words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillonu {

// "image/bmp", "image/gif", "image/tiff", "image/png" or "image/jpeg" for a
// path: the text after its last '.', lower-cased ("jpg" -> jpeg, "tif" ->
// tiff); a path without a dot is a BMP file.
std::string MimeTypeForPath(const std::u16string& path);
// MIME type of an image type code 1-5; empty for other codes.
std::string MimeTypeForCode(int code);
bool HasEncoder(const std::string& mime);

// Writes width x height pixels (rows top first) to path; false on failure
// (the caller removes what was written).
bool WriteImage(const std::string& path, const std::string& mime, int width, int height,
                const std::vector<uint32_t>& argb);

}  // namespace quillonu
