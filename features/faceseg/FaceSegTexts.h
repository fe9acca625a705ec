// Log texts of the face segmentation network. Log readers match on these
// exact bytes; a line with arguments is named by its printf format.
#pragma once

namespace vrel {
namespace faceseg {

constexpr char kNoLoaderLine[] = "znetLoad_ is deleted!";
// Arguments: the session's status.
constexpr char kSessionFailedFormat[] = "faceSeg model init failed, state=%d";
// Arguments: the model path.
constexpr char kModelLoadedFormat[] = "faceSeg successfully loads model=%s";
// Arguments: the status name of the failed load.
constexpr char kInitFailedFormat[] = "FaceSeg init err: %s";
constexpr char kRunFailedLine[] = "FaceSeg execute err!";
constexpr char kUninitBeginLine[] = "FaceSeg start uninit";
constexpr char kNotInitedLine[] = "FaceSeg has not been inited, return";
constexpr char kUninitDoneLine[] = "FaceSeg uninit done";

// The loader gave no interpreter. Arguments: the model path.
constexpr char kNoInterpreterFormat[] = "faceSeg has no interpreter for model=%s";
// The runtime reported a session but gave none. Arguments: the model path.
constexpr char kNoSessionFormat[] = "faceSeg has no session for model=%s";
// The runtime made no tensor. Arguments: "input" or "output".
constexpr char kNoTensorFormat[] = "faceSeg %s tensor not created";

// A run asked of a model that lacks its interpreter, session or tensor bytes.
constexpr char kNotRunnableLine[] = "FaceSeg has no loaded model to run";

}  // namespace faceseg
}  // namespace vrel
