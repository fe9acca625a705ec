// The debug utilities: the extent of a mark at the image's edges, the
// landmark and rectangle drawings built from marks with their colours, raw
// files read and written (a short read and an unfinished write count as
// failures), and the random numbers and image noise against their formulas
// with a seeded rand().
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "algocore/log_format.h"
#include "common/utils/DebugDrawing.h"
#include "common/utils/DebugUtilityTexts.h"
#include "common/utils/NoiseUtilities.h"
#include "common/utils/RawFiles.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_bytes.h"

namespace {

using vrel_test::MaskedLogCapture;
using vrel_test::TempFolder;
using Bytes = std::vector<uint8_t>;

// Nonzero and different from each colour byte the tests paint, so a channel written as 0 can be
// told from a channel left alone. A new test colour containing 9 would lose that distinction.
constexpr uint8_t kBackground = 9;

// A packed interleaved image as the drawing functions take it.
struct Canvas {
  // The parentheses pick the vector constructor that takes a count and a fill value: w * h * c
  // bytes, each kBackground.
  Canvas(int w, int h, int c) : width(w), height(h), channels(c), bytes(w * h * c, kBackground) {}
  uint8_t* data() { return bytes.data(); }
  // Copies out one pixel's bytes without a bounds check, so x and y must lie inside the image. In
  // a 3-wide, 6-channel canvas, pixel (1, 1) starts at (1 * 3 + 1) * 6 = 24 and ends before byte
  // 30.
  Bytes pixel(int x, int y) const {
    const auto at = bytes.begin() + (y * width + x) * channels;
    return Bytes(at, at + channels);
  }
  // The same image with the block [x0, x1) x [y0, y1), clipped to the image,
  // in `colour`.
  Canvas with(int x0, int x1, int y0, int y1, const Bytes& colour) const {
    // Painting goes into a copy, so calls can be chained to build up an expected image and a later
    // block covers an earlier one where they overlap.
    Canvas painted = *this;
    // A block whose end does not exceed its start leaves the loops without a step, which is how
    // the cases with four zeros expect an unchanged image.
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        // The length comes from the colour, not from the channel count. A colour longer than a
        // pixel would spill into the next pixel, and past the buffer at the last one; a shorter
        // one leaves the remaining channels as they were.
        std::memcpy(&painted.bytes[(y * width + x) * channels], colour.data(), colour.size());
      }
    }
    return painted;
  }
  int width, height, channels;
  Bytes bytes;
};

// ---------------------------------------------------------------------------
// Marks

TEST(DebugMarks, MarkCoversItsHalfOpenSquareClampedToTheImage) {
  struct Case {
    const char* name;
    int x, y, radius;
    int x0, x1, y0, y1;  // the block expected painted
  };
  // The expected blocks are the squares [x - radius, x + radius) and [y - radius, y + radius) cut
  // to the 6 x 5 image. Far corner: (5, 4) with radius 2 gives [3, 7) x [2, 6), cut to [3, 6) x
  // [2, 5). The point (6, 5) is itself outside, yet with radius 1 its square [5, 7) x [4, 6) still
  // reaches the last pixel.
  const Case cases[] = {
      {"at the origin", 0, 0, 3, 0, 3, 0, 3},
      {"at the far corner", 5, 4, 2, 3, 6, 2, 5},
      {"inside", 2, 3, 1, 1, 3, 2, 4},
      {"radius 0", 2, 2, 0, 0, 0, 0, 0},
      {"negative radius", 2, 2, -2, 0, 0, 0, 0},
      {"beyond the top left", -10, -10, 3, 0, 0, 0, 0},
      {"at the edge past the image", 6, 5, 1, 5, 6, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 5, 3);
    int colour[] = {10, 20, 300};  // channel 2 takes the low byte, 44
    draw_point(canvas.data(), 6, 5, 3, c.x, c.y, c.radius, colour);
    EXPECT_EQ(canvas.bytes, Canvas(6, 5, 3).with(c.x0, c.x1, c.y0, c.y1, {10, 20, 44}).bytes);
  }
}

