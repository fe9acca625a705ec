// Post-processing of one restored face into its patch, called on an
// initialised handle whose processing record (work buffers from
// initProcParamMem), results record and face entry each test fills itself,
// with memory tracing on: every test ends with the trace's final check, which
// aborts the process on a leak.
//
// The expected patches come from the photograph's orientation rule and the
// cut arithmetic worked out by hand; the resize, box filter and smooth
// patching bytes come from the kernels themselves, called through the
// pipeline's kernel header with separate buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"
#include "features/GalleryTexts.h"
#include "features/strategy/ModelPostTexts.h"

// The executable is linked with --wrap for tesk::Native::malloc, so a test
// can make the n-th traced allocation of post-processing, or of the work
// buffers, fail; every other allocation goes through as it is.
namespace post_alloc {
std::atomic<int> calls{0};   // allocations made by post-processing so far
std::atomic<int> failAt{0};  // the one to refuse (counting from 1); 0: none
constexpr char kSiteFile[] = "ModelPost.cpp";
}  // namespace post_alloc

namespace work_alloc {
std::atomic<int> calls{0};   // allocations of the work buffers so far
std::atomic<int> failAt{0};  // the one to refuse (counting from 1); 0: none
constexpr char kSiteFile[] = "ProcParamMemory.cpp";
}  // namespace work_alloc

extern "C" void* __real__ZN4tesk6Native6mallocEmPKci(unsigned long size, const char* file,
                                                    int line);
extern "C" void* __wrap__ZN4tesk6Native6mallocEmPKci(unsigned long size, const char* file,
                                                    int line);

extern "C" void* __wrap__ZN4tesk6Native6mallocEmPKci(unsigned long size, const char* file,
                                                    int line) {
  if (file != nullptr && std::strcmp(file, post_alloc::kSiteFile) == 0) {
    if (++post_alloc::calls == post_alloc::failAt.load()) return nullptr;
  }
  if (file != nullptr && std::strcmp(file, work_alloc::kSiteFile) == 0) {
    if (++work_alloc::calls == work_alloc::failAt.load()) return nullptr;
  }
  return __real__ZN4tesk6Native6mallocEmPKci(size, file, line);
}

namespace gallery_test {
namespace {

using Bytes = std::vector<uint8_t>;
using vrel_test::formatText;
namespace kernels = vrel::kernels;

constexpr int kOtherFormat = kTwoPlaneFormat;
constexpr int kSide = 48;        // side of the default restored face
constexpr int kBlurLevel = 321;  // only logged
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- references -------------------------------------------------------------

// The square upright image of side d in the photograph's stored orientation:
// stored pixel (x, y) lies upright at (x, y) for 0, (d-1-y, x) for 90,
// (d-1-x, d-1-y) for 180 and (y, d-1-x) for 270.
Bytes storedFromUpright(const Bytes& upright, int d, int orientation) {
  Bytes stored(upright.size());
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      int ux = x;
      int uy = y;
      if (orientation == 90) {
        ux = d - 1 - y;
        uy = x;
      } else if (orientation == 180) {
        ux = d - 1 - x;
        uy = d - 1 - y;
      } else if (orientation == 270) {
        ux = y;
        uy = d - 1 - x;
      }
      std::memcpy(&stored[3 * (y * d + x)], &upright[3 * (uy * d + ux)], 3);
    }
  }
  return stored;
}

// The w x h region at (x, y) of an RGB image `width` pixels wide.
Bytes cutOut(const Bytes& image, int width, int x, int y, int w, int h) {
  Bytes region;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = &image[3 * ((y + r) * width + x)];
    region.insert(region.end(), row, row + 3 * w);
  }
  return region;
}

Bytes areaResized(const Bytes& src, int w, int h, int W, int H) {
  Bytes out(3 * W * H);
  EXPECT_EQ(kernels::resizeRgbArea(src.data(), out.data(), w, h, W, H, 3 * w, 3 * W), 0);
  return out;
}

// Each channel on its own plane through the one-channel bicubic resize.
Bytes bicubicResized(const Bytes& src, int w, int h, int W, int H) {
  Bytes out(3 * W * H);
  for (int c = 0; c < 3; ++c) {
    Bytes plane(w * h), resized(W * H);
    for (int i = 0; i < w * h; ++i) plane[i] = src[3 * i + c];
    EXPECT_EQ(kernels::resizeGrayBicubic(plane.data(), resized.data(), w, h, W, H, w, W), 0);
    for (int i = 0; i < W * H; ++i) out[3 * i + c] = resized[i];
  }
  return out;
}

// The enlarging resize as post-processing made it before it read the cut in
// place: each channel split pixel by pixel onto a plane of the patch's size
// and resized within that buffer, the planes merged back pixel by pixel.
Bytes inPlaneBicubicResized(const Bytes& src, int w, int h, int W, int H) {
  Bytes out(3 * W * H);
  for (int c = 0; c < 3; ++c) {
    Bytes plane(W * H);
    for (int i = 0; i < w * h; ++i) plane[i] = src[3 * i + c];
    EXPECT_EQ(kernels::resizeGrayBicubic(plane.data(), plane.data(), w, h, W, H, w, W), 0);
    for (int i = 0; i < W * H; ++i) out[3 * i + c] = plane[i];
  }
  return out;
}

