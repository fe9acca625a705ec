// Rolled faces restored end to end through the exported entries: init,
// process, paste, release-memory, uninit, on a stand-in restoration network
// whose output is a fixed affine change of what it sees. A rolled face is
// aligned to the five-point template, restored there, mapped back into its
// crop and pasted where it came from, at every orientation of the stored
// photograph. Memory tracing is on, and each test ends with the final leak
// check of its uninit.
//
// The photograph is a smooth pattern, so that resampling on the way to the
// template and back keeps its values to within a few levels while a face put
// back a few pixels off its place would not: well inside the face the output
// is the network's change of the input pixel at the same place, and outside
// the face's crop box the photograph is untouched. A small disc of its own
// colour on each of the five points shows where the network saw them: on
// the template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "FaceSamples.h"
#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "common/utils/BoxAdjustment.h"
#include "qel/core/dispatch_control.h"
#include "features/strategy/FaceRoiWarpTexts.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;

constexpr int kPhotoW = 600;
constexpr int kPhotoH = 500;
constexpr int kStride = 4 * kPhotoW;
constexpr double kPi = 3.14159265358979323846;
constexpr int kModelSide = 1024;
constexpr size_t kModelBytes = static_cast<size_t>(kModelSide) * kModelSide * 3;
using Bytes = std::vector<uint8_t>;

// The network's change: round(0.5 x + 120), which moves every value the
// pattern holds (58 to 198) by 21 levels or more.
constexpr double kGain = 0.5;
constexpr double kOffset = 120.0;
const std::string kChangeBody = "input 0 3145728\noutput 0 3145728 affine 0 0.5 120\n";
// How far a restored pixel may lie from the change of its input pixel after
// two resamplings each way and the pre-blur.
constexpr int kTolerance = 4;

uint8_t patternByte(double phase) {
  return static_cast<uint8_t>(std::lround(128.0 + 70.0 * std::sin(phase)));
}

// Stored pixel (x, y): three waves of 64, 80 and 90 pixels across, down and
// along the diagonal, opaque.
void paintPattern(Photograph& photo) {
  for (int y = 0; y < kPhotoH; ++y) {
    for (int x = 0; x < kPhotoW; ++x) {
      uint8_t* p = &photo.bytes()[static_cast<size_t>(y) * kStride + 4 * x];
      p[0] = patternByte(2 * kPi * x / 64.0);
      p[1] = patternByte(2 * kPi * y / 80.0);
      p[2] = patternByte(2 * kPi * (x + y) / 90.0);
      p[3] = 255;
    }
  }
}

// The discs on the five points, and how far from a point the resampled
// disc edge may reach.
constexpr int kDiscRadius = 5;
constexpr int kDiscReach = kDiscRadius + 4;
constexpr uint8_t kDiscColours[5][3] = {
    {250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}, {10, 250, 250}};

// The five-point template in the network input: its place on the canvas
// less the standard box's corner (257, 212).
constexpr int kTemplateInInput[5][2] = {{384, 523}, {636, 524}, {512, 672}, {401, 786}, {625, 786}};

int squaredDistance(int x, int y, const int32_t* point) {
  return (x - point[0]) * (x - point[0]) + (y - point[1]) * (y - point[1]);
}

void paintDiscs(Photograph& photo, const sFaceVRELGalleryInFace& face) {
  for (int k = 0; k < 5; ++k) {
    const int32_t* point = &face.landmarks[2 * k];
    for (int y = point[1] - kDiscRadius; y <= point[1] + kDiscRadius; ++y) {
      for (int x = point[0] - kDiscRadius; x <= point[0] + kDiscRadius; ++x) {
        if (squaredDistance(x, y, point) > kDiscRadius * kDiscRadius) continue;
        uint8_t* p = &photo.bytes()[static_cast<size_t>(y) * kStride + 4 * x];
        std::copy(kDiscColours[k], kDiscColours[k] + 3, p);
      }
    }
  }
}

bool nearDisc(const sFaceVRELGalleryInFace& face, int x, int y) {
  for (int k = 0; k < 5; ++k) {
    if (squaredDistance(x, y, &face.landmarks[2 * k]) <= kDiscReach * kDiscReach) return true;
  }
  return false;
}

