// Golden pictures for the tests: a 32-bit image kept as an 8-bit RGBA PNG holding its
// bytes unchanged (premultiplied layers stay premultiplied), so that equality of the
// decoded bytes is equality of the images.
#pragma once

#include <string>

#include "annotation/CImage.h"

bool WriteGoldenPng(const std::string& path, const CImage& image);
// image becomes a top-down 32-bit image of the file's pixels; false if it cannot be read.
bool ReadGoldenPng(const std::string& path, CImage& image);