// (a * x + (128 - a) * y + 64) >> 7 byte by byte.
Bytes blended(const Bytes& x, const Bytes& y, int a) {
  Bytes out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = (a * x[i] + (128 - a) * y[i] + 64) >> 7;
  return out;
}

Bytes boxBlurred(const Bytes& image, int W, int H) {
  Bytes out(image.size());
  EXPECT_EQ(kernels::boxFilterRgb9x9(image.data(), out.data(), W, H, 3 * W, 3 * W), 0);
  return out;
}

// ---- fixture ----------------------------------------------------------------

// Members are public: the case tables' setup functions reach them.
class ModelPostTest : public TracedHandleTest {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TracedHandleTest::SetUp());
    // Init took the debug property's value as the log mask.
    tesk::LogPrintf::setLogStatus(kLogMask);
    gallery = static_cast<VRELFaceGallery*>(handle);
    initGalleryParam(&request.param, 1);
    ASSERT_NE(request.results(), nullptr);
    initProcParamMem();
    buffers = proc();
    ASSERT_NE(buffers.mModelOutput, nullptr);
    ASSERT_NE(buffers.mWarpRGBU8, nullptr);
    resetCase();
  }

  void TearDown() override {
    post_alloc::failAt = 0;
    proc() = buffers;
    releaseProcParamMem();
    log.clear();
    releaseHandle();
    EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
    GalleryTest::TearDown();
  }

  static sFaceVRELProcParam& proc() { return gl_procParam[0]; }
  sFaceVRELGalleryOutFace& face() { return request.results()->faces[0]; }
  sFaceInfo& list() { return const_cast<sFaceInfo&>(gallery->faceInfo()); }
  sSingleFaceInfo& entry() { return list().faces[0]; }

  // The default case: an unaligned face of side n, upright photograph, scale
  // 1, the paste box equal to the crop box (the whole face is cut), alpha 1;
  // the call's arguments as the driver passes them; no patch, clean log.
  void resetCase(int n = kSide) {
    post_alloc::failAt = 0;
    dropPatch();
    proc() = buffers;
    sFaceVRELProcParam& p = proc();
    p.scale = 1.0f;
    p.cropSize = n;
    p.isWarp = 0;
    p.canvasSize = kCanvasSize;
    p.mModelIndex = 1;
    p.mModelSize = n;
    p.channels = 3;
    std::memcpy(p.mModelOutput, vrel_test::noise(3 * n * n, 5).data(), 3 * n * n);
    std::memcpy(p.mModelInput, vrel_test::noise(3 * n * n, 6).data(), 3 * n * n);
    cropBox = sFaceVRELFaceRect{100, 60, n, n};
    pasteBox = cropBox;
    request.in.orientation = 0;
    list().faceNum = 1;
    entry().alpha = 1.0f;
    entry().blendmode = 0;
    entry().blurLevel = kBlurLevel;
    faceIdx = 0;
    threadId = 0;
    paramArg = &request.param;
    cropArg = &cropBox;
    pasteArg = &pasteBox;
    log.clear();
  }

  // An aligned face: restored face of side n laid at (40, 30) of a noise
  // canvas, crop side cropSize, the given canvas-to-crop matrix; crop and
  // paste box equal, so the whole crop at output scale is cut.
  void useAlignedFace(int n, float scale, int cropSize, const float (&inverse)[9]) {
    resetCase(n);
    sFaceVRELProcParam& p = proc();
    p.isWarp = 1;
    p.scale = scale;
    p.cropSize = cropSize;
    std::memcpy(p.inverseMatrix, inverse, sizeof(inverse));
    const float box[4] = {40.7f, 30.2f, 40.7f + n, 30.2f + n};
    std::memcpy(p.mStandardBox_xyxy, box, sizeof(box));
    std::memcpy(p.mWarpRGBU8, vrel_test::noise(kModelBufferBytes, 7).data(), kModelBufferBytes);
    cropBox = sFaceVRELFaceRect{500, 600, cropSize, cropSize};
    pasteBox = cropBox;
  }

  // The aligned face most tests use: side 128 at scale 1 from a crop of 200,
  // through the matrix that becomes the identity once scaled.
  void useAlignedFace() {
    static const float kIdentityOnceScaled[9] = {1, 0, -0.5f, 0, 1, -0.5f, 0, 0, 1};
    useAlignedFace(128, 1.0f, 200, kIdentityOnceScaled);
  }

  // A 2 x 2 patch an earlier attempt left on the face.
  void giveEarlierPatch() {
    face().patch = static_cast<uint8_t*>(tesk::Native::malloc(16, VREL_TRACE_SITE));
    face().pasteRegionW = face().pasteRegionH = 2;
    face().channel = 4;
  }

  int post(int format = kRgbaFormat) {
    return gallery->vrelModelPost(format, faceIdx, 0, paramArg, cropArg, pasteArg, threadId);
  }

  void dropPatch() {
    if (request.results() == nullptr) return;
    vrel::freeTraced(face().patch, VREL_TRACE_SITE);
    face().pasteRegionW = face().pasteRegionH = face().channel = 0;
  }

  // The network's output and input (n x n x 3 bytes); empty without the
  // buffer or for a side the buffers cannot hold.
  static Bytes modelBytes(const uint8_t* buffer) {
    const int n = proc().mModelSize;
    if (buffer == nullptr || n < 1 || n > kCanvasSize) return Bytes();
    return Bytes(buffer, buffer + 3 * n * n);
  }
  static Bytes modelOutput() { return modelBytes(proc().mModelOutput); }
  static Bytes modelInput() { return modelBytes(proc().mModelInput); }

  static int64_t tracedBytes() { return tesk::AlgorithmMemory::getInternalMemSize(); }

  // The patch's colour bytes, after checking its size, its four bytes a
  // pixel and its opaque alpha.
  Bytes patchRgb(int W, int H) {
    EXPECT_EQ(face().pasteRegionW, W);
    EXPECT_EQ(face().pasteRegionH, H);
    EXPECT_EQ(face().channel, 4);
    Bytes rgb;
    if (face().patch == nullptr || face().pasteRegionW != W || face().pasteRegionH != H) {
      ADD_FAILURE() << "no patch of " << W << "x" << H;
      return rgb;
    }
    for (int i = 0; i < W * H; ++i) {
      const uint8_t* pixel = face().patch + 4 * i;
      rgb.insert(rgb.end(), pixel, pixel + 3);
      if (pixel[3] != 255) {
        ADD_FAILURE() << "alpha " << int(pixel[3]) << " at pixel " << i;
        break;
      }
    }
    return rgb;
  }

  void expectNoPatch() {
    EXPECT_EQ(face().patch, nullptr);
    EXPECT_EQ(face().pasteRegionW, 0);
    EXPECT_EQ(face().pasteRegionH, 0);
    EXPECT_EQ(face().channel, 0);
  }

  HostRequest request{1};
  VRELFaceGallery* gallery = nullptr;
  sFaceVRELProcParam buffers{};  // the work buffers initProcParamMem made
  sFaceVRELFaceRect cropBox{};
  sFaceVRELFaceRect pasteBox{};
  int faceIdx = 0;
  int threadId = 0;
  sFaceVRELGalleryParam* paramArg = nullptr;
  sFaceVRELFaceRect* cropArg = nullptr;
  sFaceVRELFaceRect* pasteArg = nullptr;
};

