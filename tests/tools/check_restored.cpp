// Checks a restored photograph against its input:
//   check_restored INPUT OUTPUT FACES [DEBUG_FOLDER]
// The output has the input's size; inside the middle of every face box of
// the faces file it differs clearly from the input (the tool's restoration
// model raises the contrast); outside each face box grown to twice its size
// about its centre (the paste box, with its feathered border, lies within)
// every byte is the input's. With a debug folder, face 0's crop and patch
// are there, of one size, and differ as the face does; the crop holds, byte
// for byte, the input's pixels where the output shows the patch laid in.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FaceFile.h"
#include "PhotoFiles.h"

namespace {

using vrel_restore::Box;
using vrel_restore::Point;
using vrel_restore::RgbaPhotograph;

// Smallest mean difference per colour byte that counts as a visible change.
constexpr double kVisibleChange = 8.0;

bool read(const std::string& path, RgbaPhotograph* photograph) {
  std::string why;
  if (vrel_restore::readPhotograph(path, photograph, &why) == 0) return true;
  std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), why.c_str());
  return false;
}

bool contains(const Box& box, int x, int y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

Box scaledAboutCentre(const Box& box, int numerator, int denominator) {
  const int w = box.w * numerator / denominator;
  const int h = box.h * numerator / denominator;
  return Box{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

// Mean absolute difference of the colour bytes of `a` at `inA` and `b` at
// `inB` over a box of inA's size.
double meanChange(const RgbaPhotograph& a, const Box& inA, const RgbaPhotograph& b, int bx,
                  int by) {
  double sum = 0.0;
  for (int y = 0; y < inA.h; ++y) {
    for (int x = 0; x < inA.w; ++x) {
      const uint8_t* p = a.pixel(inA.x + x, inA.y + y);
      const uint8_t* q = b.pixel(bx + x, by + y);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
    }
  }
  return sum / (3.0 * inA.w * inA.h);
}

bool keptOutside(const RgbaPhotograph& input, const RgbaPhotograph& output,
                 const std::vector<Box>& reach) {
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      bool near = false;
      for (const Box& box : reach) near = near || contains(box, x, y);
      if (near) continue;
      for (int c = 0; c < 4; ++c) {
        if (input.pixel(x, y)[c] != output.pixel(x, y)[c]) {
          std::fprintf(stderr, "pixel (%d, %d) away from every face changed: byte %d %d -> %d\n", x,
                       y, c, input.pixel(x, y)[c], output.pixel(x, y)[c]);
          return false;
        }
      }
    }
  }
  return true;
}

// Whether the colour bytes of `inner` (a part of `patch`) are the output's
// at `at` plus inner's corner.
bool holdsPart(const RgbaPhotograph& output, Point at, const RgbaPhotograph& patch,
               const Box& inner) {
  for (int y = inner.y; y < inner.y + inner.h; ++y) {
    for (int x = inner.x; x < inner.x + inner.w; ++x) {
      const uint8_t* p = patch.pixel(x, y);
      const uint8_t* q = output.pixel(at.x + x, at.y + y);
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) return false;
    }
  }
  return true;
}

// Where the paste laid the patch into the output: the one place at which the
// output holds the middle of the patch (inside its feathered border) as it
// is. False when there is no such place or more than one.
bool placeOfPatch(const RgbaPhotograph& output, const RgbaPhotograph& patch, Point* place) {
  const Box middle = scaledAboutCentre(Box{0, 0, patch.width, patch.height}, 1, 2);
  int found = 0;
  for (int y = 0; y + patch.height <= output.height; ++y) {
    for (int x = 0; x + patch.width <= output.width; ++x) {
      if (!holdsPart(output, Point{x, y}, patch, middle)) continue;
      *place = Point{x, y};
      ++found;
    }
  }
  if (found == 1) return true;
  std::fprintf(stderr, "face 0: the output holds the middle of the patch at %d places\n", found);
  return false;
}

// The first pixel at which `crop` is not the input at `place`, as text; empty
// when every byte is.
std::string cropMismatch(const RgbaPhotograph& input, Point place, const RgbaPhotograph& crop) {
  for (int y = 0; y < crop.height; ++y) {
    for (int x = 0; x < crop.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const int want = input.pixel(place.x + x, place.y + y)[c];
        if (crop.pixel(x, y)[c] == want) continue;
        return "crop pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") byte " +
               std::to_string(c) + " is " + std::to_string(crop.pixel(x, y)[c]) +
               ", the input's " + std::to_string(want);
      }
    }
  }
  return "";
}

bool debugImagesFit(const std::string& folder, const RgbaPhotograph& input,
                    const RgbaPhotograph& output) {
  RgbaPhotograph crop;
  RgbaPhotograph patch;
  if (!read(folder + "/face-0-crop.png", &crop) || !read(folder + "/face-0-patch.png", &patch)) {
    return false;
  }
  if (crop.width != patch.width || crop.height != patch.height || crop.width < 1) {
    std::fprintf(stderr, "face 0: crop %d x %d and patch %d x %d\n", crop.width, crop.height,
                 patch.width, patch.height);
    return false;
  }
  const double change = meanChange(crop, Box{0, 0, crop.width, crop.height}, patch, 0, 0);
  if (change < kVisibleChange) {
    std::fprintf(stderr, "face 0: the patch differs from its crop by only %.2f\n", change);
    return false;
  }
  Point place;
  if (!placeOfPatch(output, patch, &place)) return false;
  const std::string mismatch = cropMismatch(input, place, crop);
  if (mismatch.empty()) {
    std::printf("face 0: patch laid in at (%d, %d), the input's pixels there in its crop\n",
                place.x, place.y);
    return true;
  }
  std::fprintf(stderr, "face 0: patch laid in at (%d, %d); %s\n", place.x, place.y,
               mismatch.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT FACES [DEBUG_FOLDER]\n", argv[0]);
    return 2;
  }
  RgbaPhotograph input;
  RgbaPhotograph output;
  std::vector<vrel_restore::FaceDescription> faces;
  std::string why;
  if (!read(argv[1], &input) || !read(argv[2], &output)) return 1;
  if (vrel_restore::readFaceFile(argv[3], &faces, &why) != 0 || faces.empty()) {
    std::fprintf(stderr, "no face in %s %s\n", argv[3], why.c_str());
    return 1;
  }
  if (input.width != output.width || input.height != output.height) {
    std::fprintf(stderr, "output %d x %d for an input of %d x %d\n", output.width, output.height,
                 input.width, input.height);
    return 1;
  }
  std::vector<Box> reach;
  for (size_t k = 0; k < faces.size(); ++k) {
    const Box middle = scaledAboutCentre(faces[k].box, 1, 2);
    const double change = meanChange(input, middle, output, middle.x, middle.y);
    std::printf("face %zu: mean change %.2f inside the face\n", k, change);
    if (change < kVisibleChange) {
      std::fprintf(stderr, "face %zu: the output differs from the input by only %.2f\n", k, change);
      return 1;
    }
    reach.push_back(scaledAboutCentre(faces[k].box, 2, 1));
  }
  if (!keptOutside(input, output, reach)) return 1;
  if (argc == 5 && !debugImagesFit(argv[4], input, output)) return 1;
  std::printf("restored photograph %s checked\n", argv[2]);
  return 0;
}
