/*
 * Turns the photograph's faces into the records the library is given, printing as it goes.
 * gatherFaces fills one list from either source, then hostFaceRecords takes that list in order,
 * checks each face against the photograph's size and appends a record for it. Both sources share
 * this loop; only the answer to a face that does not fit differs. Face lines are collected on the
 * way and printed after the stage line.
 */
#include "HostFaces.h"

#include <string>

#include "FaceDetector.h"
#include "FaceFile.h"
#include "HostFaceRecord.h"
#include "RestoreTexts.h"
#include "SdkStatus.h"
#include "Stopwatch.h"
#include "TextFormat.h"

namespace vrel_restore {
namespace {

// The faces of the photograph from the faces file or the detector.
bool gatherFaces(const RestoreOptions& options, const RgbaPhotograph& photograph,
                 std::vector<FaceDescription>* faces, Failure* failure) {
  std::string why;
  // A named faces file wins: the detector is not tried, even when the file cannot be read.
  if (!options.facesFile.empty()) {
    const int status = readFaceFile(options.facesFile, faces, &why);
    if (status == SDK_SUCCESS) return true;
    return fail(status, formatText(kFaceFileFailedFormat, options.facesFile.c_str(), why.c_str()),
                failure);
  }
  const int status = detectFaces(photograph, options.orientation, faces, &why);
  if (status == SDK_SUCCESS) return true;
  return fail(status, formatText(kDetectorFailedFormat, why.c_str()), failure);
}

}  // namespace

// A faces file must be right as it is; a detected face that does not fit is
// left out.
bool hostFaceRecords(const RestoreOptions& options, const RgbaPhotograph& photograph,
                     std::vector<sFaceVRELGalleryInFace>* records, Failure* failure) {
  Stopwatch clock;
  std::vector<FaceDescription> faces;
  if (!gatherFaces(options, photograph, &faces, failure)) return false;
  const bool fromFile = !options.facesFile.empty();
  std::vector<std::string> lines;
  for (size_t i = 0; i < faces.size(); ++i) {
    // The id is the place in the whole list, skipped faces included, so ids can have gaps: if face
    // 1 of three is left out, the records at positions 0 and 1 carry ids 0 and 2.
    const int id = static_cast<int>(i);
    std::string why;
    if (checkFace(faces[i], photograph.width, photograph.height, &why) != SDK_SUCCESS) {
      if (fromFile) {
        return fail(SDK_INVALID_FACEINFO_ERR,
                    formatText(kFaceRefusedFormat, id, options.facesFile.c_str(), why.c_str()),
                    failure);
      }
      lines.push_back(formatText(kFaceSkippedFormat, id, why.c_str()));
      continue;
    }
    records->push_back(
        hostFaceRecord(faces[i], id, options.orientation, photograph.width, photograph.height));
    lines.push_back(formatText(kFaceLineFormat, id, faceLine(faces[i]).c_str()));
  }
  // Counts the faces found, not the records kept.
  const int count = static_cast<int>(faces.size());
  printStage(kStageFaces,
             fromFile ? formatText(kFacesFromFileFormat, count, options.facesFile.c_str())
                      : formatText(kFacesDetectedFormat, count),
             clock.lap());
  printFaces(lines);
  if (!records->empty()) return true;
  return fail(
      SDK_WARNING_NONE_OBJECT,
      fromFile ? formatText(kNoFaceInFileFormat, options.input.c_str(), options.facesFile.c_str())
               : formatText(kNoFaceFoundFormat, options.input.c_str()),
      failure);
}

}  // namespace vrel_restore
