// Reading the picture file given to tesselshot-ocr. The command is scripted by others, so
// whatever path it is handed must end in a picture or in a clear refusal: only a regular
// file of bounded size is read, and the picture's size is taken from its header and held to
// the edges text recognition accepts (20 to 4096 pixels, as in the overlay) before anything
// is decoded, so that a small file cannot claim gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "annotation/CImage.h"

// The largest picture file read, in bytes: a 4096 x 4096 picture even stored uncompressed
// (64 MiB of pixels) fits well within it.
inline constexpr std::size_t g_nOcrPictureMaxBytes = std::size_t(128) << 20;

// Reads the whole file. False, with the reason in strError, when it cannot be opened, is not
// a regular file (a directory, a FIFO, a device) or is larger than g_nOcrPictureMaxBytes.
bool ReadOcrPictureFile(const char* pszPath, std::vector<std::uint8_t>& bytes,
                        std::string& strError);

// Decodes a PNG file's bytes into image, a picture with transparency flattened on white as
// it would look on a white page. False, with the reason in strError, when the bytes are not
// a PNG file, or its header names a size outside 20..4096 in either direction (checked
// before decoding), or it cannot be decoded.
bool DecodeOcrPicture(std::span<const std::uint8_t> bytes, CImage& image, std::string& strError);