// The first template point of the network input whose pixel is not its
// point's disc colour, described; empty when all five are.
std::string templateMismatch(const Bytes& input) {
  for (int k = 0; k < 5; ++k) {
    const int x = kTemplateInInput[k][0];
    const int y = kTemplateInInput[k][1];
    const uint8_t* p = &input[3 * (static_cast<size_t>(y) * kModelSide + x)];
    for (int c = 0; c < 3; ++c) {
      if (std::abs(p[c] - kDiscColours[k][c]) > kTolerance) {
        return formatText("point %d at (%d, %d): (%d, %d, %d)", k, x, y, p[0], p[1], p[2]);
      }
    }
  }
  return "";
}

uint8_t changed(uint8_t in) {
  return static_cast<uint8_t>(std::clamp(std::lround(kGain * in + kOffset), 0L, 255L));
}

// The upright place of a face near the top-left corner.
constexpr int kCornerX = 150;
constexpr int kCornerY = 140;

struct RollCase {
  float roll;
  int orientation;
  // Box adjustment sizes the boxes by the eyes-to-mouth height upright,
  // which a face turned by 90 degrees does not have: it gets the smallest
  // boxes (2 x 2 pixels), with nothing inside them to look at.
  bool boxed;
  // The face near the upright photograph's top-left corner instead of its
  // middle: its crop box is cut short by the photograph's top edge, and the
  // paste box no longer lies in the middle of it.
  bool nearCorner = false;
  // The output scale: the output photograph's size over the input's.
  float scale = 1.0f;
};

std::string caseName(const ::testing::TestParamInfo<RollCase>& info) {
  const float roll = info.param.roll;
  return formatText("Roll%s%d_Turned%d%s_Scale%d", roll < 0 ? "Minus" : "",
                    static_cast<int>(std::fabs(roll)), info.param.orientation,
                    info.param.nearCorner ? "_NearCorner" : "",
                    static_cast<int>(std::lround(10 * info.param.scale)));
}

class AlignedRestoreTest : public LeakCheckedHandleTest, public ::testing::WithParamInterface<RollCase> {
 protected:
  void start() {
    vrel_test::writeModel(models, vrel_test::kRestoreModel.fileName, kChangeBody);
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
    ASSERT_NO_FATAL_FAILURE(initHandle());
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
    tesk::LogPrintf::setLogStatus(kLogMask);
    const int session = control.latestSession(vrel_test::kRestoreModel.fileName);
    ASSERT_GT(session, 0);
    // Each restoration run keeps the network input as the crop left it
    // (before the pre-blur).
    control.setRunHook([this, session](int run, int) {
      if (run == session) {
        const uint8_t* seen = gl_procParam[0].mModelInput;
        inputs.emplace_back(seen, seen + kModelBytes);
      }
    });
  }

  // The face of case `c` upright in the middle of the turned photograph,
  // on the pattern with its point discs, as the host records it in
  // `request`; the host face is returned.
  sFaceVRELGalleryInFace stage(const RollCase& c, Photograph& input, HostRequest& request) {
    paintPattern(input);
    const bool quarter = c.orientation == 90 || c.orientation == 270;
    const int uprightW = quarter ? kPhotoH : kPhotoW;
    const int uprightH = quarter ? kPhotoW : kPhotoH;
    const int cx = c.nearCorner ? kCornerX : uprightW / 2;
    const int cy = c.nearCorner ? kCornerY : uprightH / 2;
    request.faces[0] =
        turnedFace(rolledFace(41, cx, cy, 50, c.roll), c.orientation, kPhotoW, kPhotoH);
    request.in.orientation = c.orientation;
    request.in.scale = c.scale;
    paintDiscs(input, request.faces[0]);
    return request.faces[0];
  }

  std::vector<Bytes> inputs;
};

// Whether the stopwatch reported a time under `label`.
bool timed(const GalleryLog& log, const char* label) {
  vrel_test::LogLine parsed;
  for (const std::string& text : log.lines()) {
    if (vrel_test::readLogLine(text, tesk::kStopwatchFormat, &parsed) &&
        parsed.fields[0] == label) {
      return true;
    }
  }
  return false;
}

