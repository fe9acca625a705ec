// The detector on OpenCV's Haar cascades (Debian's opencv-data): faces in the
// upright grey picture, then two eyes inside the upper part of each face box.
// The nose tip and the mouth corners follow from the eyes with the
// proportions of an average face, as a detector that finds only eyes would
// place them; a face whose eyes are not found gets them where they sit in an
// average face box.
#include "FaceDetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "RestoreTexts.h"
#include "SdkStatus.h"
#include "TextFormat.h"

namespace vrel_restore {
namespace {

constexpr char kCascadeDir[] = VREL_RESTORE_CASCADE_DIR;
constexpr char kFaceCascade[] = "haarcascade_frontalface_default.xml";
constexpr char kEyeCascade[] = "haarcascade_eye.xml";

// Face search: each scale 10% above the last, five overlapping hits for a
// face, faces at least a twentieth of the shorter side (and 24 pixels).
constexpr double kScaleStep = 1.1;
constexpr int kFaceNeighbours = 5;
constexpr int kMinFaceDivisor = 20;
constexpr int kMinFaceSide = 24;
// Eye search in the upper 60% of the face box, eyes at least a tenth of it.
constexpr double kEyeBandHeight = 0.6;
constexpr int kEyeNeighbours = 3;
constexpr int kMinEyeDivisor = 10;
// A plausible eye pair: apart by a quarter to two thirds of the face width,
// level within a quarter of it.
constexpr double kMinEyeSpan = 0.25;
constexpr double kMaxEyeSpan = 0.65;
constexpr double kMaxEyeTilt = 0.25;
// Eyes of an average face box, as fractions of its width and height.
constexpr double kEyeLeftX = 0.30;
constexpr double kEyeRightX = 0.70;
constexpr double kEyeRowY = 0.38;
// From the eye midpoint, in eye distances: the nose tip below it, the mouth
// corners further below and to either side.
constexpr double kNoseDrop = 0.59;
constexpr double kMouthDrop = 1.04;
constexpr double kMouthHalfWidth = 0.44;

struct Vec {
  double x, y;
};

Vec centreOf(const cv::Rect& r) { return Vec{r.x + 0.5 * r.width, r.y + 0.5 * r.height}; }

Point rounded(Vec v) {
  return Point{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))};
}

cv::Mat uprightGrey(const RgbaPhotograph& photograph, int orientation) {
  const cv::Mat rgba(photograph.height, photograph.width, CV_8UC4,
                     const_cast<uint8_t*>(photograph.pixels.data()));
  cv::Mat grey;
  cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
  cv::Mat upright;
  switch (orientation) {
    case 90:
      cv::rotate(grey, upright, cv::ROTATE_90_CLOCKWISE);
      break;
    case 180:
      cv::rotate(grey, upright, cv::ROTATE_180);
      break;
    case 270:
      cv::rotate(grey, upright, cv::ROTATE_90_COUNTERCLOCKWISE);
      break;
    default:
      upright = grey;
  }
  cv::equalizeHist(upright, upright);
  return upright;
}

// The two eye centres of the face, left first, or false when no plausible
// pair is found.
bool findEyes(cv::CascadeClassifier& eyes, const cv::Mat& picture, const cv::Rect& face, Vec* left,
              Vec* right) {
  const cv::Rect band(face.x, face.y, face.width, static_cast<int>(face.height * kEyeBandHeight));
  std::vector<cv::Rect> found;
  const int minEye = std::max(1, face.width / kMinEyeDivisor);
  eyes.detectMultiScale(picture(band), found, kScaleStep, kEyeNeighbours, 0,
                        cv::Size(minEye, minEye));
  const double middle = 0.5 * face.width;
  const cv::Rect* best[2] = {nullptr, nullptr};
  for (const cv::Rect& eye : found) {
    const int side = centreOf(eye).x < middle ? 0 : 1;
    if (best[side] == nullptr || eye.area() > best[side]->area()) best[side] = &eye;
  }
  if (best[0] == nullptr || best[1] == nullptr) return false;
  const Vec a = centreOf(*best[0]);
  const Vec b = centreOf(*best[1]);
  const double span = b.x - a.x;
  if (span < kMinEyeSpan * face.width || span > kMaxEyeSpan * face.width ||
      std::fabs(b.y - a.y) > kMaxEyeTilt * face.width) {
    return false;
  }
  *left = Vec{face.x + a.x, face.y + a.y};
  *right = Vec{face.x + b.x, face.y + b.y};
  return true;
}

// The face in upright coordinates from its box and eyes.
FaceDescription uprightFace(const cv::Rect& face, Vec left, Vec right) {
  const Vec along{right.x - left.x, right.y - left.y};
  const Vec down{-along.y, along.x};  // the eye line turned a quarter clockwise
  const Vec middle{0.5 * (left.x + right.x), 0.5 * (left.y + right.y)};
  const auto at = [&](double drop, double side) {
    return rounded(
        Vec{middle.x + drop * down.x + side * along.x, middle.y + drop * down.y + side * along.y});
  };
  FaceDescription d;
  d.box = Box{face.x, face.y, face.width, face.height};
  d.eyes[0] = rounded(left);
  d.eyes[1] = rounded(right);
  d.nose = at(kNoseDrop, 0.0);
  d.mouth[0] = at(kMouthDrop, -kMouthHalfWidth);
  d.mouth[1] = at(kMouthDrop, kMouthHalfWidth);
  return d;
}

}  // namespace

bool faceDetectorBuilt() { return true; }

int detectFaces(const RgbaPhotograph& photograph, int orientation,
                std::vector<FaceDescription>* faces, std::string* why) {
  cv::CascadeClassifier faceCascade;
  cv::CascadeClassifier eyeCascade;
  for (const auto& [cascade, file] :
       {std::make_pair(&faceCascade, kFaceCascade), std::make_pair(&eyeCascade, kEyeCascade)}) {
    const std::string path = std::string(kCascadeDir) + "/" + file;
    if (!cascade->load(path)) {
      *why = formatText(kCascadeMissingFormat, path.c_str());
      return SDK_FILE_NOT_EXIST_ERR;
    }
  }
  const cv::Mat picture = uprightGrey(photograph, orientation);
  const int minFace =
      std::max(kMinFaceSide, std::min(picture.cols, picture.rows) / kMinFaceDivisor);
  std::vector<cv::Rect> found;
  faceCascade.detectMultiScale(picture, found, kScaleStep, kFaceNeighbours, 0,
                               cv::Size(minFace, minFace));
  std::sort(found.begin(), found.end(),
            [](const cv::Rect& a, const cv::Rect& b) { return a.x < b.x; });
  for (const cv::Rect& face : found) {
    Vec left{face.x + kEyeLeftX * face.width, face.y + kEyeRowY * face.height};
    Vec right{face.x + kEyeRightX * face.width, left.y};
    findEyes(eyeCascade, picture, face, &left, &right);
    faces->push_back(storedFromUprightFace(uprightFace(face, left, right), orientation,
                                           photograph.width, photograph.height));
  }
  return SDK_SUCCESS;
}

}  // namespace vrel_restore
