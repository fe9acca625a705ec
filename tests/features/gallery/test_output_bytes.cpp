// The pipeline's output, byte for byte: photographs of seeded noise with the
// faces a gallery meets run through the exported entries (init, process to
// the end, paste, release-memory, uninit) on the stand-in runtime, and the
// 64-bit FNV-1a hashes of the output photograph and of every face's patch
// and mask compared with the values recorded when the rows were written. Any
// change that is meant to keep the bytes (a faster loop, a copy saved, a
// vector body) must leave every hash as it is; a change that moves a single
// byte of any image shows here, with the row and the image it moved.
//
// The restoration network is the restore tool's stand-in, which raises the
// contrast by 60 % about mid grey, so the restored face differs from its
// input at nearly every pixel; the segmentation network's mask is the red
// channel of its input (noise), so a mask has soft edges everywhere. Each
// row takes its own path through the pipeline and says which. The kernels
// give the same bytes on every architecture, so the values hold on x86-64
// (through the NEON emulation) and on AArch64 alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FaceSamples.h"
#include "GalleryFixture.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;

const std::string kContrastBody = "input 0 3145728\noutput 0 3145728 affine 0 1.6 -77\n";

// 64-bit FNV-1a.
uint64_t fnv1a(const uint8_t* bytes, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string hex(uint64_t value) {
  return formatText("0x%016llx", static_cast<unsigned long long>(value));
}

// A face as the host's detector would report it in the upright photograph
// (full size in camera mode 1): the sample face at hundredths / 100 of its
// size, rolled by `roll` degrees.
struct FacePlace {
  int32_t centreX;
  int32_t centreY;
  int32_t hundredths;
  float roll;
};

// What a face's results entry must hold: its patch size and the hashes of
// the patch and of its mask (0: the face has none).
struct FaceBytes {
  int32_t patchW;
  int32_t patchH;
  uint64_t patch;
  uint64_t mask;
};

struct OutputCase {
  const char* name;
  int width;  // the photograph as stored
  int height;
  int orientation;
  int cameraMode;
  float scale;
  bool blurriest;  // blur grading at its blurriest grade: blend mode 1, alpha 0.3
  std::vector<FacePlace> faces;
  uint64_t output;
  std::vector<FaceBytes> results;  // in the results record's order
};

// ISO 200 and 0.02 s of exposure rate the light as poor: every face of
// these sizes is kept with alpha 1, unless blur grading puts it in blend
// mode. A fusion alpha other than 1 outside blend mode (the fusion with a
// box-blurred copy) cannot come through the entries: the blur-level filter
// keeps a face at alpha 1, drops it at 0 or puts it in blend mode, and so
// does the small-face rule; the post-processing tests cover that fusion. No
// two paste boxes overlap except where a row says so. Paste boxes below:
// width x height in the processed photograph.
// clang-format off
const OutputCase kCases[] = {
    // Paste box 926: the cut of the 1024 restoration is shrunk by true area
    // at a ratio just above 1.
    {"UprightShrunk", 2560, 2400, 0, 0, 1.0f, false, {{1280, 1250, 250, 0.0f}},
     0x30cbe872f7cff04a, {{926, 926, 0xbac42d91158e663f, 0}}},
    // Paste box 1072: the enlarging path (three planes, bicubic each, merged).
    {"UprightEnlarged", 3200, 2400, 0, 0, 1.0f, false, {{1600, 1250, 300, 0.0f}},
     0x8995cc7a820b1f02, {{1072, 1072, 0x165d44849a60f71d, 0}}},
    // Rolled by 30 degrees: aligned onto the template on the canvas, warped
    // back into its crop of 1.6 times the paste box (476).
    {"Rolled30", 1600, 1200, 0, 0, 1.0f, false, {{800, 620, 150, 30.0f}},
     0xabd4c7acefee907d, {{476, 476, 0xaa84d0df882eff84, 0}}},
    // Two paste boxes of 324 sharing a stripe: both faces get masks and are
    // fused over the photograph under them.
    {"Overlapping", 1600, 1200, 0, 0, 1.0f, false, {{650, 620, 80, 0.0f}, {950, 620, 80, 0.0f}},
     0x9166cf6fdd9e4b12, {{324, 324, 0x593d39e9487f36b4, 0x96208a5c1a871772},
                          {324, 324, 0x770e89a236ce95ba, 0xcacf1af67aa2c7f4}}},
    // Camera mode 1: the face restored in the half-size copy (paste box
    // 242 x 244) at output scale 2, the photograph copied into the output.
    {"CameraMode1", 2400, 1800, 0, 1, 2.0f, false, {{1200, 920, 120, 0.0f}},
     0x99c47e2ee927fea9, {{484, 488, 0x1da99478382c1367, 0}}},
    // The stored photograph turned: the face's crop turned upright, its
    // restoration turned back (paste boxes 410 x 408 and 388 x 390).
    {"Turned90", 1200, 1600, 90, 0, 1.0f, false, {{800, 620, 100, 0.0f}},
     0xa060c931dec69bee, {{410, 408, 0x163243ec90883e29, 0}}},
    {"Turned180", 1600, 1200, 180, 0, 1.0f, false, {{800, 620, 100, 0.0f}},
     0xbe1d1a0a90f96f50, {{388, 390, 0xb649c65c56431ebf, 0}}},
    {"Turned270", 1200, 1600, 270, 0, 1.0f, false, {{800, 620, 100, 0.0f}},
     0x27bec648d4cef6e6, {{410, 408, 0x953dab265d824c7d, 0}}},
    // Blur level 800: blend mode 1, the restoration blended with the
    // unblurred crop at alpha 0.3.
    {"BlendMode1", 1600, 1200, 0, 0, 1.0f, true, {{800, 620, 100, 0.0f}},
     0xb1d0c8836fcfc184, {{388, 390, 0x29091c633f63d83b, 0}}},
    // Output scale 1.5: the photograph resized into a larger output, the
    // patch made at 1.5 times the paste box (276).
    {"OutputScale1_5", 1200, 900, 0, 0, 1.5f, false, {{600, 470, 70, 0.0f}},
     0xe50c02a431dc86cc, {{414, 414, 0xb83353bdc4e93bd8, 0}}},
};
// clang-format on

// The host records of a row's faces in the stored photograph.
std::vector<sFaceVRELGalleryInFace> hostFaces(const OutputCase& c) {
  std::vector<sFaceVRELGalleryInFace> faces;
  for (const FacePlace& place : c.faces) {
    const int32_t hostId = 70 + static_cast<int32_t>(faces.size());
    const sFaceVRELGalleryInFace upright =
        rolledFace(hostId, place.centreX, place.centreY, place.hundredths, place.roll);
    faces.push_back(turnedFace(upright, c.orientation, c.width, c.height));
  }
  return faces;
}

// The output photograph's side: the processed photograph's at output scale;
// camera mode 1 copies the photograph itself.
int outputSide(const OutputCase& c, int side) {
  return c.cameraMode == 1 ? side : static_cast<int>(c.scale * static_cast<float>(side));
}

// The row as recorded now, to copy into the table once a change of the
// bytes is intended.
std::string recorded(uint64_t output, const std::vector<FaceBytes>& results) {
  std::string text = hex(output) + ", {";
  for (size_t k = 0; k < results.size(); ++k) {
    const FaceBytes& r = results[k];
    text += formatText("%s{%d, %d, %s, %s}", k == 0 ? "" : ", ", r.patchW, r.patchH,
                       hex(r.patch).c_str(), r.mask == 0 ? "0" : hex(r.mask).c_str());
  }
  return text + "}";
}

class OutputBytesTest : public GalleryTest, public ::testing::WithParamInterface<OutputCase> {
 protected:
  void installModels(const OutputCase& c) {
    vrel_test::writeModel(models, vrel_test::kRestoreModel.fileName, kContrastBody);
    vrel_test::writeModel(models, vrel_test::kSegmentModel.fileName,
                          vrel_test::segmentChannelBody(0));
    if (c.blurriest) vrel_test::writeModel(models, vrel_test::kBlurriestBlurModel);
  }
};

TEST_P(OutputBytesTest, OutputPhotographPatchesAndMasksKeepTheirBytes) {
  const OutputCase& c = GetParam();
  installModels(c);
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph input(c.width, c.height, 4 * c.width, 0, 34);
  const int outW = outputSide(c, c.width);
  const int outH = outputSide(c, c.height);
  Photograph output(outW, outH, 4 * outW, 0, 35);
  HostRequest request(static_cast<int>(c.faces.size()));
  const std::vector<sFaceVRELGalleryInFace> faces = hostFaces(c);
  std::copy(faces.begin(), faces.end(), request.faces.begin());
  request.in.orientation = c.orientation;
  request.in.cameraMode = c.cameraMode;
  request.in.scale = c.scale;

  const sFaceVRELGalleryOutParam* record = processToEnd(request, input);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, static_cast<int>(c.faces.size())) << c.name;
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  std::vector<FaceBytes> results;
  for (int k = 0; k < record->faceNum; ++k) {
    const sFaceVRELGalleryOutFace& face = record->faces[k];
    SCOPED_TRACE(formatText("%s, face %d", c.name, k));
    // The row's path: aligned when rolled, in blend mode when graded
    // blurriest (a mask where the row records one shows in its hash).
    const FacePlace& place = c.faces[static_cast<size_t>(face.id)];
    EXPECT_EQ(face.isWarp, std::fabs(place.roll) >= 15.0f ? 1 : 0);
    EXPECT_EQ(face.alpha, c.blurriest ? 0.3f : 1.0f);
    ASSERT_NE(face.patch, nullptr);
    const size_t patchBytes = static_cast<size_t>(face.pasteRegionW) * face.pasteRegionH * 4;
    results.push_back(FaceBytes{face.pasteRegionW, face.pasteRegionH,
                                fnv1a(face.patch, patchBytes),
                                face.hasMask != 0 ? fnv1a(face.mask, kFaceMaskBytes) : 0});
  }

  ASSERT_EQ(vrelPasteImageGallery(handle, input.image(), output.image(), request.results()),
            SDK_SUCCESS);
  EXPECT_EQ(record->allFacePasted, 1);
  const uint64_t outputHash = fnv1a(output.bytes().data(), output.bytes().size());

  EXPECT_EQ(hex(outputHash), hex(c.output)) << c.name << ": the output photograph differs";
  ASSERT_EQ(results.size(), c.results.size());
  for (size_t k = 0; k < results.size(); ++k) {
    const FaceBytes& got = results[k];
    const FaceBytes& want = c.results[k];
    EXPECT_EQ(formatText("%d x %d", got.patchW, got.patchH),
              formatText("%d x %d", want.patchW, want.patchH))
        << c.name << ": the size of patch " << k << " differs";
    EXPECT_EQ(hex(got.patch), hex(want.patch)) << c.name << ": patch " << k << " differs";
    EXPECT_EQ(hex(got.mask), hex(want.mask)) << c.name << ": the mask of face " << k << " differs";
  }
  if (HasFailure()) {
    ADD_FAILURE() << c.name << " as recorded now: " << recorded(outputHash, results);
  }
  finishPhotograph(request);
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputBytesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace gallery_test