// The first pixel inside `inner` (away from the discs) whose output is not
// the network's change of its input, or outside `outer` whose output is not
// its input; empty when there is none.
std::string restoreMismatch(Photograph& input, Photograph& output, const sFaceVRELFaceRect& inner,
                            const sFaceVRELFaceRect& outer, const sFaceVRELGalleryInFace& face) {
  const auto holds = [](const sFaceVRELFaceRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  for (int y = 0; y < kPhotoH; ++y) {
    for (int x = 0; x < kPhotoW; ++x) {
      const size_t at = static_cast<size_t>(y) * kStride + 4 * x;
      const uint8_t* in = &input.bytes()[at];
      const uint8_t* out = &output.bytes()[at];
      const auto where = [&](const char* what) {
        return formatText("pixel (%d, %d) %s: output (%d, %d, %d, %d), input (%d, %d, %d, %d)", x,
                          y, what, out[0], out[1], out[2], out[3], in[0], in[1], in[2], in[3]);
      };
      if (holds(inner, x, y) && !nearDisc(face, x, y)) {
        for (int k = 0; k < 3; ++k) {
          if (std::abs(out[k] - changed(in[k])) > kTolerance) return where("inside the face");
        }
        if (out[3] != 255) return where("inside the face");
      } else if (!holds(outer, x, y) && !std::equal(in, in + 4, out)) {
        return where("outside the crop box");
      }
    }
  }
  return "";
}

// The central half of a box, each side a quarter in: well inside the face
// whichever way it is turned, and clear of both feathered borders.
sFaceVRELFaceRect centralHalf(const sFaceVRELFaceRect& box) {
  return sFaceVRELFaceRect{box.x + box.w / 4, box.y + box.h / 4, box.w / 2, box.h / 2};
}

TEST_P(AlignedRestoreTest, FaceIsRestoredOnTheTemplateAndPastedBackOnItsPlace) {
  const RollCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  Photograph input(kPhotoW, kPhotoH, kStride);
  Photograph output(kPhotoW, kPhotoH, kStride, 0, 2);
  HostRequest request(1);
  sFaceVRELGalleryInFace host = stage(c, input, request);
  sFaceVRELFaceRect cropBox{};
  sFaceVRELFaceRect pasteBox{};
  adjust_box(&host.rect, &cropBox, &pasteBox, c.orientation, host.landmarks, host.landmarks,
             host.landmarkNum, host.yaw, host.roll, host.pitch, kPhotoW, kPhotoH, true);

  log.clear();
  ASSERT_EQ(process(request, input), SDK_SUCCESS);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 1);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(gl_processState.load(), SDK_SUCCESS);
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  EXPECT_EQ(face.isWarp, 1);
  EXPECT_EQ(face.pasteBox.x, pasteBox.x);
  EXPECT_EQ(face.pasteBox.y, pasteBox.y);
  EXPECT_EQ(face.pasteBox.w, pasteBox.w);
  EXPECT_EQ(face.pasteBox.h, pasteBox.h);
  ASSERT_EQ(face.pasteRegionW, pasteBox.w);
  ASSERT_EQ(face.pasteRegionH, pasteBox.h);
  // The face went through the aligned crop, and the canvas was warped.
  EXPECT_EQ(log.countReading(vrel::facewarp::kCropRequestFormat), 1u);
  EXPECT_TRUE(timed(log, vrel::facewarp::kWarpStage));

  // The network saw the five points on the template.
  ASSERT_EQ(inputs.size(), 1u);
  if (c.boxed) {
    EXPECT_EQ(templateMismatch(inputs[0]), "");
  }

  ASSERT_EQ(vrelPasteImageGallery(handle, input.image(), output.image(), request.results()),
            SDK_SUCCESS);
  EXPECT_EQ(face.pasted, 1);
  const sFaceVRELFaceRect inner = c.boxed ? centralHalf(pasteBox) : sFaceVRELFaceRect{0, 0, 0, 0};
  EXPECT_EQ(restoreMismatch(input, output, inner, cropBox, host), "")
      << "paste box (" << pasteBox.x << "," << pasteBox.y << "," << pasteBox.w << "," << pasteBox.h
      << "), crop box (" << cropBox.x << "," << cropBox.y << "," << cropBox.w << "," << cropBox.h
      << ")";
  finishPhotograph(request);
}

