/*
 * Converts face descriptions from and to their text form. readFaceFile loads the whole file for
 * parseFaceText, which splits it into lines and lets parseFaceWords fill a fresh description from
 * each. Parsing ends at the first bad line; faces from earlier lines stay in the caller's vector,
 * which is appended to and not cleared. faceLine writes the numbers in the order parseFaceWords
 * reads them, so the two have to change together.
 */
#include "FaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "RestoreTexts.h"
#include "SdkStatus.h"
#include "TextFormat.h"

namespace vrel_restore {
namespace {

constexpr char kFaceKeyword[] = "face";
constexpr int kFaceNumbers = 14;  // box and five points

// The line without its comment.
std::string withoutComment(const std::string& line) {
  const size_t hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

bool readInt(std::istringstream& words, int* value) {
  std::string word;
  if (!(words >> word)) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12.5" leaves end at the point and is
  // refused. The range is checked before the cast because long can be wider than int.
  if (errno != 0 || *end != '\0' || parsed < -(1L << 30) || parsed > (1L << 30)) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool readFloat(std::istringstream& words, float* value) {
  std::string word;
  if (!(words >> word)) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtof(word.c_str(), &end);
  // An overflow such as 1e50 sets errno and fails here, though *value has already been
  // overwritten.
  return errno == 0 && *end == '\0';
}

// The numbers after "face" into the description; false with *why set.
bool parseFaceWords(std::istringstream& words, FaceDescription* face, std::string* why) {
  int n[kFaceNumbers];
  // A line that is too short and a word that is not a whole number end in the same message.
  for (int i = 0; i < kFaceNumbers; ++i) {
    if (!readInt(words, &n[i])) {
      *why = kFaceNumbersExpected;
      return false;
    }
  }
  face->box = Box{n[0], n[1], n[2], n[3]};
  face->eyes[0] = Point{n[4], n[5]};
  face->eyes[1] = Point{n[6], n[7]};
  face->nose = Point{n[8], n[9]};
  face->mouth[0] = Point{n[10], n[11]};
  face->mouth[1] = Point{n[12], n[13]};
  std::string name;
  // The angles may come in any order, and a repeated one replaces the earlier value.
  while (words >> name) {
    float* target = name == "roll"    ? &face->roll
                    : name == "yaw"   ? &face->yaw
                    : name == "pitch" ? &face->pitch
                                      : nullptr;
    if (target == nullptr) {
      *why = formatText(kUnknownAngleFormat, name.c_str());
      return false;
    }
    if (!readFloat(words, target)) {
      *why = formatText(kAngleExpectedFormat, name.c_str());
      return false;
    }
    // Needed to tell "roll 0" from no roll at all, since both leave the value at 0.
    if (target == &face->roll) face->rollGiven = true;
  }
  return true;
}

}  // namespace

int parseFaceText(const std::string& text, std::vector<FaceDescription>* faces, std::string* why) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(withoutComment(line));
    std::string keyword;
    // A line without words is skipped but still counted by the loop, so messages give the true
    // line number.
    if (!(words >> keyword)) continue;
    FaceDescription face;
    std::string problem;
    if (keyword != kFaceKeyword) {
      problem = formatText(kUnknownLineFormat, keyword.c_str());
    } else {
      // Failure is noticed through problem alone, so every failing path in there has to set a text
      // that is not empty.
      parseFaceWords(words, &face, &problem);
    }
    if (!problem.empty()) {
      *why = formatText(kFaceLineProblemFormat, number, problem.c_str());
      return SDK_INVALID_FACEINFO_ERR;
    }
    faces->push_back(face);
  }
  return SDK_SUCCESS;
}

int readFaceFile(const std::string& path, std::vector<FaceDescription>* faces, std::string* why) {
  // Cleared so that the message below cannot report an error left over from an earlier call.
  errno = 0;
  std::ifstream file(path);
  if (!file) {
    *why = std::strerror(errno);
    return SDK_FILE_OPEN_ERR;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return parseFaceText(text.str(), faces, why);
}

std::string faceLine(const FaceDescription& face) {
  std::string line = kFaceKeyword;
  line += formatText(" %d %d %d %d ", face.box.x, face.box.y, face.box.w, face.box.h);
  for (const Point& p : {face.eyes[0], face.eyes[1], face.nose, face.mouth[0], face.mouth[1]}) {
    line += formatText(" %d %d", p.x, p.y);
  }
  // %g keeps six significant digits, so 12.345678 is written as 12.3457.
  if (face.rollGiven) line += formatText(" roll %g", static_cast<double>(face.roll));
  if (face.yaw != 0.0f) line += formatText(" yaw %g", static_cast<double>(face.yaw));
  if (face.pitch != 0.0f) line += formatText(" pitch %g", static_cast<double>(face.pitch));
  return line;
}

}  // namespace vrel_restore
