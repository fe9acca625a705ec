// The exported entries' own layer: the bypass and log-level properties, the
// version and status names, set-param's identifier table, and the argument
// checks of process and paste in the order the host meets them.
#include <chrono>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "features/GalleryConfig.h"
#include "features/GalleryTexts.h"
#include "features/strategy/PasteTexts.h"
#include "support/log_capture.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;
using Messages = std::vector<std::string>;

// A null of type void*, passed to formatText where an expected log line prints a pointer argument
// that was null.
void* const kNull = nullptr;

// A property value as the host's tooling leaves it; null: the property is
// absent.
struct PropertyCase {
  const char* value;
  // May be negative or above 1. The entries return the number they read, and it is not reduced to
  // a yes or no.
  int number;  // what the entry reads
};

// The reset comes first because the cases run one after another: a null value must leave the
// property absent, not holding the text of the case before.
void setOrClear(const char* key, const char* value) {
  vrel::standin::resetProperties();
  if (value != nullptr) setProperty(key, value);
}

using GalleryProperties = GalleryTest;

TEST_F(GalleryProperties, BypassIsTheLeadingNumberOneOfItsProperty) {
  // The table pins a lenient reading: a leading blank or plus sign is accepted, text after the
  // digits is ignored, and text without a leading number counts as 0. So " 1", "1x" and "+1" all
  // read 1, while "abc" reads the same as an absent property.
  const PropertyCase cases[] = {{nullptr, 0}, {"0", 0},   {"1", 1},   {" 1", 1},   {"1x", 1},
                                {"2", 2},     {"abc", 0}, {"-1", -1}, {"+1", 1},   {"255", 255}};
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
    setOrClear(tesk::kBypassProperty, c.value);
    EXPECT_EQ(vrelGetBypassPropertyGallery(), c.number);
    // Release-memory without a handle shows whether the entry is bypassed:
    // 0 and the bypass line, or its refusal without a line.
    log.clear();
    // The bypass needs exactly 1, not just a number other than 0: "2", "-1" and "255" are returned
    // as they stand, yet release-memory still takes its normal path and refuses the null handle.
    if (c.number == 1) {
      EXPECT_EQ(vrelReleaseMemoryGallery(nullptr), SDK_SUCCESS);
      EXPECT_EQ(log.messages(tesk::kLogLevelInfo), Messages{vrel::kReleaseMemoryBypassed});
    } else {
      EXPECT_EQ(vrelReleaseMemoryGallery(nullptr), SDK_INVALID_ARGUMENT_ERR);
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(GalleryProperties, LogLevelOfZeroOrNoNumberIsOneAndInitSetsIt) {
  // Unlike the bypass property, a result of 0 is replaced by 1, so "0", "abc" and an absent
  // property cannot be told apart. Other numbers pass through, negative ones included: "-3" stays
  // -3.
  const PropertyCase cases[] = {{nullptr, 1}, {"0", 1},   {"1", 1},   {" 1", 1},   {"1x", 1},
                                {"2", 2},     {"abc", 1}, {"-3", -3}, {"+4", 4},   {"255", 255}};
  vrel_test::ScopedLogMask restored;
  // A set handle variable: init sets the mask and returns before any work.
  int placeholder = 0;
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
    setOrClear(tesk::kLogLevelProperty, c.value);
    EXPECT_EQ(vrelGetLogLevelGallery(), c.number);
    // 0x3f is 63, which no case expects, so finding the case's number afterwards shows that init
    // itself wrote the mask and that it was not left over from the previous round.
    tesk::LogPrintf::setLogStatus(0x3f);
    void* kept = &placeholder;
    EXPECT_EQ(vrelFaceInitGallery(&kept), SDK_SUCCESS);
    EXPECT_EQ(kept, &placeholder);
    EXPECT_EQ(tesk::LogPrintf::logLevel(), c.number);
  }
}

TEST_F(GalleryProperties, SetLogStatusStoresTheMaskUnchanged) {
  vrel_test::ScopedLogMask restored;
  // The setter has no replacement for 0, unlike the property path above where 0 becomes 1. The
  // values 0x1234 and -1 would show any cut to a byte or to a few flag bits.
  for (int mask : {0, 0x25, 0x1234, -1}) {
    vrelSetLogStatusGallery(mask);
    EXPECT_EQ(tesk::LogPrintf::logLevel(), mask);
  }
}

TEST(GalleryNames, VersionTextAndNumber) {
  const char* version = vrelGetVersionGallery();
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, kVrelFaceVersion);
  EXPECT_EQ(vrelGetVersionGallery(), version);  // one static text
  // The numeric version is the text with its dots dropped and the remaining digits read as one
  // decimal number, so the two entries must change together.
  std::string digits;
  for (const char* c = version; *c != '\0'; ++c) {
    if (*c != '.') digits += *c;
  }
  EXPECT_EQ(vrelGetVersionGalleryLong(), std::stol(digits));
  // Pins the number itself. The check above would still pass if text and number moved together, so
  // a new version has to be entered here as well.
  EXPECT_EQ(vrelGetVersionGalleryLong(), 20201);
}