// The three calls share one canvas, each lacking one thing, so the single comparison at the end
// covers them together. The call without an image has nothing to compare and only has to return.
TEST(DebugMarks, NothingIsDrawnWithoutChannelsImageOrColour) {
  Canvas canvas(4, 4, 3);
  int colour[] = {1, 2, 3};
  draw_point(canvas.data(), 4, 4, 0, 1, 1, 2, colour);
  draw_point(canvas.data(), 4, 4, 3, 1, 1, 2, nullptr);
  draw_point(nullptr, 4, 4, 3, 1, 1, 2, colour);
  EXPECT_EQ(canvas.bytes, Canvas(4, 4, 3).bytes);
}

// ---------------------------------------------------------------------------
// Landmarks

TEST(DebugLandmarks, FloatPointsArePairsTruncatedTowardZeroInTheTableColours) {
  // Four bytes per colour to match the four-channel canvas below, because Canvas::with copies the
  // whole entry.
  const Bytes kTable[] = {
      {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 0, 0}, {0, 255, 255, 0}};
  constexpr int kW = 16, kH = 2;
  // A mark of radius 1 at (x, y) covers [x - 1, x + 1) x [y - 1, y + 1).
  // Points 1 to 6 stand in a row two columns apart, each 0.9 past a column
  // (rounding would move it); point 0 at -0.5 truncates to 0 and marks pixel
  // (0, 0) (a floor would put its mark off the image).
  std::vector<float> points;
  for (int i = 0; i < 7; ++i) {
    points.push_back(i == 0 ? -0.5f : 2.0f * i + 0.9f);
    points.push_back(i == 0 ? -0.5f : 1.0f);
  }
  points.push_back(99.0f);  // an odd float out: never read as a point

  struct Case {
    int count;
    int pointsDrawn;
  };
  // The count is in floats, not points: 1 float makes no point, 7 make three with one left over,
  // and 15 make seven with the final 99 left over. Seven points are enough to run past the five
  // colours, so points 5 and 6 use entries 0 and 1.
  for (const Case c : {Case{1, 0}, Case{0, 0}, Case{7, 3}, Case{15, 7}}) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    Canvas canvas(kW, kH, 4);
    EXPECT_EQ(draw_landmark(canvas.data(), kW, kH, 4, points.data(), c.count, 1), 0);
    Canvas expected(kW, kH, 4);
    for (int i = 0; i < c.pointsDrawn; ++i) {
      // These are the truncated coordinates: 2 * i + 0.9 becomes 2 * i. With radius 1 the marks
      // touch but do not overlap, so each colour stays visible in the comparison.
      const int x = i == 0 ? 0 : 2 * i, y = i == 0 ? 0 : 1;
      // Points past the table take its colours again from the first.
      expected = expected.with(x - 1, x + 1, y - 1, y + 1, kTable[i % 5]);
    }
    EXPECT_EQ(canvas.bytes, expected.bytes);
  }
}

TEST(DebugLandmarks, FloatPointsOutsideTheIntRangeAreSkipped) {
  // Four points as x, y pairs. The first two fail on x (not a number, too large) and the third on
  // y, so one bad coordinate is enough to drop a point. A dropped point still uses up its place in
  // the colour table, which is why the survivor has the fourth colour.
  float points[] = {NAN, 1.0f, 3e9f, 1.0f, 1.0f, -3e9f, 2.0f, 1.0f};
  Canvas canvas(4, 2, 3);
  EXPECT_EQ(draw_landmark(canvas.data(), 4, 2, 3, points, 8, 1), 0);
  // Only the fourth point, in the fourth table colour (three channels of it).
  EXPECT_EQ(canvas.bytes, Canvas(4, 2, 3).with(1, 3, 0, 2, {255, 255, 0}).bytes);
}