// ---- geometry ---------------------------------------------------------------

TEST_F(ModelPostTest, TurnsTheFaceBackToEachOrientation) {
  for (int orientation : {0, 90, 180, 270}) {
    SCOPED_TRACE(orientation);
    resetCase();
    request.in.orientation = orientation;
    const Bytes upright = modelOutput();
    gl_pasteState.store(99);
    ASSERT_EQ(post(), SDK_SUCCESS);
    // Cut and patch have the face's size: the resize is a copy.
    EXPECT_EQ(patchRgb(kSide, kSide), storedFromUpright(upright, kSide, orientation));
    EXPECT_EQ(gl_pasteState.load(), SDK_SUCCESS);
  }
}

// Any format but 8 takes the cut region itself (three bytes a pixel) as its
// patch, which shows the cut's offset and size directly.
struct CutCase {
  const char* name;
  sFaceVRELFaceRect cropBox, pasteBox;
  int x, y, w, h;  // the cut, worked out by hand
};

TEST_F(ModelPostTest, CutsThePasteBoxWithEvenRoundedSizesAndOffsets) {
  constexpr int n = 400;
  const CutCase cases[] = {
      // fx = fy = 1: 37 and 301 are odd and go up by one, 10 and 299 -> 300.
      {"odd values go up to even", {0, 0, 400, 400}, {37, 10, 301, 299}, 38, 10, 302, 300},
      // fx = 2, fy = 1.
      {"each axis its own factor", {100, 100, 200, 400}, {110, 150, 50, 101}, 20, 50, 100, 102},
      // fx = fy = 2.5: 2.5 -> 3 -> 4, 7.5 -> 8, 12.5 -> 13 -> 14.
      {"halves away from zero", {0, 0, 160, 160}, {1, 3, 3, 5}, 4, 8, 8, 14},
      // tx + ux = 450 reaches past the image: cut at its edge.
      {"right edge", {0, 0, 400, 400}, {300, 0, 150, 100}, 300, 0, 100, 100},
      // ty + uy = 400 is not below d either.
      {"bottom edge", {0, 0, 400, 400}, {0, 350, 60, 50}, 0, 350, 60, 50},
      // Offsets before the crop box clamp to 0 (-7 -> -6 -> 0).
      {"left of and above the crop box", {50, 50, 400, 400}, {30, 43, 60, 40}, 0, 0, 60, 40},
      {"wider than the image", {0, 0, 400, 400}, {0, 0, 500, 420}, 0, 0, 400, 400},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetCase(n);
    cropBox = c.cropBox;
    pasteBox = c.pasteBox;
    const Bytes output = modelOutput();
    ASSERT_EQ(post(kOtherFormat), SDK_SUCCESS);
    ASSERT_NE(face().patch, nullptr);
    EXPECT_EQ(face().pasteRegionW, c.w);
    EXPECT_EQ(face().pasteRegionH, c.h);
    EXPECT_EQ(face().channel, 3);
    EXPECT_EQ(Bytes(face().patch, face().patch + 3 * c.w * c.h),
              cutOut(output, n, c.x, c.y, c.w, c.h));
  }
}