TEST(GalleryNames, StatusNamesAreTheBaseLibrarysNames) {
  EXPECT_STREQ(vrelStatusToStringInfoGallery(SDK_SUCCESS), kSdkSuccessName);
  for (int code : {SDK_INIT_ERROR, SDK_PROCESS_ERROR, SDK_IMAGE_BASE_ERR, SDK_IMAGE_FORMAT_ERR,
                   SDK_INVALID_ARGUMENT_ERR, SDK_INPUT_ARGUMENT_ERR, SDK_INVALID_FACEINFO_ERR,
                   SDK_MEMORY_ALLOCATE_ERR, SDK_ERR_UNSUPPORT}) {
    SCOPED_TRACE(code);
    // EXPECT_STREQ treats two null pointers as equal. Without this assertion a code that had lost
    // its name in both places would still pass.
    ASSERT_NE(statusToString(code), nullptr);
    EXPECT_STREQ(vrelStatusToStringInfoGallery(code), statusToString(code));
  }
  // Codes without a name: the assertion first confirms that the base library returns null for
  // them, then the entry must hand on that null instead of a text of its own. Callers therefore
  // have to expect null from it.
  for (int unnamed : {0x11, -1}) {
    ASSERT_EQ(statusToString(unnamed), nullptr);
    EXPECT_EQ(vrelStatusToStringInfoGallery(unnamed), nullptr);
  }
}

// ---- set-param ---------------------------------------------------------------

enum class Word { None, ProcessCancel, PasteCancel, ProcessState, PasteState };

// The four global control words as one value, so that a test can compare them together and catch a
// change to a word it did not mean to touch.
struct Words {
  int processCancel, pasteCancel, processState, pasteState;
  bool operator==(const Words& o) const {
    return processCancel == o.processCancel && pasteCancel == o.pasteCancel &&
           processState == o.processState && pasteState == o.pasteState;
  }
};

// The words are loaded one by one, so the result is a consistent picture only while no other
// thread is storing to them.
Words currentWords() {
  return {gl_processCancel.load(), gl_pasteCancel.load(), gl_processState.load(),
          gl_pasteState.load()};
}

// The cancel words are stored as single bytes. A cancel value above 255 would lose its upper bits
// here and would not compare equal to the Words it came from, so cases must keep those two within
// 0 to 255.
void setWords(const Words& w) {
  gl_processCancel.store(static_cast<uint8_t>(w.processCancel));
  gl_pasteCancel.store(static_cast<uint8_t>(w.pasteCancel));
  gl_processState.store(w.processState);
  gl_pasteState.store(w.pasteState);
}

// Lets GoogleTest print the four numbers when a comparison fails. Without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Words& w) {
  return out << "{" << w.processCancel << ", " << w.pasteCancel << ", " << w.processState << ", "
             << w.pasteState << "}";
}

struct SetParamCase {
  const char* name;
  // When hasValue or hasId is false, the call gets a null pointer in that place and the number in
  // the table is not used.
  bool hasValue;
  bool hasId;
  uint32_t id;
  int32_t value;   // the four value bytes, read as a byte or a word
  int expected;
  const char* errorLine;  // null: no line
  // The state of all four words after the call, starting from kWordsBefore. A refused call is
  // expected to leave that start unchanged.
  Words after;
};