TEST(DebugLandmarks, IntegerPointsTakeTheirBuiltInColours) {
  // Far enough apart that marks of radius 1 do not overlap: they cover [0, 1) x [0, 1), [2, 4) x
  // [0, 2) and [4, 6) x [1, 3) after clipping.
  int xs[] = {0, 3, 5};
  int ys[] = {0, 1, 2};
  bool flags[] = {true, false, true};
  struct Case {
    const char* name;
    int channels;
    bool withFlags;
    Bytes colours[3];
  };
  // Without flags the colour depends on the channel count: a first channel of 255 for three
  // channels, but 128 for four or one. With flags, true gives 255 in the first channel and false
  // gives 255 in the second, for three and four channels alike.
  const Bytes kFirst3 = {255, 0, 0}, kHalf4 = {128, 0, 0, 0}, kHalf1 = {128};
  const Case cases[] = {
      {"three channels", 3, false, {kFirst3, kFirst3, kFirst3}},
      {"four channels", 4, false, {kHalf4, kHalf4, kHalf4}},
      {"one channel", 1, false, {kHalf1, kHalf1, kHalf1}},
      {"flags, four channels", 4, true, {{255, 0, 0, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}}},
      {"flags, three channels", 3, true, {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 3, c.channels);
    const int result = c.withFlags
                           ? draw_landmark(canvas.data(), 6, 3, c.channels, xs, ys, flags, 3, 1)
                           : draw_landmark(canvas.data(), 6, 3, c.channels, xs, ys, 3, 1);
    EXPECT_EQ(result, 0);
    Canvas expected(6, 3, c.channels);
    for (int i = 0; i < 3; ++i) {
      expected = expected.with(xs[i] - 1, xs[i] + 1, ys[i] - 1, ys[i] + 1, c.colours[i]);
    }
    EXPECT_EQ(canvas.bytes, expected.bytes);
  }

  // A count of 0 draws nothing.
  Canvas canvas(6, 3, 3);
  EXPECT_EQ(draw_landmark(canvas.data(), 6, 3, 3, xs, ys, 0, 1), 0);
  EXPECT_EQ(draw_landmark(canvas.data(), 6, 3, 3, xs, ys, flags, 0, 1), 0);
  EXPECT_EQ(canvas.bytes, Canvas(6, 3, 3).bytes);
}

TEST(DebugLandmarks, BuiltInColoursLeaveChannelsPastTheFourthAsTheyAre) {
  int xs[] = {1};
  int ys[] = {1};
  Canvas canvas(3, 3, 6);
  draw_landmark(canvas.data(), 3, 3, 6, xs, ys, 1, 1);
  EXPECT_EQ(canvas.pixel(1, 1), (Bytes{128, 0, 0, 0, kBackground, kBackground}));
}

// ---------------------------------------------------------------------------
// Rectangles

// The rectangle as marks of draw_point at every pixel of its four bands.
Canvas rectFromPoints(int w, int h, int channels, const int rect[4], int radius, int half,
                      int* colour) {
  Canvas canvas(w, h, channels);
  // The band's pixels are clipped before they become mark centres, so a centre outside the image
  // paints nothing even where its mark would reach in. In the case hanging over the edges, the top
  // band covers rows -4 to -1; a mark of radius 2 centred on row -1 would touch row 0, but is not
  // drawn.
  const auto band = [&](int x0, int x1, int y0, int y1) {
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
        draw_point(canvas.data(), w, h, channels, x, y, radius, colour);
      }
    }
  };
  // The rectangle is read as left, top, right, bottom, and each side becomes a half-open band 2 *
  // half thick. For {4, 3, 15, 10} with half 1 and radius 1, the top band has centres [4, 15) x
  // [2, 4), whose marks fill [3, 15) x [1, 4). An empty rectangle has bands of zero length, so
  // nothing is expected.
  band(rect[0], rect[2], rect[1] - half, rect[1] + half);
  band(rect[0], rect[2], rect[3] - half, rect[3] + half);
  band(rect[0] - half, rect[0] + half, rect[1], rect[3]);
  band(rect[2] - half, rect[2] + half, rect[1], rect[3]);
  return canvas;
}