// With the paste box's size the patch is W x H = trunc(s * w) x trunc(s * h):
// more pixels than cut take the bicubic resize, as many or fewer the area
// resize.
struct ResizeCase {
  const char* name;
  sFaceVRELFaceRect cropBox, pasteBox;
  float scale;
  int x, y, w, h;  // the cut
  int W, H;        // the patch
  bool bicubic;
};

TEST_F(ModelPostTest, ResizesBicubicOnlyWhenMorePixelsAreWanted) {
  const ResizeCase cases[] = {
      // fx = 2, fy = 1, the bottom edge cuts 20 x 20 = 400 pixels.
      {"as many pixels, other shape", {0, 0, 24, 48}, {0, 28, 10, 40}, 1.0f, 0, 28, 20, 20, 10,
       40, false},
      {"one row of pixels more", {0, 0, 24, 48}, {0, 28, 10, 40}, 1.0625f, 0, 28, 20, 20, 10, 42,
       true},
      {"fewer pixels", {0, 0, 24, 48}, {0, 28, 10, 40}, 0.5f, 0, 28, 20, 20, 5, 20, false},
      {"scale 2", {10, 20, 48, 48}, {18, 28, 30, 20}, 2.0f, 8, 8, 30, 20, 60, 40, true},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetCase();
    cropBox = c.cropBox;
    pasteBox = c.pasteBox;
    proc().scale = c.scale;
    const Bytes region = cutOut(modelOutput(), kSide, c.x, c.y, c.w, c.h);
    const Bytes area = areaResized(region, c.w, c.h, c.W, c.H);
    const Bytes bicubic = bicubicResized(region, c.w, c.h, c.W, c.H);
    ASSERT_NE(area, bicubic);
    gl_pasteState.store(99);
    ASSERT_EQ(post(), SDK_SUCCESS);
    EXPECT_EQ(patchRgb(c.W, c.H), c.bicubic ? bicubic : area);
    EXPECT_EQ(gl_pasteState.load(), SDK_SUCCESS);
  }
}

// The patch as post-processing made it before it read the image in place:
// the face turned into a copy of its own, the cut copied out packed, resized
// from the copy (bicubic within the planes' own buffers), fused, and merged
// with opaque alpha. Restored faces of odd sides, cuts and patches of one
// pixel, odd widths and widths around the 16-pixel block, both resizes and
// every orientation. The crop box is the whole face, so the cut is the paste
// box with its values rounded up to even ones and held inside the face.
struct InPlaceCase {
  int n;
  sFaceVRELFaceRect pasteBox;
  float scale;
  int orientation;
  float alpha;
  int x, y, w, h;  // the cut
  int W, H;        // the patch
};

std::ostream& operator<<(std::ostream& os, const InPlaceCase& c) {
  return os << "face " << c.n << ", cut " << c.w << "x" << c.h << " at " << c.x << "," << c.y
            << " -> " << c.W << "x" << c.H << ", orientation " << c.orientation << ", alpha "
            << c.alpha;
}

TEST_F(ModelPostTest, WritesThePatchOfTheCopiedCut) {
  const InPlaceCase cases[] = {
      {17, {16, 0, 2, 17}, 1.0f, 0, 1.0f, 16, 0, 1, 17, 2, 17},
      {17, {16, 16, 2, 2}, 1.0f, 180, 1.0f, 16, 16, 1, 1, 2, 2},
      {17, {0, 0, 17, 17}, 1.0f, 90, 1.0f, 0, 0, 17, 17, 17, 17},
      {17, {0, 0, 17, 17}, 0.0625f, 0, 1.0f, 0, 0, 17, 17, 1, 1},
      {33, {2, 4, 30, 28}, 1.5f, 180, 1.0f, 2, 4, 30, 28, 45, 42},
      {33, {0, 0, 33, 33}, 0.5f, 270, 1.0f, 0, 0, 33, 33, 16, 16},
      {48, {6, 2, 34, 46}, 0.9f, 0, 0.5f, 6, 2, 34, 46, 30, 41},
      {48, {0, 0, 16, 16}, 2.0625f, 90, 0.7f, 0, 0, 16, 16, 33, 33},
      {48, {8, 8, 32, 32}, 1.03125f, 0, 1.0f, 8, 8, 32, 32, 33, 33},
      {48, {14, 0, 34, 48}, 1.0f, 270, 0.25f, 14, 0, 34, 48, 34, 48},
      {48, {0, 0, 48, 48}, 0.9375f, 0, 1.0f, 0, 0, 48, 48, 45, 45},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c);
    resetCase(c.n);
    cropBox = sFaceVRELFaceRect{0, 0, c.n, c.n};
    pasteBox = c.pasteBox;
    proc().scale = c.scale;
    request.in.orientation = c.orientation;
    entry().alpha = c.alpha;
    const Bytes turned = storedFromUpright(modelOutput(), c.n, c.orientation);
    const Bytes region = cutOut(turned, c.n, c.x, c.y, c.w, c.h);
    Bytes expected = c.W * c.H <= c.w * c.h
                         ? areaResized(region, c.w, c.h, c.W, c.H)
                         : inPlaneBicubicResized(region, c.w, c.h, c.W, c.H);
    if (c.alpha != 1.0f && c.W >= 9 && c.H >= 9) {
      expected = blended(expected, boxBlurred(expected, c.W, c.H),
                         static_cast<int>(c.alpha * 128.0f));
    }
    ASSERT_EQ(post(), SDK_SUCCESS);
    EXPECT_EQ(patchRgb(c.W, c.H), expected);
    // The other format's patch is the cut itself.
    ASSERT_EQ(post(kOtherFormat), SDK_SUCCESS);
    ASSERT_NE(face().patch, nullptr);
    EXPECT_EQ(face().pasteRegionW, c.w);
    EXPECT_EQ(face().pasteRegionH, c.h);
    EXPECT_EQ(Bytes(face().patch, face().patch + 3 * c.w * c.h), region);
  }
}