// Four different numbers, none of which a case writes (1, -7 or the whole word), so a store into
// the wrong word or a missing store shows up in the comparison.
constexpr Words kWordsBefore = {0x11, 0x22, 7, 9};

TEST_F(GalleryTest, SetParamAppliesItsIdentifierTableAndPausesEveryCall) {
  // Value 0x7F5A0301: its first byte is 1 (little-endian), the byte the
  // cancel identifiers read; the state identifiers read the whole word.
  constexpr int32_t kWord = 0x7F5A0301;
  // Identifiers 0 and 1 are accepted without effect, 2 to 5 select one word each, and 6 is the
  // first one refused. 0xFFFFFFFF would be -1 if read as signed and could slip under an upper
  // limit, so it checks that the identifier is treated as unsigned. With the same value,
  // identifier 2 stores 1 and identifier 5 stores 0x7F5A0301.
  const SetParamCase cases[] = {
      {"identifier 0", true, true, 0, kWord, SDK_SUCCESS, nullptr, kWordsBefore},
      {"identifier 1", true, true, 1, kWord, SDK_SUCCESS, nullptr, kWordsBefore},
      {"process cancel", true, true, 2, kWord, SDK_SUCCESS, nullptr, {1, 0x22, 7, 9}},
      {"paste cancel", true, true, 3, kWord, SDK_SUCCESS, nullptr, {0x11, 1, 7, 9}},
      {"process state", true, true, 4, -7, SDK_SUCCESS, nullptr, {0x11, 0x22, -7, 9}},
      {"paste state", true, true, 5, kWord, SDK_SUCCESS, nullptr, {0x11, 0x22, 7, kWord}},
      {"identifier 6", true, true, 6, kWord, SDK_INVALID_ARGUMENT_ERR, vrel::kSetParamWrongId,
       kWordsBefore},
      {"identifier 0xFFFFFFFF", true, true, 0xFFFFFFFFu, kWord, SDK_INVALID_ARGUMENT_ERR,
       vrel::kSetParamWrongId, kWordsBefore},
      {"value null", false, true, 2, kWord, SDK_INVALID_ARGUMENT_ERR, vrel::kSetParamNull,
       kWordsBefore},
      {"identifier null", true, false, 2, kWord, SDK_INVALID_ARGUMENT_ERR, vrel::kSetParamNull,
       kWordsBefore},
  };
  for (const SetParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The entries take plain void pointers, so value and identifier are copied out of the constant
    // table before their addresses are passed.
    int32_t value = c.value;
    uint32_t id = c.id;
    void* valuePointer = c.hasValue ? &value : nullptr;
    void* idPointer = c.hasId ? &id : nullptr;
    const Messages expectedLines =
        c.errorLine != nullptr ? Messages{c.errorLine} : Messages{};

    // getParams makes the same checks and changes nothing.
    setWords(kWordsBefore);
    log.clear();
    EXPECT_EQ(getParams(valuePointer, idPointer), c.expected);
    EXPECT_EQ(currentWords(), kWordsBefore);
    EXPECT_EQ(log.messages(tesk::kLogLevelError), expectedLines);

    log.clear();
    // The wait of at least 100 ms applies to refused calls too, so the ten cases take a second or
    // more together. The steady clock is used because a change of the system time cannot shorten
    // the measured span.
    const auto start = std::chrono::steady_clock::now();
    // The handle is null in every case: set-param works on global words and does not need one.
    EXPECT_EQ(vrelSetParamGallery(nullptr, valuePointer, idPointer), c.expected);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(currentWords(), c.after);
    EXPECT_EQ(log.messages(tesk::kLogLevelError), expectedLines);
    // Compares the count over all levels, so a line written at a level other than error would fail
    // here as well.
    EXPECT_EQ(log.lines().size(), expectedLines.size());
  }
  // The words are global and outlive this test. Left as they are, they would be seen by the next
  // test in the process.
  clearProcessWords();
}

// ---- process arguments -------------------------------------------------------

