// Plane layout by format code.
#include "ImagePlaneLayout.h"

namespace tesk {
namespace image_layout {
namespace {

constexpr int64_t kMaxField = UINT32_MAX;

// Halvings are unsigned shifts, so odd values round down.
constexpr int64_t half(int64_t value) { return value >> 1; }

// Negative values fail as well, so a caller passing signed sizes needs no separate sign test. Zero
// passes.
bool fitsField(int64_t value) { return value >= 0 && value <= kMaxField; }

// One plane; false when a field does not fit 32 bits.
bool makePlane(int64_t w, int64_t h, int64_t stride, int64_t scanline, PlaneShape& plane) {
  // The product is formed in 64 bits and tested before any narrowing: stride 65536 with scanline
  // 65536 gives 4294967296, one above the limit, and is refused. On failure plane keeps its
  // previous contents.
  const int64_t size = stride * scanline;
  if (!fitsField(w) || !fitsField(h) || !fitsField(stride) || !fitsField(scanline) ||
      !fitsField(size)) {
    return false;
  }
  plane = {static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(stride),
           static_cast<uint32_t>(scanline), static_cast<uint32_t>(size)};
  return true;
}

// Three planes: plane 0 is packed (the width as its stride, the height as its
// scanline); the two quarter-size planes derive from the given stride and
// scanline.
bool layThreePlanes(int64_t w, int64_t h, int64_t stride, int64_t scanline, Layout& layout) {
  // For 640x480 with stride 704 and scanline 512, plane 0 takes 640 * 480 = 307200 bytes and each
  // smaller plane 352 * 256 = 90112.
  return makePlane(w, h, w, h, layout.plane[0]) &&
         makePlane(half(w), half(h), half(stride), half(scanline), layout.plane[1]) &&
         makePlane(half(w), half(h), half(stride), half(scanline), layout.plane[2]);
}

// Two planes: full-size plane 0, then an interleaved plane half as high.
bool layTwoPlanes(int64_t w, int64_t h, int64_t stride, int64_t scanline, Layout& layout) {
  // Plane 1 keeps the full width and stride because its two components alternate within a row. At
  // 640x480 with matching stride and scanline, the planes take 307200 and 153600 bytes.
  return makePlane(w, h, stride, scanline, layout.plane[0]) &&
         makePlane(w, half(h), stride, half(scanline), layout.plane[1]);
}

}  // namespace

uint32_t planeCountOf(ImageFormatType format) {
  switch (format) {
    case 2:
    case 3:
      return 3;
    case 5:
    case 6:
    case 9:
    case 10:
      return 2;
    // Codes not listed above, unknown ones included, are laid out as a single plane rather than
    // rejected.
    default:
      return 1;
  }
}

bool computeLayout(int64_t w, int64_t h, int64_t stride, int64_t scanline, ImageFormatType format,
                   Layout& layout) {
  // Clearing first leaves unused planes at zero. After a failure numPlane and some planes may
  // already be filled, so the result is usable only when true is returned.
  layout = Layout{};
  layout.numPlane = planeCountOf(format);
  bool laid = false;
  if (layout.numPlane == 3) {
    laid = layThreePlanes(w, h, stride, scanline, layout);
  } else if (layout.numPlane == 2) {
    laid = layTwoPlanes(w, h, stride, scanline, layout);
  } else {
    laid = makePlane(w, h, stride, scanline, layout.plane[0]);
  }
  if (!laid) return false;

  int64_t bufferSize = 0;
  // Planes that fit one by one can still exceed the limit together: two-plane sizes of 3276800000
  // and 1638400000 sum to 4915200000, which the test below refuses.
  for (uint32_t i = 0; i < layout.numPlane; ++i) bufferSize += layout.plane[i].planeSize;
  const int64_t pixelNum = w * h;
  if (!fitsField(bufferSize) || !fitsField(pixelNum)) return false;
  layout.bufferSize = static_cast<uint32_t>(bufferSize);
  layout.pixelNum = static_cast<uint32_t>(pixelNum);
  return true;
}

// Plane data pointers are left untouched, and planes at or beyond numPlane keep their old values.
void applyLayout(const Layout& layout, uint32_t w, uint32_t h, ImageFormatType format,
                 Image& image) {
  image.format = format;
  image.width = w;
  image.height = h;
  image.pixelNum = layout.pixelNum;
  image.bufferType = 3;
  image.orientation = 0;
  image.numPlane = layout.numPlane;
  for (uint32_t i = 0; i < layout.numPlane; ++i) {
    ImagePlane& plane = image.plane[i];
    plane.width = layout.plane[i].width;
    plane.height = layout.plane[i].height;
    plane.stride = layout.plane[i].stride;
    plane.scanline = layout.plane[i].scanline;
    plane.planeSize = layout.plane[i].planeSize;
  }
  image.bufferSize = layout.bufferSize;
}

// Relies on numPlane and the plane sizes already being in image, so applyLayout has to run first.
// The buffer must hold the sum of those sizes.
void pointPlanesInto(Image& image, void* buffer) {
  unsigned char* next = static_cast<unsigned char*>(buffer);
  // The count comes from the record, so it is capped to keep the loop inside the plane array.
  const uint32_t planes = image.numPlane < kImageMaxPlanes ? image.numPlane : kImageMaxPlanes;
  for (uint32_t i = 0; i < planes; ++i) {
    image.plane[i].data = next;
    next += image.plane[i].planeSize;
  }
}

}  // namespace image_layout
}  // namespace tesk