// ---- blend and fusion -------------------------------------------------------

struct FusionCase {
  const char* name;
  float alpha;
  int blendmode;
  int side;       // of the paste box (cut from the top-left corner)
  int blendWith;  // weight of the blend with the network input, -1: none
  int fuseWith;   // weight of the fusion with the blurred copy, -1: none
  bool blurLine;  // the fusion branch was taken
};

TEST_F(ModelPostTest, BlendsWithTheInputOrFusesWithABlurredCopyByAlpha) {
  const FusionCase cases[] = {
      {"alpha 0.5 fuses with weight 64", 0.5f, 0, kSide, -1, 64, true},
      {"alpha 0.998 fuses with weight 127", 0.998f, 0, kSide, -1, 127, true},
      {"alpha 1 keeps the face", 1.0f, 0, kSide, -1, -1, false},
      {"alpha 1.0005 is within the tolerance", 1.0005f, 0, kSide, -1, -1, false},
      {"alpha 1.5 is refused by the fusion", 1.5f, 0, kSide, -1, -1, true},
      {"a NaN alpha does nothing", kNaN, 0, kSide, -1, -1, false},
      {"a patch below 9 pixels is not blurred", 0.5f, 0, 8, -1, -1, true},
      {"blend mode 1 at 0.5 takes the mean", 0.5f, 1, kSide, 64, -1, false},
      {"blend mode 1 at 0.998", 0.998f, 1, kSide, 127, -1, false},
      {"blend mode 1 refuses alpha above 1", 1.2f, 1, kSide, -1, -1, false},
      {"blend mode 1 refuses a NaN alpha", kNaN, 1, kSide, -1, -1, false},
      {"blend mode 2 does neither", 0.5f, 2, kSide, -1, -1, false},
  };
  for (const FusionCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetCase();
    entry().alpha = c.alpha;
    entry().blendmode = c.blendmode;
    pasteBox.w = pasteBox.h = c.side;
    Bytes restored = modelOutput();
    if (c.blendWith >= 0) restored = blended(restored, modelInput(), c.blendWith);
    Bytes expected = cutOut(restored, kSide, 0, 0, c.side, c.side);
    if (c.fuseWith >= 0) {
      expected = blended(expected, boxBlurred(expected, c.side, c.side), c.fuseWith);
    }

    ASSERT_EQ(post(), SDK_SUCCESS);
    EXPECT_EQ(patchRgb(c.side, c.side), expected);
    // The blend is written back into the network output.
    EXPECT_EQ(modelOutput(), restored);
    const double alpha = c.alpha;
    std::vector<std::string> lines{formatText(vrel::kPostFusionAlphaFormat, 0, alpha)};
    if (c.blurLine) lines.push_back(formatText(vrel::kPostBoxFilterFormat, kBlurLevel, alpha));
    EXPECT_EQ(log.messages(tesk::kLogLevelInfo), lines);
  }
}

// ---- aligned faces ----------------------------------------------------------

// The restored face is laid onto the canvas, and the canvas warped back into
// the crop at output scale through the inverse matrix scaled in place. The
// hand-made matrices move canvas pixel (u, v) to crop pixel (u + dx, v + dy)
// once scaled, so the crop is the canvas shifted; pixels from outside the
// canvas are black.
struct AlignedCase {
  const char* name;
  int n;  // side of the restored face
  float scale;
  int cropSize;
  float inverse[9];
  int orientation;
  int dx, dy;
  bool laid;  // the face goes onto the canvas
  float scaled[9];
};