struct ProcessCheck {
  const char* name;
  bool withHandle;
  bool withPhotograph;
  bool withParam;
  ImageFormatType format;
  int expected;
  // Not the same for all refusals: a null param or photograph is reported at debug level, a null
  // handle or a wrong format at error level.
  const char* level;
  std::string message;
};

TEST_F(GalleryTest, ProcessChecksParamPhotographHandleAndFormatInThatOrder) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  // Several cases break more than one argument, and the expected line tells which check came
  // first. With everything null the param is reported, with photograph and handle null the
  // photograph, and with a null handle and format 5 the handle. The format is thus the last check,
  // and swapping two of them would change the status a host receives.
  const std::vector<ProcessCheck> checks = {
      {"all null", false, false, false, kRgbaFormat, SDK_INVALID_ARGUMENT_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInOutParamFormat, kNull)},
      {"param null", true, true, false, kRgbaFormat, SDK_INVALID_ARGUMENT_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInOutParamFormat, kNull)},
      {"photograph and handle null", false, false, true, kRgbaFormat, SDK_IMAGE_BASE_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInputImageFormat, kNull)},
      {"photograph null", true, false, true, kRgbaFormat, SDK_IMAGE_BASE_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInputImageFormat, kNull)},
      {"handle null", false, true, true, kRgbaFormat, SDK_PROCESS_ERROR, tesk::kLogLevelError,
       vrel::kNullProcessHandle},
      {"handle null, format 5", false, true, true, kTwoPlaneFormat, SDK_PROCESS_ERROR,
       tesk::kLogLevelError, vrel::kNullProcessHandle},
      {"format 5", true, true, true, kTwoPlaneFormat, SDK_IMAGE_FORMAT_ERR, tesk::kLogLevelError,
       formatText(vrel::kWrongInputFormatFormat, kTwoPlaneFormat)},
  };
  for (const ProcessCheck& c : checks) {
    SCOPED_TRACE(c.name);
    Photograph photograph(40, 30, 160);
    photograph.image()->format = c.format;
    // Camera mode 1: any work would show in the face records.
    HostRequest request;
    request.in.cameraMode = 1;
    const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
    gl_processCancel.store(1);
    gl_processState.store(7);
    log.clear();
    EXPECT_EQ(vrelFaceProcessGallery(c.withHandle ? handle : nullptr,
                                     c.withPhotograph ? photograph.image() : nullptr,
                                     c.withParam ? &request.param : nullptr),
              c.expected);
    EXPECT_EQ(log.messages(c.level), Messages{c.message});
    // A single line over all levels. When the driver itself refuses a call, for example for a
    // missing in-param, a second line with the status name follows, so the count also separates
    // the two layers.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(sameFaces(request.faces, facesBefore));
    EXPECT_EQ(request.results(), nullptr);
    EXPECT_EQ(request.in.faceInfoReady, 0);
    // The driver was not reached: it clears both words first.
    EXPECT_EQ(gl_processCancel.load(), 1);
    EXPECT_EQ(gl_processState.load(), 7);
  }
  clearProcessWords();
}

// ---- paste arguments and the output fill ---------------------------------------

struct PasteCheck {
  const char* name;
  bool withHandle;
  bool withRecord;
  bool withInput;
  bool withOutput;
  ImageFormatType inputFormat;
  ImageFormatType outputFormat;
  int expected;
  // The level follows the same split as in process: null pointers at debug, wrong formats at
  // error.
  const char* level;
  std::string message;
};

