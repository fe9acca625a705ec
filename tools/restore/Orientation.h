// How a photograph stored turned by its orientation (0, 90, 180 or 270: the
// clockwise turn that makes its faces stand upright) relates to its upright
// picture. A stored point (x, y) of a W x H photograph lies upright at (x, y)
// for 0, (H - 1 - y, x) for 90, (W - 1 - x, H - 1 - y) for 180 and
// (y, W - 1 - x) for 270.
#pragma once

namespace vrel_restore {

struct Point {
  int x = 0;
  int y = 0;
};

inline bool isQuarterTurn(int orientation) { return orientation == 90 || orientation == 270; }

inline bool isKnownOrientation(int orientation) {
  return orientation == 0 || orientation == 90 || orientation == 180 || orientation == 270;
}

// Width and height of the upright picture of a width x height photograph.
inline Point uprightSize(int orientation, int width, int height) {
  return isQuarterTurn(orientation) ? Point{height, width} : Point{width, height};
}

inline Point uprightFromStored(Point p, int orientation, int width, int height) {
  switch (orientation) {
    case 90:
      return {height - 1 - p.y, p.x};
    case 180:
      return {width - 1 - p.x, height - 1 - p.y};
    case 270:
      return {p.y, width - 1 - p.x};
    default:
      return p;
  }
}

inline Point storedFromUpright(Point u, int orientation, int width, int height) {
  switch (orientation) {
    case 90:
      return {u.y, height - 1 - u.x};
    case 180:
      return {width - 1 - u.x, height - 1 - u.y};
    case 270:
      return {width - 1 - u.y, u.x};
    default:
      return u;
  }
}

// A box given by two opposite corners, as (x, y, w, h) covering both.
struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

inline Box boxAround(Point a, Point b) {
  const int left = a.x < b.x ? a.x : b.x;
  const int top = a.y < b.y ? a.y : b.y;
  const int right = a.x < b.x ? b.x : a.x;
  const int bottom = a.y < b.y ? b.y : a.y;
  return Box{left, top, right - left + 1, bottom - top + 1};
}

// The box covering the same pixels in the other frame; `toUpright` picks the
// direction. width and height are the stored photograph's.
inline Box turnedBox(const Box& box, int orientation, int width, int height, bool toUpright) {
  const Point first{box.x, box.y};
  const Point last{box.x + box.w - 1, box.y + box.h - 1};
  if (toUpright) {
    return boxAround(uprightFromStored(first, orientation, width, height),
                     uprightFromStored(last, orientation, width, height));
  }
  return boxAround(storedFromUpright(first, orientation, width, height),
                   storedFromUpright(last, orientation, width, height));
}

}  // namespace vrel_restore