TEST(DebugRects, OutlineIsTheMarksOfItsFourBands) {
  struct Case {
    const char* name;
    int rect[4];
    int radius, half;
  };
  const Case cases[] = {
      {"inside", {4, 3, 15, 10}, 1, 1},
      {"wide bands, big marks", {5, 4, 14, 11}, 2, 3},
      {"hanging over the edges", {-3, -2, 12, 20}, 2, 2},
      {"empty rectangle", {8, 8, 8, 8}, 2, 1},
  };
  constexpr int kW = 20, kH = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int green3[] = {0, 255, 0}, half4[] = {128, 0, 0, 0}, caller[] = {1, 2, 3, 4};
    // A null given colour asks draw_rect for its built-in one, while reference is the colour the
    // expected picture must be painted with. The built-in colour differs between three and four
    // channels, so both are listed.
    struct Colouring {
      int channels;
      int* given;
      int* reference;
    };
    for (const Colouring k : {Colouring{3, nullptr, green3}, Colouring{4, nullptr, half4},
                              Colouring{4, caller, caller}}) {
      SCOPED_TRACE(testing::Message() << k.channels << " channels, "
                                      << (k.given ? "caller's colour" : "built-in colour"));
      Canvas canvas(kW, kH, k.channels);
      // A fresh copy for each call, so the expected picture is always built from the case's own
      // values.
      int rect[4] = {c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
      EXPECT_EQ(draw_rect(canvas.data(), kW, kH, k.channels, rect, 0, c.radius, c.half, k.given),
                0);
      EXPECT_EQ(canvas.bytes,
                rectFromPoints(kW, kH, k.channels, c.rect, c.radius, c.half, k.reference).bytes);
    }
  }
}

// Radius 0, half width 0 and a missing rectangle are tried in turn on the same canvas, with the
// other arguments fit for drawing.
TEST(DebugRects, HalfWidthOrRadiusZeroDrawsNothing) {
  int rect[4] = {2, 2, 8, 6};
  for (const int channels : {1, 3, 4}) {
    Canvas canvas(10, 8, channels);
    draw_rect(canvas.data(), 10, 8, channels, rect, 0, 0, 2, nullptr);
    draw_rect(canvas.data(), 10, 8, channels, rect, 0, 2, 0, nullptr);
    draw_rect(canvas.data(), 10, 8, channels, nullptr, 0, 2, 2, nullptr);
    EXPECT_EQ(canvas.bytes, Canvas(10, 8, channels).bytes) << channels << " channels";
  }
}

// ---------------------------------------------------------------------------
// Raw files

TEST(RawFiles, ReadGivesOneOnlyForAWholeRead) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const Bytes content = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::string path = folder.write("raw.bin", content);
  std::string missing = folder.file("missing.bin");

  struct Case {
    const char* name;
    // A pointer, so the checks below can recognise the missing file by comparing addresses.
    std::string* path;
    int count;  // bytes, or floats for the float overload
    bool floats;
    int expected;
  };
  const Case cases[] = {
      {"bytes, all of them", &path, 12, false, 1},
      {"bytes, fewer than the file holds", &path, 5, false, 1},
      {"bytes, none", &path, 0, false, 1},
      {"floats, all of them", &path, 3, true, 1},
      {"bytes, more than the file holds", &path, 13, false, 0},
      {"floats, more than the file holds", &path, 4, true, 0},
      {"negative count", &path, -1, false, 0},
      {"missing file", &missing, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskedLogCapture log(vrel_test::kLogMaskErrorsWarningsInfo);
    // The filler byte does not occur in the content, so a byte written past the data shows up. The
    // 64 bytes leave room beyond the largest request, 4 floats or 16 bytes.
    Bytes buffer(16 * sizeof(float), 0xEE);
    const int result =
        c.floats ? readFile(c.path->data(), reinterpret_cast<float*>(buffer.data()), c.count)
                 : readFile(c.path->data(), buffer.data(), c.count);
    EXPECT_EQ(result, c.expected);

    // What was there is read (a short read included); nothing past it.
    const size_t asked = c.count > 0 ? c.count * (c.floats ? sizeof(float) : 1) : 0;
    // Asking for 4 floats means 16 bytes, but the file has 12: the result is 0, yet those 12 bytes
    // are expected in the buffer. A negative count was already turned into 0 above, before it
    // could wrap to a huge size_t.
    const size_t present = c.path == &missing ? 0 : std::min(asked, content.size());
    Bytes expected(buffer.size(), 0xEE);
    std::copy(content.begin(), content.begin() + present, expected.begin());
    EXPECT_EQ(buffer, expected);

    if (c.path == &missing) {
      const std::string line =
          vrel_test::formatText(vrel::debugutil::kReadFileOpenFailedFormat, missing.c_str());
      EXPECT_EQ(log.count(line), 1u) << log.all();
    } else {
      // A failed read of an existing file logs one line naming it; a successful read, including
      // one of no bytes, logs none.
      EXPECT_EQ(log.count(path), c.expected == 0 ? 1u : 0u) << log.all();
    }
  }
}