TEST_F(GalleryTest, PasteChecksRecordImagesAndFormatsBeforeWritingAnything) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  // The order is record, input, output, then both formats. The last case has a null handle and
  // still gets the format error, whereas process looks at its handle before the format. The format
  // message prints both formats, so it shows which side was wrong.
  const std::vector<PasteCheck> checks = {
      {"all null", false, false, false, false, kRgbaFormat, kRgbaFormat, SDK_INVALID_ARGUMENT_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInOutParamFormat, kNull)},
      {"record null", true, false, true, true, kRgbaFormat, kRgbaFormat,
       SDK_INVALID_ARGUMENT_ERR, tesk::kLogLevelDebug,
       formatText(vrel::kNullInOutParamFormat, kNull)},
      {"input null", true, true, false, true, kRgbaFormat, kRgbaFormat, SDK_IMAGE_BASE_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullInputImageFormat, kNull)},
      {"output null", true, true, true, false, kRgbaFormat, kRgbaFormat, SDK_IMAGE_BASE_ERR,
       tesk::kLogLevelDebug, formatText(vrel::kNullOutputImageFormat, kNull)},
      {"input format 5", true, true, true, true, kTwoPlaneFormat, kRgbaFormat,
       SDK_IMAGE_FORMAT_ERR, tesk::kLogLevelError,
       formatText(vrel::kWrongPasteFormatFormat, kTwoPlaneFormat, kRgbaFormat)},
      {"output format 5, handle null", false, true, true, true, kRgbaFormat, kTwoPlaneFormat,
       SDK_IMAGE_FORMAT_ERR, tesk::kLogLevelError,
       formatText(vrel::kWrongPasteFormatFormat, kRgbaFormat, kTwoPlaneFormat)},
  };
  for (const PasteCheck& c : checks) {
    SCOPED_TRACE(c.name);
    Photograph input(40, 30, 160, 0, 1);
    Photograph output(40, 30, 160, 0, 2);
    input.image()->format = c.inputFormat;
    output.image()->format = c.outputFormat;
    const std::vector<uint8_t> outputBefore = output.bytes();
    sFaceVRELGalleryOutParam record{};
    // Camera mode 1 with two images of equal layout would copy the input even without a handle. A
    // check that ran after the fill would therefore show as changed output bytes.
    record.cameraMode = 1;
    log.clear();
    EXPECT_EQ(vrelPasteImageGallery(c.withHandle ? handle : nullptr,
                                    c.withInput ? input.image() : nullptr,
                                    c.withOutput ? output.image() : nullptr,
                                    c.withRecord ? &record : nullptr),
              c.expected);
    EXPECT_EQ(log.messages(c.level), Messages{c.message});
    // Also shows that the paste entry's information lines are not written for a call refused at
    // this stage.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(output.bytes(), outputBefore);
  }
}

// The paste entry's three information lines come before the fill.
void expectPasteInformationLines(const GalleryLog& log) {
  // Counted by format alone, since the printed values differ between callers. The log has to be
  // cleared before the one paste call being checked; a second paste without a clear would make
  // each count 2.
  EXPECT_EQ(log.countReading(vrel::kPasteInImageFormat), 1u);
  EXPECT_EQ(log.countReading(vrel::kPasteOutImageFormat), 1u);
  EXPECT_EQ(log.countReading(vrel::kPasteOutParamFormat), 1u);
}

// The fill comes before the handle check, so a failed call leaves a complete picture in the
// output. Moving the handle check forward would turn the error into an untouched output.
TEST_F(GalleryTest, PasteWithoutHandleResizesTheInputIntoTheOutputThenFails) {
  // Equal sizes, different strides: the rows are copied, the padding of the
  // output keeps its bytes.
  Photograph input(40, 30, 176, 0, 1);
  Photograph output(40, 30, 192, 0, 2);
  std::vector<uint8_t> expected = output.bytes();
  // A row is 40 pixels of 4 bytes, 160 bytes. Row y starts at y * 176 in the input and y * 192 in
  // the output, so the last 32 bytes of an output row stay as they were.
  for (int y = 0; y < 30; ++y) {
    std::memcpy(&expected[y * 192], &input.bytes()[y * 176], 160);
  }
  // Zero-initialised, so its camera mode is 0 and all calls in this test take the resizing path.
  sFaceVRELGalleryOutParam record{};
  log.clear();
  EXPECT_EQ(vrelPasteImageGallery(nullptr, input.image(), output.image(), &record),
            SDK_PROCESS_ERROR);
  EXPECT_EQ(output.bytes(), expected);
  EXPECT_EQ(log.messages(tesk::kLogLevelError), Messages{vrel::kPasteNullHandle});
  expectPasteInformationLines(log);

  // A smaller output gets the resized photograph: one colour stays that colour.
  const uint8_t colour[4] = {12, 34, 56, 78};
  input.fillPixels(colour);
  Photograph smaller(20, 15, 96, 0, 3);
  expected = smaller.bytes();
  // Each of the 15 rows gets 20 * 4 = 80 bytes of colour, and the 16 bytes up to the stride of 96
  // keep their old content. A uniform colour makes the expected bytes independent of how the
  // resize weighs neighbouring pixels.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) std::memcpy(&expected[y * 96 + 4 * x], colour, 4);
  }
  EXPECT_EQ(vrelPasteImageGallery(nullptr, input.image(), smaller.image(), &record),
            SDK_PROCESS_ERROR);
  EXPECT_EQ(smaller.bytes(), expected);

  // Planes that give no width, height, scanline or size are resized by the
  // images' own sizes and strides just the same.
  input.dropPlaneSizes();
  // Built with the same arguments as the smaller output above, so the expected bytes, padding
  // included, can be used again.
  Photograph bare(20, 15, 96, 0, 3);
  bare.dropPlaneSizes();
  log.clear();
  EXPECT_EQ(vrelPasteImageGallery(nullptr, input.image(), bare.image(), &record),
            SDK_PROCESS_ERROR);
  EXPECT_EQ(bare.bytes(), expected);
  EXPECT_EQ(log.messages(tesk::kLogLevelError), Messages{vrel::kPasteNullHandle});
}