INSTANTIATE_TEST_SUITE_P(Rolls, AlignedRestoreTest,
                         ::testing::Values(RollCase{20, 0, true}, RollCase{20, 90, true},
                                           RollCase{20, 180, true}, RollCase{20, 270, true},
                                           RollCase{-30, 0, true}, RollCase{-30, 90, true},
                                           RollCase{-30, 180, true}, RollCase{-30, 270, true},
                                           RollCase{90, 0, false}, RollCase{90, 90, false},
                                           RollCase{90, 180, false}, RollCase{90, 270, false}),
                         caseName);

class AlignedShortcutTest : public AlignedRestoreTest {};

// Fills every block the C library hands out from now on with `byte` (the
// glibc perturbation; elsewhere blocks stay as they come), until the scope
// ends.
class FreshBlockFill {
 public:
  explicit FreshBlockFill(int byte) { perturb(byte); }
  ~FreshBlockFill() { perturb(0); }
  FreshBlockFill(const FreshBlockFill&) = delete;
  FreshBlockFill& operator=(const FreshBlockFill&) = delete;

 private:
  static void perturb(int byte) {
#if defined(__GLIBC__)
    mallopt(M_PERTURB, byte);
#else
    (void)byte;
#endif
  }
};

// The aligned path with the kernels' shortcuts (the warps' affine path, the
// warp back of only the crop's blocks that the paste box's cut takes) gives
// the output photograph that the generic bodies give, which warp the whole
// crop. A face near the corner puts the cut off the crop's middle, so that
// each turn back must find its own part of the crop.
TEST_P(AlignedShortcutTest, OutputIsTheGenericBodiesOutput) {
  ASSERT_NO_FATAL_FAILURE(start());
  const auto restored = [&](bool generic) {
    const qel::core::ScopedGenericBodies bodies(generic);
    // Fresh blocks (the work buffers among them) are filled with a byte no
    // warp of the pattern gives, so that a pixel read from a part of the
    // canvas or the crop that was not warped shows.
    const FreshBlockFill fill(0x5A);
    const RollCase& c = GetParam();
    const int outW = static_cast<int>(c.scale * kPhotoW);
    const int outH = static_cast<int>(c.scale * kPhotoH);
    Photograph input(kPhotoW, kPhotoH, kStride);
    Photograph output(outW, outH, 4 * outW, 0, 2);
    HostRequest request(1);
    stage(c, input, request);
    EXPECT_EQ(process(request, input), SDK_SUCCESS);
    EXPECT_EQ(vrelPasteImageGallery(handle, input.image(), output.image(), request.results()),
              SDK_SUCCESS);
    EXPECT_EQ(request.results()->faces[0].pasted, 1);
    finishPhotograph(request);
    return output.bytes();
  };
  const Bytes fast = restored(false);
  const Bytes generic = restored(true);
  ASSERT_EQ(fast.size(), generic.size());
  const auto first = std::mismatch(fast.begin(), fast.end(), generic.begin());
  EXPECT_TRUE(first.first == fast.end())
      << "first difference at byte " << (first.first - fast.begin()) << ": "
      << static_cast<int>(*first.first) << " against " << static_cast<int>(*first.second);
}

INSTANTIATE_TEST_SUITE_P(Rolls, AlignedShortcutTest,
                         ::testing::Values(RollCase{20, 0, true}, RollCase{-30, 90, true},
                                           RollCase{90, 180, false}, RollCase{-30, 0, true, true},
                                           RollCase{-30, 90, true, true},
                                           RollCase{-30, 180, true, true},
                                           RollCase{20, 270, true, true},
                                           RollCase{-30, 90, true, false, 2.0f},
                                           RollCase{20, 0, true, true, 0.5f},
                                           RollCase{25, 270, true, false, 1.5f}),
                         caseName);

}  // namespace
}  // namespace gallery_test