TEST_F(ModelPostTest, WarpsAnAlignedFaceBackFromTheCanvas) {
  const AlignedCase cases[] = {
      {"identity at scale 1", 128, 1.0f, 200, {1, 0, -0.5f, 0, 1, -0.5f, 0, 0, 1}, 0, 0, 0, true,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"shifted", 128, 1.0f, 200, {1, 0, 9.5f, 0, 1, 4.5f, 0, 0, 1}, 0, 10, 5, true,
       {1, 0, 10, 0, 1, 5, 0, 0, 1}},
      // s = 2: 0.5 x 2 = 1 and -0.5 x 2 + 1 = 0; the crop is 200 wide.
      {"scale 2", 128, 2.0f, 100, {0.5f, 0, -0.5f, 0, 0.5f, -0.5f, 0, 0, 1}, 0, 0, 0, true,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"turned back at 270", 128, 1.0f, 200, {1, 0, -0.5f, 0, 1, -0.5f, 0, 0, 1}, 270, 0, 0,
       true, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a face below 82 pixels is not laid", 80, 1.0f, 200, {1, 0, -0.5f, 0, 1, -0.5f, 0, 0, 1},
       90, 0, 0, false, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const AlignedCase& c : cases) {
    SCOPED_TRACE(c.name);
    useAlignedFace(c.n, c.scale, c.cropSize, c.inverse);
    request.in.orientation = c.orientation;
    const int d = static_cast<int>(c.scale * c.cropSize);
    const Bytes restored = modelOutput();
    Bytes canvas(proc().mWarpRGBU8, proc().mWarpRGBU8 + kModelBufferBytes);
    const int rowBytes = 3 * kCanvasSize;
    if (c.laid) {
      kernels::smoothPatchRgb(restored.data(), canvas.data(), c.n, c.n, kCanvasSize, kCanvasSize,
                              3 * c.n, rowBytes, 40, 30, 41);
      // Inside its feathered border the face is copied as it is.
      const int mid = c.n / 2;
      EXPECT_EQ(0, std::memcmp(&canvas[(30 + mid) * rowBytes + 3 * (40 + mid)],
                               &restored[3 * (mid * c.n + mid)], 3));
    }
    Bytes crop(3 * d * d, 0);
    for (int y = c.dy; y < d; ++y) {
      std::memcpy(&crop[3 * (y * d + c.dx)], &canvas[(y - c.dy) * rowBytes], 3 * (d - c.dx));
    }

    ASSERT_EQ(post(), SDK_SUCCESS);
    EXPECT_EQ(patchRgb(d, d), storedFromUpright(crop, d, c.orientation));
    EXPECT_EQ(std::vector<float>(proc().inverseMatrix, proc().inverseMatrix + 9),
              std::vector<float>(c.scaled, c.scaled + 9));
    // The canvas itself now holds the laid face.
    EXPECT_EQ(0, std::memcmp(proc().mWarpRGBU8, canvas.data(), kModelBufferBytes));
  }
}

TEST_F(ModelPostTest, NetworkSlotAboveTwoMakesNoPatch) {
  for (bool aligned : {false, true}) {
    SCOPED_TRACE(aligned);
    if (aligned) {
      useAlignedFace();
    } else {
      resetCase();
    }
    proc().mModelIndex = 3;
    const float offset = proc().inverseMatrix[2];
    post_alloc::calls = 0;
    const int64_t before = tracedBytes();
    giveEarlierPatch();
    EXPECT_EQ(post(), SDK_SUCCESS);
    expectNoPatch();
    EXPECT_EQ(tracedBytes(), before);
    // An aligned face is still warped back (into the crop image, which
    // needs no turn); the matrix stays scaled.
    EXPECT_EQ(post_alloc::calls.load(), aligned ? 1 : 0);
    EXPECT_EQ(proc().inverseMatrix[2], aligned ? 0.0f : offset);
  }
}

// ---- refusals -----------------------------------------------------------------

struct Refusal {
  const char* name;
  bool aligned;
  void (*setup)(ModelPostTest&);
  const char* format;  // of the one error line
  bool blended;        // the refusal comes after the blend with the input
};

std::vector<Refusal> refusals() {
  const char* noFace = vrel::kPostNoSuchFaceFormat;
  const char* geometry = vrel::kPostGeometryFormat;
  const char* warp = vrel::kPostWarpRefusedFormat;
  const char* cut = vrel::kPostCutRefusedFormat;
  return {
      {"face index past the results", false, [](ModelPostTest& t) { t.faceIdx = 1; }, noFace,
       false},
      {"negative face index", false, [](ModelPostTest& t) { t.faceIdx = -1; }, noFace, false},
      {"face list without the face", false, [](ModelPostTest& t) { t.list().faceNum = 0; },
       noFace, false},
      {"second thread slot", false, [](ModelPostTest& t) { t.threadId = 1; }, noFace, false},
      {"negative thread slot", false, [](ModelPostTest& t) { t.threadId = -1; }, noFace, false},
      {"no param", false, [](ModelPostTest& t) { t.paramArg = nullptr; }, noFace, false},
      {"no results record", false,
       [](ModelPostTest& t) {
         static sFaceVRELGalleryParam inOnly;
         inOnly = sFaceVRELGalleryParam{&t.request.in, nullptr};
         t.paramArg = &inOnly;
       },
       noFace, false},
      {"no crop box", false, [](ModelPostTest& t) { t.cropArg = nullptr; }, noFace, false},
      {"no paste box", false, [](ModelPostTest& t) { t.pasteArg = nullptr; }, noFace, false},
      {"negative scale", false, [](ModelPostTest& t) { t.proc().scale = -1.0f; }, geometry,
       false},
      {"scale 0", false, [](ModelPostTest& t) { t.proc().scale = 0.0f; }, geometry, false},
      {"scale leaving no pixel", false, [](ModelPostTest& t) { t.proc().scale = 0.001f; },
       geometry, false},
      {"NaN scale", false, [](ModelPostTest& t) { t.proc().scale = kNaN; }, geometry, false},
      {"infinite scale", false,
       [](ModelPostTest& t) { t.proc().scale = std::numeric_limits<float>::infinity(); },
       geometry, false},
      {"scale beyond the int range", false, [](ModelPostTest& t) { t.proc().scale = 1e6f; },
       geometry, false},
      // 32768 x 16384 x 4 bytes is one more than an int counts.
      {"patch of 2^31 bytes", false,
       [](ModelPostTest& t) { t.pasteBox = sFaceVRELFaceRect{0, 0, 32768, 16384}; }, geometry,
       false},
      {"slanted orientation", false, [](ModelPostTest& t) { t.request.in.orientation = 45; },
       geometry, false},
      {"crop box without width", false, [](ModelPostTest& t) { t.cropBox.w = 0; }, geometry,
       false},
      {"crop box of negative height", false, [](ModelPostTest& t) { t.cropBox.h = -3; },
       geometry, false},
      {"face beyond the work buffers", false,
       [](ModelPostTest& t) { t.proc().mModelSize = kCanvasSize + 1; }, geometry, false},
      {"face of side 0", false, [](ModelPostTest& t) { t.proc().mModelSize = 0; }, geometry,
       false},
      {"aligned crop of side 0", true, [](ModelPostTest& t) { t.proc().cropSize = 0; },
       geometry, false},
      {"aligned crop beyond the int range", true,
       [](ModelPostTest& t) { t.proc().cropSize = 30000; }, geometry, false},
      {"no network output", false, [](ModelPostTest& t) { t.proc().mModelOutput = nullptr; },
       vrel::kPostNoModelOutputFormat, false},
      {"no canvas", true, [](ModelPostTest& t) { t.proc().mWarpRGBU8 = nullptr; }, warp, true},
      {"canvas of side 0", true, [](ModelPostTest& t) { t.proc().canvasSize = 0; }, warp, true},
      {"canvas beyond its buffer", true,
       [](ModelPostTest& t) { t.proc().canvasSize = kCanvasSize + 1; }, warp, true},
      // tx = 48 = d leaves no column; ty likewise.
      {"cut right of the image", false, [](ModelPostTest& t) { t.pasteBox.x += kSide; }, cut,
       true},
      {"cut below the image", false, [](ModelPostTest& t) { t.pasteBox.y += kSide + 3; }, cut,
       true},
      // fx = 48 / 4800: 4 pixels of the paste box round to no pixel.
      {"cut without width", false,
       [](ModelPostTest& t) {
         t.cropBox.w = 4800;
         t.pasteBox.w = 4;
       },
       cut, true},
  };
}

// Nothing is written before a refusal of the arguments or the geometry; a
// later refusal also takes away the patch an earlier attempt left.
TEST_F(ModelPostTest, RefusesWith769LeavingNoPatchAndNoBlock) {
  const std::vector<Refusal> cases = refusals();
  for (int format : {kRgbaFormat, kOtherFormat}) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (format == kRgbaFormat ? " (RGBA)" : " (other)"));
      if (c.aligned) {
        useAlignedFace();
      } else {
        resetCase();
      }
      c.setup(*this);
      entry().blendmode = 1;
      entry().alpha = 0.5f;
      const Bytes output = modelOutput();
      const Bytes input = modelInput();
      const int64_t bytes = tracedBytes();
      giveEarlierPatch();
      const uint8_t* earlier = face().patch;

      EXPECT_EQ(post(format), SDK_INVALID_ARGUMENT_ERR);
      const std::vector<std::string> errors = log.messages(tesk::kLogLevelError);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(log.countReading(c.format), 1u) << errors[0];
      if (c.format == vrel::kPostNoSuchFaceFormat) {
        EXPECT_EQ(face().patch, earlier);
        dropPatch();
      } else {
        expectNoPatch();
      }
      EXPECT_EQ(tracedBytes(), bytes);
      if (!output.empty()) {
        EXPECT_EQ(modelOutput(), c.blended ? blended(output, input, 64) : output);
      }
    }
  }
}