// Camera mode 1 copies the input's rows, each image at its own stride, into an
// output at least as large; a smaller one is refused.
struct ModeOneOutput {
  const char* name;
  int width, height, stride, rows;  // rows 0: the height
  int planeSize;                    // 0: as laid out; kNoPlaneSize: not given
  bool holds;                       // the output can take the input's rows
};

// Negative because 0 already means that the size stays as laid out.
constexpr int kNoPlaneSize = -1;

TEST_F(GalleryTest, PasteInCameraModeOneCopiesTheInputRowsAtEachImagesStride) {
  // The last input row starts at 29 * 176 = 5104 and needs 160 bytes, so a plane of 5264 bytes is
  // accepted and one of 5263 is refused; the padding after the last row is not required. The
  // stride of 156 is below the 160 bytes of a row. That case has 32 rows, 4992 bytes, so that the
  // stride alone is the reason for its refusal.
  const ModeOneOutput outputs[] = {
      {"same layout, two spare rows", 40, 30, 176, 32, 0, true},
      {"packed rows under a padded input", 40, 30, 160, 0, 0, true},
      {"wider stride", 40, 30, 192, 0, 0, true},
      {"larger photograph", 48, 33, 200, 0, 0, true},
      {"plane ending with the input's last row", 40, 30, 176, 0, 29 * 176 + 160, true},
      {"plane giving no size", 40, 30, 176, 0, kNoPlaneSize, true},
      {"one row less", 40, 29, 176, 0, 0, false},
      {"one pixel narrower", 39, 30, 176, 0, 0, false},
      {"stride below the input's row", 40, 30, 156, 32, 0, false},
      {"plane one byte short of the last row", 40, 30, 176, 0, 29 * 176 + 159, false},
  };
  Photograph input(40, 30, 176, 0, 1);
  sFaceVRELGalleryOutParam record{};
  record.cameraMode = 1;
  for (const ModeOneOutput& o : outputs) {
    SCOPED_TRACE(o.name);
    Photograph output(o.width, o.height, o.stride, o.rows, 2);
    ImagePlane& plane = output.image()->plane[0];
    if (o.planeSize == kNoPlaneSize) {
      output.dropPlaneSizes();
    } else if (o.planeSize != 0) {
      // Changes just the size that the plane claims, after the image was laid out, so acceptance
      // or refusal is decided by the claim.
      plane.planeSize = o.planeSize;
    }
    // The input's pixels in the output's top-left corner; the output's
    // padding and further pixels keep their bytes. A refused output is
    // untouched, and the handle is not looked at.
    std::vector<uint8_t> expected = output.bytes();
    if (o.holds) {
      for (int y = 0; y < 30; ++y) {
        std::memcpy(&expected[y * o.stride], &input.bytes()[y * 176], 160);
      }
    }
    log.clear();
    // The null handle makes even an accepted output end in an error. The two codes tell the stages
    // apart: SDK_PROCESS_ERROR means that the copy was done and the handle check failed,
    // SDK_INVALID_ARGUMENT_ERR that the copy was refused.
    EXPECT_EQ(vrelPasteImageGallery(nullptr, input.image(), output.image(), &record),
              o.holds ? SDK_PROCESS_ERROR : SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(output.bytes(), expected);
    // Built after the plane was adjusted, because the message prints the size the plane claims at
    // the time of the call. The text is used in the refused cases alone.
    const std::string refused =
        formatText(vrel::paste::kCopyRefusedFormat, 40, 30, 176, 30 * 176, o.width, o.height,
                   o.stride, static_cast<int>(plane.planeSize));
    EXPECT_EQ(log.messages(tesk::kLogLevelError),
              Messages{o.holds ? std::string(vrel::kPasteNullHandle) : refused});
    // Expected for refused copies as well, since these lines are written before the copy is tried.
    expectPasteInformationLines(log);
  }
}

// Camera mode 0 resizes every row of the input into every row of the output,
// so an image whose plane cannot hold its own rows is refused untouched
// instead of being read or written past its plane.
struct ModeZeroImage {
  const char* name;
  int width, height, stride, rows;  // rows: the rows the plane holds
  // Chooses which side gets the short image; the other side gets one whose plane holds all its
  // rows.
  bool isInput;
};

TEST_F(GalleryTest, PasteInCameraModeZeroRefusesAPlaneShortOfItsRows) {
  // A row of 51 pixels takes 204 bytes and four rows take 816, while three rows give 612. In the
  // last case the plane has 5 * 200 = 1000 bytes, more than enough in total, so it is refused for
  // its stride being 4 bytes below the row.
  const ModeZeroImage images[] = {
      {"input plane one row short", 51, 4, 204, 3, true},
      {"output plane one row short", 51, 4, 204, 3, false},
      {"input stride below its row", 51, 4, 200, 5, true},
  };
  // Zero-initialised, which selects camera mode 0.
  sFaceVRELGalleryOutParam record{};
  for (const ModeZeroImage& c : images) {
    SCOPED_TRACE(c.name);
    Photograph shortOne(c.width, c.height, c.stride, c.rows, 4);
    Photograph other(51, 4, 204, 0, 5);
    Photograph& input = c.isInput ? shortOne : other;
    Photograph& output = c.isInput ? other : shortOne;
    const std::vector<uint8_t> before = output.bytes();
    log.clear();
    EXPECT_EQ(vrelPasteImageGallery(nullptr, input.image(), output.image(), &record),
              SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(output.bytes(), before);
    const ImagePlane& in = input.image()->plane[0];
    const ImagePlane& out = output.image()->plane[0];
    // Both images are 51 by 4 in all cases, so those numbers are written out, while strides and
    // plane sizes come from the planes because the short image can be on either side.
    EXPECT_EQ(log.messages(tesk::kLogLevelError),
              Messages{formatText(vrel::paste::kResizeRefusedFormat, 51, 4,
                                  static_cast<int>(in.stride), static_cast<int>(in.planeSize), 51,
                                  4, static_cast<int>(out.stride),
                                  static_cast<int>(out.planeSize))});
  }
}

// ---- bypass of every entry -----------------------------------------------------

TEST_F(GalleryTest, BypassedEntriesReturnAtOnceAndChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  // A finished photograph gives the bypassed paste, release-memory and uninit a live record and
  // handle that they could change.
  HostRequest done;
  sFaceVRELGalleryOutParam* const record = processToEnd(done, photograph);
  ASSERT_NE(record, nullptr);
  const sFaceVRELGalleryOutParam recordBefore = *record;

  HostRequest pending;
  // Camera mode 1 would halve the face records, so a process call that was not bypassed would show
  // in them.
  pending.in.cameraMode = 1;
  const std::vector<sFaceVRELGalleryInFace> facesBefore = pending.faces;
  Photograph output(40, 30, 160, 0, 2);
  const std::vector<uint8_t> outputBefore = output.bytes();
  // None of the words is 0: a real process call would clear its cancel and state words, and the
  // set-param call below would store 0 in the process cancel word.
  const Words wordsBefore = {1, 1, 7, 9};
  setWords(wordsBefore);
  const int liveBefore = control.liveObjects();
  // With no live objects the later comparison could not notice a release, so the count has to be
  // above 0 at the start.
  ASSERT_GT(liveBefore, 0);

  // Switched on only now, because the setup above needs the real init and process entries.
  ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kBypassProperty, "1"));
  log.clear();
  void* fresh = nullptr;
  // A bypassed init reports success and leaves the handle null, so success alone does not mean
  // that the caller has a handle.
  EXPECT_EQ(vrelFaceInitGallery(&fresh), SDK_SUCCESS);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(vrelFaceProcessGallery(handle, photograph.image(), &pending.param), SDK_SUCCESS);
  EXPECT_EQ(vrelPasteImageGallery(handle, photograph.image(), output.image(), record),
            SDK_SUCCESS);
  uint8_t zero = 0;
  uint32_t processCancelId = 2;
  EXPECT_EQ(vrelSetParamGallery(handle, &zero, &processCancelId), SDK_SUCCESS);
  EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  EXPECT_EQ(vrelUninitGallery(handle), SDK_SUCCESS);

  EXPECT_EQ(pending.results(), nullptr);
  EXPECT_EQ(pending.in.faceInfoReady, 0);
  EXPECT_TRUE(sameFaces(pending.faces, facesBefore));
  EXPECT_EQ(output.bytes(), outputBefore);
  EXPECT_EQ(currentWords(), wordsBefore);
  EXPECT_EQ(gl_outGalleryParam, record);
  EXPECT_EQ(std::memcmp(record, &recordBefore, sizeof(recordBefore)), 0);
  EXPECT_EQ(control.liveObjects(), liveBefore);

  // Init reports its bypass at error level, the other entries at information level, which is why
  // the two lists are checked separately.
  EXPECT_EQ(log.messages(tesk::kLogLevelError), Messages{vrel::kInitBypassed});
  Messages bypassLines;
  for (const std::string& message : log.messages(tesk::kLogLevelInfo)) {
    std::vector<std::string> fields;
    // The bypassed init also writes memory-trace lines at information level. They are filtered out
    // by format, so that the remaining lines can be compared in the exact order of the calls.
    if (!vrel_test::readFields(message, tesk::kTraceInitUsersFormat, &fields) &&
        !vrel_test::readFields(message, tesk::kTraceDebugValueFormat, &fields)) {
      bypassLines.push_back(message);
    }
  }
  EXPECT_EQ(bypassLines, (Messages{vrel::kProcessBypassed, vrel::kPasteBypassed,
                                   vrel::kSetParamBypassed, vrel::kReleaseMemoryBypassed,
                                   vrel::kUninitBypassed}));
  // A bypassed init still registers a memory-trace user; a bypassed uninit
  // runs no final check.
  EXPECT_EQ(log.countReading(tesk::kTraceInitUsersFormat), 1u);
  EXPECT_EQ(log.countReading(tesk::kFinalCheckUsersFormat), 0u);

  // Without the bypass the handle is still whole.
  ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kBypassProperty, "0"));
  // The words still hold 1, 1, 7 and 9, because no bypassed entry touched them.
  clearProcessWords();
  EXPECT_EQ(process(pending, photograph), SDK_SUCCESS);
  EXPECT_EQ(pending.in.allFaceProcessed, 1);
}

// ---- release-memory and uninit without a handle -------------------------------

TEST_F(GalleryTest, ReleaseMemoryWithoutHandleIsRefusedSilently) {
  log.clear();
  // The status is the sole sign of this refusal, while process and paste log a line for a null
  // handle.
  EXPECT_EQ(vrelReleaseMemoryGallery(nullptr), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(GalleryTest, UninitWithoutHandleStillRunsTheFinalMemoryCheck) {
  log.clear();
  // Unlike release-memory, uninit accepts a null handle and returns success. Its final memory
  // check does not depend on a handle, and an early return for null would skip it.
  EXPECT_EQ(vrelUninitGallery(nullptr), SDK_SUCCESS);
  EXPECT_EQ(log.countReading(tesk::kFinalCheckUsersFormat), 1u);
}

}  // namespace
}  // namespace gallery_test
