// The exported process and paste entries on random host records and small
// photographs: a photograph of random size, stride, rows and format, up to
// three face records with boxes and landmarks in and around it, random
// orientation, camera mode and scale; the process entry is called until it
// reports every face done (or fails), then the paste entry writes into an
// output photograph of random size, and release-memory ends the photograph.
// Photographs are arrays of exactly their bytes; the handle lives for the
// whole run, on the stand-in runtime with the pipeline's three models.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ImageOperation.h"
#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/GalleryHostRecords.h"
#include "features/harnVrelFaceGallery.h"
#include "features/support/StandinModels.h"
#include "support/FuzzImage.h"
#include "support/temp_folder.h"

namespace {

using namespace vrel_fuzz;

class Handle {
 public:
  Handle() {
    check(vrel_test::installPipelineModels(models_), "cannot install the models");
    check(vrelFaceInitGallery(&handle_) == SDK_SUCCESS && handle_ != nullptr, "init failed");
    tesk::LogPrintf::setLogStatus(0);
  }
  ~Handle() { vrelUninitGallery(handle_); }
  void* get() const { return handle_; }

 private:
  vrel_test::TempFolder models_;
  void* handle_ = nullptr;
};

// A photograph over an array of exactly stride * rows bytes.
struct Photograph {
  Photograph(FuzzInput& in, int w, int h) {
    const int stride = 4 * w + in.choose({0, 0, 4, 12, -4});
    // Planes with a row fewer than the height, the height, or a spare row.
    const int rows = h + in.choose({0, 0, 1, -1});
    const ImageFormatType format = in.choose<ImageFormatType>({kHostRgbaFormat, kHostRgbaFormat, 5, 1});
    const size_t bytes = stride > 0 && rows > 0 ? static_cast<size_t>(stride) * rows : 0;
    pixels.reset(new uint8_t[bytes == 0 ? 1 : bytes]);
    Noise noise(in.seed());
    for (size_t i = 0; i < bytes; ++i) pixels[i] = noise.nextByte();
    if (tesk::setImage(&image, pixels.get(), w, h, stride, rows, format) != SDK_SUCCESS) {
      image = Image{};
      image.width = static_cast<uint32_t>(w);
      image.height = static_cast<uint32_t>(h);
      image.format = format;
    }
  }
  std::unique_ptr<uint8_t[]> pixels;
  Image image{};
};

sFaceVRELGalleryInFace hostFace(FuzzInput& in, int k, int w, int h) {
  sFaceVRELGalleryInFace face{};
  face.id = k;
  face.rect = {in.range(-8, w + 8), in.range(-8, h + 8), in.range(-2, w + 8), in.range(-2, h + 8)};
  for (int i = 0; i < 16; ++i) face.landmarks[i] = in.range(-8, (i % 2 == 0 ? w : h) + 8);
  face.yaw = static_cast<float>(in.range(-90, 90));
  face.roll = static_cast<float>(in.range(-180, 180));
  face.pitch = static_cast<float>(in.range(-90, 90));
  const uint8_t occlusion = in.byte();
  for (int i = 0; i < kHostOcclusionFlagCount; ++i) face.occlusionFlags[i] = (occlusion >> (i % 8)) & 1;
  face.landmarkNum = in.choose({285, 296, 0, -1, 1000});
  face.auxCoord0 = in.range(-4, w + 4);
  face.auxCoord1 = in.range(-4, h + 4);
  return face;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Handle handle;
  FuzzInput in(data, size);
  const int w = in.range(1, 96), h = in.range(1, 96);
  Photograph photograph(in, w, h);

  std::vector<sFaceVRELGalleryInFace> faces(static_cast<size_t>(in.range(0, 3)));
  for (size_t k = 0; k < faces.size(); ++k) faces[k] = hostFace(in, static_cast<int>(k), w, h);
  sFaceVRELGalleryInParam inParam{};
  inParam.faceNum = static_cast<int32_t>(faces.size());
  inParam.faces = faces.empty() ? nullptr : faces.data();
  inParam.orientation = in.choose({0, 90, 180, 270, 45});
  inParam.cameraMode = in.choose({0, 1, 2});
  inParam.scale = in.choose({1.0f, 2.0f, 0.5f, 0.0f});
  inParam.zoomValue = in.choose({1.0f, 2.5f});
  inParam.mirrorEnable = in.range(0, 1);
  inParam.iso = 100;
  sFaceVRELGalleryParam param{&inParam, nullptr};

  int status = SDK_SUCCESS;
  for (int call = 0; call < 5 && status == SDK_SUCCESS && !inParam.allFaceProcessed; ++call) {
    status = vrelFaceProcessGallery(handle.get(), &photograph.image, &param);
  }
  if (param.outParam != nullptr) {
    const int outW = in.choose({w, 2 * w, w / 2 + 1}), outH = in.choose({h, 2 * h, h / 2 + 1});
    Photograph output(in, outW, outH);
    vrelPasteImageGallery(handle.get(), &photograph.image, &output.image, param.outParam);
  }
  vrelReleaseMemoryGallery(handle.get());
  return 0;
}