TEST_F(ModelPostTest, RefusedCutLogsItsRegion) {
  pasteBox.x += kSide;
  ASSERT_EQ(post(), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(log.messages(tesk::kLogLevelError),
            std::vector<std::string>{formatText(vrel::kPostCutRefusedFormat, 0, kSide, 0, 0,
                                                kSide, kSide)});
}

// ---- allocation failures --------------------------------------------------------

// Each traced allocation of a post-processing run made to fail in turn: 1039,
// the face without a patch (one attached before the failure is freed
// again), no traced block left and no error line of the step's own; the run
// after the last one succeeds with exactly that many allocations.
struct AllocationCase {
  const char* name;
  void (*setup)(ModelPostTest&);
  int format;
  int allocations;
};

TEST_F(ModelPostTest, EveryAllocationFailureGives1039WithoutLeak) {
  const AllocationCase cases[] = {
      // patch, resized image, three planes and a spare, blurred copy
      {"bicubic and fusion",
       [](ModelPostTest& t) {
         t.proc().scale = 2.0f;
         t.entry().alpha = 0.5f;
       },
       kRgbaFormat, 7},
      // turned image, then as above
      {"turned, bicubic and fusion",
       [](ModelPostTest& t) {
         t.proc().scale = 2.0f;
         t.entry().alpha = 0.5f;
         t.request.in.orientation = 90;
       },
       kRgbaFormat, 8},
      // crop, patch, resized image, blurred copy
      {"aligned, area and fusion",
       [](ModelPostTest& t) {
         t.useAlignedFace();
         t.entry().alpha = 0.5f;
       },
       kRgbaFormat, 4},
      // crop, turned image, patch, resized image, blurred copy
      {"aligned and turned, area and fusion",
       [](ModelPostTest& t) {
         t.useAlignedFace();
         t.entry().alpha = 0.5f;
         t.request.in.orientation = 180;
       },
       kRgbaFormat, 5},
      // patch
      {"other format", [](ModelPostTest&) {}, kOtherFormat, 1},
      // turned image, patch
      {"other format, turned", [](ModelPostTest& t) { t.request.in.orientation = 270; },
       kOtherFormat, 2},
  };
  for (const AllocationCase& c : cases) {
    for (int failing = 1; failing <= c.allocations + 1; ++failing) {
      SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(failing));
      resetCase();
      c.setup(*this);
      // An earlier attempt's patch is not kept by a failing one.
      const int64_t bytes = tracedBytes();
      giveEarlierPatch();
      post_alloc::calls = 0;
      post_alloc::failAt = failing;
      const int status = post(c.format);
      post_alloc::failAt = 0;
      if (failing <= c.allocations) {
        EXPECT_EQ(status, SDK_MEMORY_ALLOCATE_ERR);
        expectNoPatch();
        EXPECT_EQ(tracedBytes(), bytes);
        EXPECT_EQ(log.messages(tesk::kLogLevelError), std::vector<std::string>{});
      } else {
        EXPECT_EQ(status, SDK_SUCCESS);
        EXPECT_EQ(post_alloc::calls.load(), c.allocations);
        ASSERT_NE(face().patch, nullptr);
        EXPECT_EQ(tracedBytes(),
                  bytes + int64_t{face().pasteRegionW} * face().pasteRegionH * face().channel);
      }
    }
  }
}