TEST(RawFiles, SaveWritesTheWholeContentOverAnyOldOne) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  // The old file is longer than the new data, so bytes left over from it would be seen after the
  // save.
  std::string path = folder.write("dump.bin", Bytes(100, 0x77));
  Bytes data = {5, 4, 3, 2, 1};
  save_img2file(data.data(), 5, path.data());
  EXPECT_EQ(TempFolder::read(path), data);
  // A size of 0 with a valid pointer is a real save: it empties the file, unlike the negative size
  // tested further down.
  save_img2file(data.data(), 0, path.data());
  EXPECT_TRUE(TempFolder::exists(path));
  EXPECT_EQ(TempFolder::read(path), Bytes{});
}

TEST(RawFiles, SaveThatCannotFinishLeavesNoFileAndLogs) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  Bytes data(64 * 1024, 0x3C);

  struct Case {
    const char* name;
    std::string path;
    bool limitFileSize;  // a file size limit below the data cuts the write short
    const char* format;
  };
  const Case cases[] = {
      {"folder missing", folder.file("no/such/dump.bin"), false,
       vrel::debugutil::kSaveFileOpenFailedFormat},
      {"write cut short", folder.file("short.bin"), true,
       vrel::debugutil::kSaveFileWriteFailedFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskedLogCapture log(0x1);
    std::string path = c.path;
    if (c.limitFileSize) {
      // Beyond the limit the write fails with EFBIG instead of a signal.
      void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
      rlimit saved{};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
      // Just the soft limit is lowered. The hard limit keeps its value, so the process may raise
      // the soft one back afterwards.
      rlimit limited = saved;
      limited.rlim_cur = 1000;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
      save_img2file(data.data(), static_cast<int>(data.size()), path.data());
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
      // The signal's old handling returns after the limit is lifted; the other way round, a write
      // past 1000 bytes in between could end the process.
      std::signal(SIGXFSZ, previous);
    } else {
      save_img2file(data.data(), static_cast<int>(data.size()), path.data());
    }
    EXPECT_FALSE(TempFolder::exists(path));
    // The two messages take different arguments: the open failure names the path, the write
    // failure gives the size and then the path.
    const std::string line =
        c.format == vrel::debugutil::kSaveFileOpenFailedFormat
            ? vrel_test::formatText(vrel::debugutil::kSaveFileOpenFailedFormat, path.c_str())
            : vrel_test::formatText(vrel::debugutil::kSaveFileWriteFailedFormat,
                                    static_cast<int>(data.size()), path.c_str());
    EXPECT_EQ(log.count(line), 1u) << log.all();
  }
}

TEST(RawFiles, SaveOfDataItDoesNotHaveKeepsTheOldFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  std::string path = folder.write("dump.bin", Bytes{1, 2, 3});
  MaskedLogCapture log(0x1);
  Bytes data = {9};
  // Both bad requests, a null pointer with a size and a negative size, have to be turned down
  // before the file is opened for writing, since opening would already empty it. Each logs one
  // line with the path, hence the count of 2.
  save_img2file(nullptr, 4, path.data());
  save_img2file(data.data(), -1, path.data());
  EXPECT_EQ(TempFolder::read(path), (Bytes{1, 2, 3}));
  EXPECT_EQ(log.count(path), 2u) << log.all();
}

// ---------------------------------------------------------------------------
// Random numbers and noise

// The polar-method sample from the next draws of rand(), as the formula says.
double polarSample(double mean, double deviation) {
  double u, v, s;
  do {
    // With rand() running from 0 to 2^31 - 1, this maps a draw into [-1, 1): 2^30 gives 0. The
    // order of the two draws matters, because only v is scaled into the result.
    u = std::ldexp(static_cast<double>(std::rand()), -30) - 1.0;
    v = std::ldexp(static_cast<double>(std::rand()), -30) - 1.0;
    s = u * u + v * v;
  } while (s > 1.0 || s == 0.0);
  // The loop has ruled out s = 0, where the logarithm and the division would fail, and s above 1,
  // where the root's argument would be negative. For u = v = 0.5, s is 0.5, the root is about
  // 1.665 and the result is mean + 0.833 * deviation.
  return mean + deviation * v * std::sqrt(-2.0 * std::log(s) / s);
}

