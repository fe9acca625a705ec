// Writes the restore tool's test files into the folder named on the command
// line (made when missing): a small photograph with one face, stored at orientation 0 and 90
// ("face-0.png", "face-90.png") with its faces files ("face-0.txt",
// "face-90.txt", stored coordinates); a photograph without a face
// ("blank.png"); and files the tool must refuse: a PNG cut short
// ("cut.png"), a text file named like a photograph ("notes.png"), faces files
// listing no face ("none.txt"), a malformed line ("malformed.txt"), a face
// with an eye on the photograph's edge ("edge.txt") and a face too large to
// be chosen ("large.txt"); and one listing the face and a second one in the
// top-left corner ("two.txt").
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FaceFile.h"
#include "Orientation.h"
#include "PhotoFiles.h"

namespace {

using vrel_restore::Box;
using vrel_restore::FaceDescription;
using vrel_restore::Point;
using vrel_restore::RgbaPhotograph;

constexpr int kWidth = 400;  // upright
constexpr int kHeight = 300;
constexpr int kCutBytes = 300;

// The face at (200, 150), upright: box 70 x 80, eye-to-mouth height 30.
FaceDescription uprightFace(int scale = 1) {
  const auto at = [scale](int dx, int dy) { return Point{200 + scale * dx, 150 + scale * dy}; };
  FaceDescription face;
  const Point corner = at(-35, -40);
  face.box = Box{corner.x, corner.y, 70 * scale, 80 * scale};
  face.eyes[0] = at(-15, -10);
  face.eyes[1] = at(15, -10);
  face.nose = at(0, 5);
  face.mouth[0] = at(-13, 20);
  face.mouth[1] = at(13, 20);
  return face;
}

FaceDescription shifted(FaceDescription face, int dx, int dy) {
  face.box.x += dx;
  face.box.y += dy;
  for (Point* p : {&face.eyes[0], &face.eyes[1], &face.nose, &face.mouth[0], &face.mouth[1]}) {
    *p = Point{p->x + dx, p->y + dy};
  }
  return face;
}

bool insideEllipse(int x, int y, const Box& box) {
  const double rx = 0.5 * box.w;
  const double ry = 0.5 * box.h;
  const double dx = (x - (box.x + rx)) / rx;
  const double dy = (y - (box.y + ry)) / ry;
  return dx * dx + dy * dy <= 1.0;
}

bool nearPoint(int x, int y, Point p, int radius) {
  return (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) <= radius * radius;
}

// Background gradient with a fine check, a skin-coloured oval over the face
// box, dark eyes and mouth corners.
void paintUpright(int x, int y, const FaceDescription& face, uint8_t* rgba) {
  const int check = ((x / 3 + y / 3) % 2) * 12;
  uint8_t r = static_cast<uint8_t>(40 + x / 4 + check);
  uint8_t g = static_cast<uint8_t>(70 + y / 4 + check);
  uint8_t b = static_cast<uint8_t>(150 - check);
  if (insideEllipse(x, y, face.box)) {
    r = static_cast<uint8_t>(200 - check);
    g = static_cast<uint8_t>(160 - check);
    b = static_cast<uint8_t>(130 - check);
  }
  for (const Point& p : {face.eyes[0], face.eyes[1], face.mouth[0], face.mouth[1]}) {
    if (nearPoint(x, y, p, 3)) r = g = b = 40;
  }
  rgba[0] = r;
  rgba[1] = g;
  rgba[2] = b;
  rgba[3] = 255;
}

// The upright picture stored turned by `orientation`.
RgbaPhotograph storedPhotograph(int orientation, const FaceDescription& face) {
  const Point size = vrel_restore::uprightSize(orientation, kWidth, kHeight);
  RgbaPhotograph photograph = vrel_restore::blankPhotograph(size.x, size.y);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const Point u = vrel_restore::uprightFromStored(Point{x, y}, orientation, size.x, size.y);
      paintUpright(u.x, u.y, face, photograph.pixel(x, y));
    }
  }
  return photograph;
}

FaceDescription storedFace(const FaceDescription& upright, int orientation) {
  const Point size = vrel_restore::uprightSize(orientation, kWidth, kHeight);
  return vrel_restore::storedFromUprightFace(upright, orientation, size.x, size.y);
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

bool writePhotograph(const std::string& path, const RgbaPhotograph& photograph) {
  std::string why;
  if (vrel_restore::writePhotograph(path, photograph, &why) == 0) return true;
  std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The first bytes of a file written again under another name.
bool writeCutCopy(const std::string& from, const std::string& to) {
  std::ifstream source(from, std::ios::binary);
  std::vector<char> bytes(kCutBytes);
  source.read(bytes.data(), kCutBytes);
  return writeText(to, std::string(bytes.data(), static_cast<size_t>(source.gcount())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror(folder.c_str());
    return 1;
  }
  const FaceDescription face = uprightFace();
  bool ok = true;
  for (int orientation : {0, 90}) {
    const std::string name = folder + "/face-" + std::to_string(orientation);
    ok = ok && writePhotograph(name + ".png", storedPhotograph(orientation, face)) &&
         writeText(name + ".txt",
                   "# one face\n" + vrel_restore::faceLine(storedFace(face, orientation)) + "\n");
  }
  FaceDescription edge = face;
  edge.eyes[1].x = kWidth;
  FaceDescription noFace = face;
  noFace.box = Box{-100, -100, 1, 1};
  ok = ok && writePhotograph(folder + "/blank.png", storedPhotograph(0, noFace)) &&
       writeCutCopy(folder + "/face-0.png", folder + "/cut.png") &&
       writeText(folder + "/notes.png", "a text file, not a photograph\n") &&
       writeText(folder + "/none.txt", "# no face here\n\n") &&
       writeText(folder + "/malformed.txt",
                 vrel_restore::faceLine(face) + "\nface 1 2 3 4 five\n") &&
       writeText(folder + "/edge.txt", vrel_restore::faceLine(edge) + "\n") &&
       writeText(folder + "/large.txt", vrel_restore::faceLine(uprightFace(3)) + "\n") &&
       writeText(folder + "/two.txt", vrel_restore::faceLine(face) + "\n" +
                                          vrel_restore::faceLine(shifted(face, -150, -100)) + "\n");
  return ok ? 0 : 1;
}
