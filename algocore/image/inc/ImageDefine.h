// The image record exchanged with the host and used for every buffer the
// library describes: up to four planes of one buffer. The layout is a binary
// contract with the host (168-byte Image, 32-byte ImagePlane).
#pragma once

#include <cstddef>
#include <cstdint>

// Pixel-format code. It decides the plane layout: 2 and 3 give three planes,
// 5, 6, 9 and 10 two planes, every other code one plane. The host interface
// uses 8 (one plane, four 8-bit channels); 5 describes two-plane 4:2:0
// buffers.
typedef int32_t ImageFormatType;

// The most planes a record describes.
constexpr uint32_t kImageMaxPlanes = 4;

struct ImagePlane {
  uint32_t width;      // pixels or samples per row
  uint32_t height;     // rows
  uint32_t stride;     // bytes per row
  uint32_t scanline;   // rows allocated
  uint32_t planeSize;  // bytes of the plane
  int32_t reserved;    // carried along by copyToImage only
  unsigned char* data; // first byte of the plane
};

struct Image {
  uint32_t width;
  uint32_t height;
  uint32_t numPlane;    // valid planes, 0 to 4
  uint32_t pixelNum;    // width * height
  uint32_t bufferSize;  // bytes of all valid planes together
  int32_t bufferType;
  int32_t orientation;
  ImageFormatType format;
  ImagePlane plane[kImageMaxPlanes];  // only the first numPlane are meaningful
  uint8_t reserved[8];                // spare; never read or written
};

struct InputImage {
  Image* images;
  uint32_t imageNum;
};

static_assert(sizeof(ImagePlane) == 32, "ImagePlane is 32 bytes");
static_assert(offsetof(ImagePlane, width) == 0, "ImagePlane layout");
static_assert(offsetof(ImagePlane, height) == 4, "ImagePlane layout");
static_assert(offsetof(ImagePlane, stride) == 8, "ImagePlane layout");
static_assert(offsetof(ImagePlane, scanline) == 12, "ImagePlane layout");
static_assert(offsetof(ImagePlane, planeSize) == 16, "ImagePlane layout");
static_assert(offsetof(ImagePlane, reserved) == 20, "ImagePlane layout");
static_assert(offsetof(ImagePlane, data) == 24, "ImagePlane layout");

static_assert(sizeof(Image) == 168, "Image is 168 bytes");
static_assert(offsetof(Image, width) == 0, "Image layout");
static_assert(offsetof(Image, height) == 4, "Image layout");
static_assert(offsetof(Image, numPlane) == 8, "Image layout");
static_assert(offsetof(Image, pixelNum) == 12, "Image layout");
static_assert(offsetof(Image, bufferSize) == 16, "Image layout");
static_assert(offsetof(Image, bufferType) == 20, "Image layout");
static_assert(offsetof(Image, orientation) == 24, "Image layout");
static_assert(offsetof(Image, format) == 28, "Image layout");
static_assert(offsetof(Image, plane) == 32, "Image layout");
static_assert(offsetof(Image, reserved) == 160, "Image layout");

static_assert(sizeof(InputImage) == 16, "InputImage layout");
static_assert(offsetof(InputImage, imageNum) == 8, "InputImage layout");