TEST(RandomNumbers, SamplesFollowTheirFormulasFromTheSameDraws) {
  struct Case {
    double a, b;  // low and high, or mean and deviation
  };
  const Case cases[] = {{0.0, 1.0}, {-5.0, 3.0}, {10.0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    std::srand(1234);
    std::vector<double> uniform, gauss;
    // The fifty uniform samples are drawn before the fifty Gaussian ones, and the replay below
    // must keep that order. A Gaussian sample uses two draws per attempt and may need several
    // attempts, so one extra or missing draw shifts what follows.
    for (int i = 0; i < 50; ++i) uniform.push_back(uniform_rand(c.a, c.b));
    for (int i = 0; i < 50; ++i) gauss.push_back(gauss_rand(c.a, c.b));

    std::srand(1234);
    for (int i = 0; i < 50; ++i) {
      // For -5 and 3, a draw of 2^30 gives -5 + 8 * 0.5 = -1. The pair 10 and 0.25 has its low
      // above its high; the formula still holds there, but the range check below is skipped.
      const double expected = c.a + (c.b - c.a) * std::ldexp(1.0, -31) * std::rand();
      EXPECT_EQ(uniform[i], expected) << i;
      if (c.b > c.a) {
        EXPECT_GE(uniform[i], c.a);
        EXPECT_LT(uniform[i], c.b);
      }
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(gauss[i], polarSample(c.a, c.b)) << i;
  }
}

TEST(ImageNoise, EachByteTakesItsOwnSampleTruncatedAndClamped) {
  struct Case {
    double mean, deviation;
  };
  // A deviation of 0 makes each sample equal the mean, which isolates the truncation: with 0.9 a
  // byte of 10 becomes 10.9 and stays 10, with -0.9 it becomes 9.1 and drops to 9, while a byte of
  // 0 gives -0.9 and stays 0. The means of 300 and -300 push the sums past the ends of the byte
  // range.
  const Case cases[] = {{0.0, 0.0},  {0.9, 0.0},   {-0.9, 0.0},
                        {0.0, 20.0}, {300.0, 1.0}, {-300.0, 1.0}};
  constexpr int kW = 5, kH = 3, kC = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mean " << c.mean << " deviation " << c.deviation);
    Bytes image = vrel_test::noise(kW * kH * kC, 21);
    const Bytes original = image;
    std::srand(99);
    add_noise(image.data(), kW, kH, kC, c.mean, c.deviation);

    // Reseeding replays the same draws, so the reference has to take one sample per byte in memory
    // order, channels included.
    std::srand(99);
    Bytes expected = original;
    for (uint8_t& byte : expected) {
      const double sum = byte + polarSample(c.mean, c.deviation);
      // The sum is limited as a double first, because converting a value outside the int range is
      // undefined. The limits lie one step outside the byte range and the next line finishes the
      // clamp: 310 becomes 256 and then 255, -290 becomes -1 and then 0.
      const int truncated = static_cast<int>(std::max(-1.0, std::min(sum, 256.0)));
      byte = static_cast<uint8_t>(std::max(0, std::min(truncated, 255)));
    }
    EXPECT_EQ(image, expected);
    if (c.mean == 0.0 && c.deviation == 0.0) {
      EXPECT_EQ(image, original);
    }
  }

  Bytes image = {1, 2, 3};
  // No channels, no width and no image in turn. A mean of 50 without deviation would visibly move
  // a byte, so an unwanted write could not pass unnoticed.
  add_noise(image.data(), 1, 1, 0, 50.0, 0.0);
  add_noise(image.data(), 0, 1, 3, 50.0, 0.0);
  add_noise(nullptr, 1, 1, 3, 50.0, 0.0);
  EXPECT_EQ(image, (Bytes{1, 2, 3}));
}

}  // namespace