TEST_F(ModelPostTest, ARepeatedFaceReplacesItsPatch) {
  const int64_t bytes = tracedBytes();
  ASSERT_EQ(post(), SDK_SUCCESS);
  const Bytes first = patchRgb(kSide, kSide);
  const int64_t patchBytes = int64_t{4} * kSide * kSide;
  EXPECT_EQ(tracedBytes(), bytes + patchBytes);
  ASSERT_EQ(post(), SDK_SUCCESS);
  EXPECT_EQ(patchRgb(kSide, kSide), first);
  EXPECT_EQ(tracedBytes(), bytes + patchBytes);
}

// ---- work buffers -----------------------------------------------------------

// The work buffers on a traced handle of their own, released before its
// uninit, whose final check must find nothing left.
class WorkBufferTest : public TracedHandleTest {
 protected:
  void TearDown() override {
    work_alloc::failAt = 0;
    releaseProcParamMem();
    log.clear();
    releaseHandle();
    EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
    GalleryTest::TearDown();
  }
};

// Each of the four buffers refused in turn: its line, the buffers made before
// it given back with it, the ones after it still made, and release-memory of
// the processing record leaves no traced byte behind.
TEST_F(WorkBufferTest, RefusedBufferGivesBackThoseBeforeItAndTheRestAreStillMade) {
  struct Buffer {
    uint8_t* sFaceVRELProcParam::*member;
    int64_t bytes;
    const char* missingLine;
  };
  // In the order they are made.
  const Buffer buffers[] = {
      {&sFaceVRELProcParam::mModelInput, kModelBufferBytes, vrel::kModelInputMissing},
      {&sFaceVRELProcParam::mModelOutput, kModelBufferBytes, vrel::kModelOutputMissing},
      {&sFaceVRELProcParam::mCropRGBU8, kCropBufferBytes, vrel::kCropBufferMissing},
      {&sFaceVRELProcParam::mWarpRGBU8, kModelBufferBytes, vrel::kWarpBufferMissing},
  };
  const int count = static_cast<int>(std::size(buffers));
  const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
  for (int failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    work_alloc::calls = 0;
    work_alloc::failAt = failing;
    log.clear();
    initProcParamMem();
    work_alloc::failAt = 0;
    EXPECT_EQ(work_alloc::calls.load(), count);
    EXPECT_EQ(log.messages(tesk::kLogLevelError),
              std::vector<std::string>{buffers[failing - 1].missingLine});
    int64_t held = 0;
    for (int b = 0; b < count; ++b) {
      const uint8_t* buffer = gl_procParam[0].*buffers[b].member;
      if (b < failing) {
        EXPECT_EQ(buffer, nullptr) << "buffer " << b;
      } else {
        EXPECT_NE(buffer, nullptr) << "buffer " << b;
        held += buffers[b].bytes;
      }
    }
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before + held);
    releaseProcParamMem();
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
  }
}

}  // namespace
}  // namespace gallery_test
