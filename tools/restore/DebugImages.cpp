/*
 * Turns a results record into PNG files, up to three for each face, and stops at the first one
 * that fails. writeDebugImages walks the faces and writeFaceImages builds one picture at a time,
 * passing its writer to writeCounted so that the count and the file name in the error text are
 * handled in one place. Patches and masks are read straight from the record's memory, so the
 * results must still be held at this point. The folder has to exist beforehand; makeFolder
 * provides it.
 */
#include "DebugImages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "PatchPlace.h"
#include "PhotoFiles.h"
#include "SdkStatus.h"

namespace vrel_restore {
namespace {

std::string faceFile(const std::string& folder, int face, const char* what) {
  return folder + "/face-" + std::to_string(face) + "-" + what + ".png";
}

// The part of `box` that lies inside the photograph, copied out.
RgbaPhotograph cut(const RgbaPhotograph& photograph, const Box& box) {
  // The box may hang over the edges: x = -10 and w = 50 on a photograph 100 wide give left 0,
  // right 40 and a part 40 wide.
  const int left = std::max(box.x, 0);
  const int top = std::max(box.y, 0);
  const int right = std::min(box.x + box.w, photograph.width);
  const int bottom = std::min(box.y + box.h, photograph.height);
  // For a box wholly outside, right - left or bottom - top is negative, which becomes a size of 0.
  RgbaPhotograph part = blankPhotograph(std::max(right - left, 0), std::max(bottom - top, 0));
  for (int y = 0; y < part.height; ++y) {
    std::memcpy(part.pixel(0, y), photograph.pixel(left, top + y),
                static_cast<size_t>(part.stride()));
  }
  return part;
}

RgbaPhotograph patchOf(const sFaceVRELGalleryOutFace& face) {
  RgbaPhotograph patch = blankPhotograph(face.pasteRegionW, face.pasteRegionH);
  // The length comes from the new picture, so face.patch must hold pasteRegionW x pasteRegionH
  // RGBA pixels without row padding.
  std::memcpy(patch.pixels.data(), face.patch, patch.pixels.size());
  return patch;
}

// Writes `file` through `write` and counts it; 0, or the failure with *why
// naming the file.
template <typename Write>
int writeCounted(const std::string& file, Write write, int* written, std::string* why) {
  // On failure write has to fill this same *why, because the file name is put in front of its
  // text.
  const int status = write(file);
  if (status != SDK_SUCCESS) {
    *why = file + ": " + *why;
    return status;
  }
  ++*written;
  return SDK_SUCCESS;
}

int writeFaceImages(const std::string& folder, int i, const RgbaPhotograph& input,
                    const sFaceVRELGalleryOutFace& face, float scale, int* written,
                    std::string* why) {
  int status = writeCounted(
      faceFile(folder, i, "crop"),
      [&](const std::string& file) {
        return writePhotograph(file, cut(input, patchPlace(face, scale)), why);
      },
      written, why);
  // A face without a patch is no error; its crop is still written.
  if (status == SDK_SUCCESS && face.patch != nullptr) {
    status = writeCounted(
        faceFile(folder, i, "patch"),
        [&](const std::string& file) { return writePhotograph(file, patchOf(face), why); }, written,
        why);
  }
  if (status == SDK_SUCCESS && face.hasMask != 0) {
    status = writeCounted(
        faceFile(folder, i, "mask"),
        [&](const std::string& file) {
          return writeGreyPng(file, face.mask, kFaceMaskSide, kFaceMaskSide, why);
        },
        written, why);
  }
  return status;
}

}  // namespace

int makeFolder(const std::string& folder, std::string* why) {
  // mkdir makes only the last folder of the path, so a missing parent ends in the failure below.
  if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) return SDK_SUCCESS;
  *why = std::strerror(errno);
  return SDK_FILE_WRITE_ERR;
}

int writeDebugImages(const std::string& folder, const RgbaPhotograph& input,
                     const sFaceVRELGalleryOutParam& results, int* written, std::string* why) {
  *written = 0;
  for (int i = 0; i < results.faceNum; ++i) {
    const int status =
        writeFaceImages(folder, i, input, results.faces[i], results.scale, written, why);
    // *written then still tells how many files were finished before the failure.
    if (status != SDK_SUCCESS) return status;
  }
  return SDK_SUCCESS;
}

}  // namespace vrel_restore
