// Photograph files: PNG or JPEG in, PNG (or JPEG by the file name) out,
// decoded and encoded by stb_image. Each call returns a status code: 0, or
// SDK_IMAGE_READ_ERR / SDK_IMAGE_SAVE_ERR with the reason in *why.
#pragma once

#include <cstdint>
#include <string>

#include "RgbaPhotograph.h"

namespace vrel_restore {

// Any PNG or JPEG the decoder knows, as opaque-or-not RGBA.
int readPhotograph(const std::string& path, RgbaPhotograph* photograph, std::string* why);

// JPEG when the name ends in ".jpg" or ".jpeg" (any case), else PNG.
int writePhotograph(const std::string& path, const RgbaPhotograph& photograph, std::string* why);

// A one-byte-per-pixel plane (rows packed) as a grey PNG.
int writeGreyPng(const std::string& path, const uint8_t* plane, int width, int height,
                 std::string* why);

}  // namespace vrel_restore
