/*
 * Drives a restoration from reading the input to writing the output and stops at the first step
 * that fails. runRestore owns the pixels and has the host records made; restoreFaces lays image
 * records over the input and a blank output of the same size, and takes both through one
 * GallerySession. The GalleryRequest carries the faces in and the results out. So process has to
 * come before the debug images and the paste, and releaseMemory after the last look at the
 * results.
 */
#include "RestoreRun.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DebugImages.h"
#include "GalleryRequest.h"
#include "GallerySession.h"
#include "HostFaces.h"
#include "ImageOperation.h"
#include "PatchPlace.h"
#include "PhotoFiles.h"
#include "RestoreTexts.h"
#include "RunReport.h"
#include "SdkStatus.h"
#include "Stopwatch.h"
#include "TextFormat.h"
#include "features/harnVrelFaceGallery.h"
#include "znet_standin.h"

namespace vrel_restore {
namespace {

// The stand-in runtime reads its models from the tool's own folder unless the
// caller named another.
std::string useToolModels() {
  // setenv is reached only when the variable is unset or empty; its last argument, 1, is needed to
  // replace an empty value.
  const char* chosen = std::getenv(ZNET_STANDIN_MODEL_DIR_ENV);
  if (chosen != nullptr && chosen[0] != '\0') return chosen;
  ::setenv(ZNET_STANDIN_MODEL_DIR_ENV, VREL_RESTORE_MODEL_DIR, 1);
  return VREL_RESTORE_MODEL_DIR;
}

// A photograph record laid over the tool's pixels.
bool photographRecord(RgbaPhotograph& photograph, Image* image, Failure* failure) {
  // The record refers to the photograph's own vector, so the vector must not be resized or
  // destroyed while the record is in use.
  const int status =
      tesk::setImage(image, photograph.pixels.data(), photograph.width, photograph.height,
                     photograph.stride(), photograph.height, kHostRgbaFormat);
  if (status == SDK_SUCCESS) return true;
  return fail(status, formatText(kPhotographRefusedFormat, photograph.width, photograph.height),
              failure);
}

// A result's id is the position in the request's list, while its hostId is the caller's own id.
// With host ids 0 and 2 at positions 0 and 1, a result with id 1 stands for host face 2.
bool chosenFrom(const sFaceVRELGalleryOutParam& results, int hostPosition) {
  for (int k = 0; k < results.faceNum; ++k) {
    if (results.faces[k].id == hostPosition) return true;
  }
  return false;
}

// One line per restored face and per host face that was not chosen.
std::vector<std::string> restoredFaceLines(const GalleryRequest& request) {
  const sFaceVRELGalleryOutParam& results = *request.results();
  std::vector<std::string> lines;
  for (int k = 0; k < results.faceNum; ++k) {
    const sFaceVRELGalleryOutFace& face = results.faces[k];
    const Box place = patchPlace(face, results.scale);
    lines.push_back(formatText(
        kRestoredFaceFormat, k, face.hostId, face.pasteBox.x, face.pasteBox.y, face.pasteBox.w,
        face.pasteBox.h, static_cast<double>(face.alpha),
        face.hasMask != 0 ? kWithMask : kWithoutMask, place.w, place.h, place.x, place.y));
  }
  for (int position = 0; position < request.in().faceNum; ++position) {
    if (!chosenFrom(results, position)) {
      // Prints the host id found at that position, so the number matches the lines of the faces
      // stage.
      lines.push_back(formatText(kNotChosenFormat, request.in().faces[position].id));
    }
  }
  return lines;
}

bool processFaces(GallerySession& session, Image* photograph, GalleryRequest& request,
                  const RestoreOptions& options, Failure* failure) {
  Stopwatch clock;
  int calls = 0;
  const int status = session.process(photograph, &request, &calls);
  // With results at hand the message can say how far the processing got; without them the same
  // status falls through to the general message below.
  if (status == SDK_PROCESS_ERROR && request.results() != nullptr) {
    return fail(status, formatText(kFaceNotRestoredFormat, request.in().processedFaceNum), failure);
  }
  if (status != SDK_SUCCESS) return fail(status, kProcessFailed, failure);
  const sFaceVRELGalleryOutParam* results = request.results();
  // Missing results count as none chosen, so the caller may dereference results() once this
  // function has returned true.
  const int chosen = results != nullptr ? results->faceNum : 0;
  printStage(kStageProcess,
             formatText(kProcessDoneFormat, chosen, request.in().faceNum, calls,
                        options.orientation, options.cameraMode),
             clock.lap());
  if (chosen == 0) {
    return fail(SDK_WARNING_NONE_OBJECT, formatText(kNoneChosenFormat, request.in().faceNum),
                failure);
  }
  printFaces(restoredFaceLines(request));
  return true;
}

bool writeDebug(const RestoreOptions& options, const RgbaPhotograph& input,
                const GalleryRequest& request, Failure* failure) {
  Stopwatch clock;
  std::string why;
  int status = makeFolder(options.debugDir, &why);
  if (status != SDK_SUCCESS) {
    return fail(status, formatText(kDebugDirFailedFormat, options.debugDir.c_str(), why.c_str()),
                failure);
  }
  int written = 0;
  status = writeDebugImages(options.debugDir, input, *request.results(), &written, &why);
  if (status != SDK_SUCCESS)
    return fail(status, formatText(kDebugFailedFormat, why.c_str()), failure);
  printStage(kStageDebug, formatText(kDebugDoneFormat, written, options.debugDir.c_str()),
             clock.lap());
  return true;
}

// Counted from the flags after the paste, so it can be lower than the number of restored faces.
int pastedFaces(const sFaceVRELGalleryOutParam& results) {
  int pasted = 0;
  for (int k = 0; k < results.faceNum; ++k) pasted += results.faces[k].pasted != 0 ? 1 : 0;
  return pasted;
}

// The library's part, from init to uninit; the restored photograph in *output.
bool restoreFaces(const RestoreOptions& options, RgbaPhotograph& input,
                  std::vector<sFaceVRELGalleryInFace> records, RgbaPhotograph* output,
                  Failure* failure) {
  Stopwatch clock;
  GalleryRequest request(std::move(records), options.orientation, options.cameraMode);
  Image inputImage{};
  Image outputImage{};
  *output = blankPhotograph(input.width, input.height);
  // Both records are set before init, so a size the library refuses ends the run before the
  // session is started.
  if (!photographRecord(input, &inputImage, failure) ||
      !photographRecord(*output, &outputImage, failure)) {
    return false;
  }
  // The variable has to be set before init, which loads the models.
  const std::string models = useToolModels();
  GallerySession session;
  int status = session.init();
  if (status != SDK_SUCCESS) return fail(status, kInitFailed, failure);
  printStage(kStageInit, formatText(kInitDoneFormat, vrelGetVersionGallery(), models.c_str()),
             clock.lap());

  if (!processFaces(session, &inputImage, request, options, failure)) return false;
  // A debug failure ends the run before the paste, so no restored photograph is written.
  if (!options.debugDir.empty() && !writeDebug(options, input, request, failure)) return false;

  // writeDebug times itself with its own clock, so this lap is taken and dropped to keep its time
  // out of the paste line.
  clock.lap();
  status = session.paste(&inputImage, &outputImage, &request);
  if (status != SDK_SUCCESS) return fail(status, kPasteFailed, failure);
  printStage(kStagePaste, formatText(kPasteDoneFormat, pastedFaces(*request.results())),
             clock.lap());

  session.releaseMemory(&request);
  session.uninit();
  printStage(kStageRelease, kReleaseDone, clock.lap());
  return true;
}

}  // namespace

int runRestore(const RestoreOptions& options) {
  Stopwatch total;
  Stopwatch clock;
  RgbaPhotograph input;
  std::string why;
  int status = readPhotograph(options.input, &input, &why);
  if (status != SDK_SUCCESS) {
    return reportFailure(
        Failure{status, formatText(kReadFailedFormat, options.input.c_str(), why.c_str())});
  }
  printStage(kStageRead,
             formatText(kReadDoneFormat, options.input.c_str(), input.width, input.height),
             clock.lap());

  std::vector<sFaceVRELGalleryInFace> records;
  RgbaPhotograph output;
  Failure failure;
  // The || stops at the first failed step: restoreFaces runs only when there is at least one
  // record, and either step leaves its reason in the same failure.
  if (!hostFaceRecords(options, input, &records, &failure) ||
      !restoreFaces(options, input, std::move(records), &output, &failure)) {
    return reportFailure(failure);
  }

  clock.lap();
  // Writing waits until the whole library part, release and uninit included, has succeeded.
  status = writePhotograph(options.output, output, &why);
  if (status != SDK_SUCCESS) {
    return reportFailure(
        Failure{status, formatText(kWriteFailedFormat, options.output.c_str(), why.c_str())});
  }
  printStage(kStageWrite, formatText(kWriteDoneFormat, options.output.c_str()), clock.lap());
  // total has run since the start of the function, so this time spans all stages.
  printStage(kStageDone, formatText(kDoneFormat, options.output.c_str()), total.lap());
  return kExitRestored;
}

}  // namespace vrel_restore
