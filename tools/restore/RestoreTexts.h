// What the restore tool prints: the help text, one line per stage on
// standard output (the stage's name, what it did, its time) with a line per
// face beneath, and one error line on standard error before a failing exit.
#pragma once

namespace vrel_restore {

// The usage and error texts spell the name out themselves, so a new name must be changed there as
// well.
constexpr char kToolName[] = "vrelface-restore";

// usageText joins this, one of the next two pieces and the tail. It stops inside the --faces
// entry, which the middle piece finishes, so each piece must end with a line break and keep the
// 22-column indent.
constexpr char kUsageHead[] =
    "usage: vrelface-restore IN OUT [--faces FILE] [--orientation 0|90|180|270]\n"
    "                               [--camera-mode 0|1] [--debug-dir DIR]\n"
    "\n"
    "Restores the faces of the photograph IN (PNG or JPEG) with libvrelface, as a\n"
    "camera's gallery would, and writes the result to OUT (PNG, or JPEG when OUT\n"
    "ends in .jpg or .jpeg). The three networks run on the stand-in runtime with\n"
    "the tool's own models: the restoration model raises each face's contrast, so\n"
    "the output shows where and how every face was pasted.\n"
    "\n"
    "  --faces FILE        the faces from FILE: one line per face,\n"
    "                        face X Y W H  E1X E1Y E2X E2Y  NX NY  M1X M1Y M2X M2Y\n"
    "                      (box, eyes, nose tip, mouth corners; see tools/README.md)\n";
constexpr char kUsageDetectorBuilt[] =
    "                      without it the faces are found with OpenCV's face and\n"
    "                      eye detectors\n";
constexpr char kUsageNoDetector[] =
    "                      this build has no face detector (no OpenCV): --faces is\n"
    "                      needed\n";
constexpr char kUsageTail[] =
    "  --orientation DEG   how far IN must be turned clockwise for its faces to\n"
    "                      stand upright (default 0)\n"
    "  --camera-mode M     0: restore at full size (default); 1: restore a\n"
    "                      half-size copy and paste the faces at twice its size\n"
    "  --debug-dir DIR     write each restored face's crop (the photograph under\n"
    "                      its patch), patch and mask as PNG files into DIR\n"
    "  -h, --help          this text\n"
    "\n"
    "Exit status: 0 restored, 1 the photograph could not be restored, 2 a wrong\n"
    "command line.\n";

// Standard error.
constexpr char kErrorFormat[] = "vrelface-restore: error: %s [%s]\n";
constexpr char kUsageErrorFormat[] = "vrelface-restore: %s (see --help)\n";
// Path first, then the reason. For an a.png that cannot be decoded the text reads "cannot read
// photograph a.png: not a readable PNG or JPEG file (...)".
constexpr char kReadFailedFormat[] = "cannot read photograph %s: %s";
constexpr char kFaceFileFailedFormat[] = "cannot read faces file %s: %s";
constexpr char kDetectorFailedFormat[] = "cannot find faces: %s";
constexpr char kNoFaceInFileFormat[] = "no face in %s: the faces file %s lists none";
constexpr char kNoFaceFoundFormat[] =
    "no face in %s: the detector found none (the faces can be given with --faces FILE)";
// The face number is the host id, counted from 0, so the first face of the file is face 0.
constexpr char kFaceRefusedFormat[] = "face %d of %s refused: %s";
// Passed to fail as finished text, without formatting, so it must hold no placeholder.
constexpr char kInitFailed[] =
    "the library's init failed: it could not open libZNET.so or load a model (its own lines "
    "above say which)";
constexpr char kProcessFailed[] = "the library refused the photograph or its face records";
// The number is the request's processedFaceNum as it stands after the failed call.
constexpr char kFaceNotRestoredFormat[] =
    "the library stopped at restored face %d and did not get past it";
// The number counts the records handed to the library, so detected faces skipped earlier are not
// in it.
constexpr char kNoneChosenFormat[] =
    "none of the %d face(s) was chosen for restoration (each must cover less than a tenth "
    "of the photograph, be large enough, look ahead and lie inside it)";
constexpr char kDebugFailedFormat[] = "cannot write debug image %s";
constexpr char kPhotographRefusedFormat[] = "the library refuses a %d x %d photograph";
constexpr char kPasteFailed[] = "the library could not paste the restored faces";
constexpr char kWriteFailedFormat[] = "cannot write %s: %s";
constexpr char kDebugDirFailedFormat[] = "cannot make the debug folder %s: %s";

// The reasons inside the error lines.
constexpr char kUnreadableImageFormat[] = "not a readable PNG or JPEG file (%s)";
// Stands in when the decoder gives no reason or an empty one.
constexpr char kDamagedImage[] = "damaged or cut short";
// Used when a write failed with errno still 0, so the system has no reason to give.
constexpr char kEncoderRefused[] = "the encoder refused the pixels";
// 14 is the 4 box numbers plus 5 points of 2 numbers each.
constexpr char kFaceNumbersExpected[] =
    "expected 14 whole numbers after \"face\" (box x y w h, then x y of two eyes, the nose "
    "tip and two mouth corners)";
constexpr char kUnknownAngleFormat[] = "unknown word \"%s\" (expected roll, yaw or pitch)";
constexpr char kAngleExpectedFormat[] = "expected a number of degrees after \"%s\"";
constexpr char kUnknownLineFormat[] = "unknown word \"%s\" (a face line starts with \"face\")";
constexpr char kFaceLineProblemFormat[] = "line %d: %s";
constexpr char kBoxOutsideFormat[] =
    "the box (%d, %d, %d, %d) does not lie inside the %d x %d photograph";
constexpr char kPointOutsideFormat[] =
    "the %s (%d, %d) lies on or outside the edge of the %d x %d photograph";
constexpr char kCascadeMissingFormat[] =
    "cannot load the detector data %s (Debian package opencv-data)";
constexpr char kNoDetectorBuilt[] =
    "this build has no face detector (OpenCV was not found); pass the faces with --faces FILE";

// Standard output: a stage line, then face lines beneath it.
constexpr char kStageFormat[] = "%-8s %s (%.1f ms)\n";
constexpr char kFaceFormat[] = "  %s\n";

// kStageFormat pads these names to 8 columns; the longest, process and release, have 7 letters, so
// the text after them lines up. A name of more than 8 letters would be printed whole and push its
// line out of step.
constexpr char kStageRead[] = "read";
constexpr char kStageFaces[] = "faces";
constexpr char kStageInit[] = "init";
constexpr char kStageProcess[] = "process";
constexpr char kStageDebug[] = "debug";
constexpr char kStagePaste[] = "paste";
constexpr char kStageWrite[] = "write";
constexpr char kStageRelease[] = "release";
constexpr char kStageDone[] = "done";

constexpr char kReadDoneFormat[] = "%s: %d x %d pixels";
constexpr char kFacesFromFileFormat[] = "%d face(s) from %s";
// The count includes detected faces that are then skipped.
constexpr char kFacesDetectedFormat[] = "%d face(s) found by the OpenCV face and eye detectors";
constexpr char kFaceLineFormat[] = "host face %d: %s";
// Used for detected faces only; a face from a file that does not fit ends the run with
// kFaceRefusedFormat.
constexpr char kFaceSkippedFormat[] = "host face %d: skipped, %s";
constexpr char kInitDoneFormat[] = "libvrelface %s, stand-in models from %s";
// In order: restored faces, records handed in, process calls, orientation, camera mode. After "2
// of 3 face(s)" one line of kNotChosenFormat follows.
constexpr char kProcessDoneFormat[] =
    "%d of %d face(s) chosen and restored in %d process call(s); orientation %d, camera mode %d";
// The patch's size comes before its corner, unlike the paste box, so the arguments end in w, h, x,
// y. The alpha is passed as a double for %.2f, and the mask word is one of the next two texts.
constexpr char kRestoredFaceFormat[] =
    "restored face %d <- host face %d: paste box (%d, %d, %d, %d), alpha %.2f, %s, "
    "patch %d x %d at (%d, %d)";
constexpr char kWithMask[] = "masked";
constexpr char kWithoutMask[] = "no mask";
constexpr char kNotChosenFormat[] = "host face %d: not chosen for restoration";
constexpr char kDebugDoneFormat[] = "%d image(s) in %s";
constexpr char kPasteDoneFormat[] = "%d face(s) pasted";
constexpr char kWriteDoneFormat[] = "%s";
constexpr char kReleaseDone[] = "release-memory and uninit";
constexpr char kDoneFormat[] = "restored photograph in %s";

}  // namespace vrel_restore
