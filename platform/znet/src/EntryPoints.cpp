// The runtime's entry points. A variant of the library built with
// ZNET_STANDIN_WITHOUT_<name> lacks that entry point, for tests of callers
// facing an incomplete runtime.
#include <cstdio>
#include <string>

#include "Registry.h"
#include "StandinInterpreter.h"
#include "StandinTensor.h"
#include "common/znet/ZnetRuntime.h"

namespace znet_standin {
namespace {

// Carries the arguments of the four tensor entry points to makeTensor. They fill it by position,
// so the order of the fields must match their initialisers; session and data are both void*, and
// swapping those two would still compile. `call` is the entry point's symbol name, used to open
// the journal line.
struct TensorRequest {
  const char* call;
  TensorDirection direction;
  void* session;
  uint64_t bytes;
  int index;
  ZNET::HalideBackend_t backend;
  ZNET::HalideTypeCode_t type;
  void* data;
  int sharedFd;
  bool flag;
  std::string quantization;  // " zero=.. scale=.." for the quantisation calls
};

// Builds the journal line up to the arrow. The data pointer shows only as "caller" or "null", so
// the text does not change with addresses from one test run to the next.
std::string describe(const TensorRequest& request) {
  return std::string(request.call) + " " + sessionName(request.session) +
         " bytes=" + std::to_string(request.bytes) + " index=" + std::to_string(request.index) +
         " backend=" + std::to_string(static_cast<int>(request.backend)) +
         " type=" + std::to_string(static_cast<int>(request.type)) + request.quantization +
         " data=" + (request.data != nullptr ? "caller" : "null") +
         " fd=" + std::to_string(request.sharedFd) + " flag=" + (request.flag ? "1" : "0");
}

// Tells whether the model has a "fail input-tensor" or "fail output-tensor" directive for this
// index. It dereferences view.model, so the view must come from a successful findSession.
bool stagedNull(const SessionView& view, const TensorRequest& request) {
  const FailureDirectives& fail = view.model->fail;
  const auto& staged =
      request.direction == TensorDirection::Input ? fail.nullInputTensor : fail.nullOutputTensor;
  return staged.count(request.index) != 0;
}

// Common path of the tensor entry points: look up the session, apply the model's staged failures,
// create the tensor, journal the call. An unknown session and a staged failure both return null
// and both end the line with "-> null". Backend, type, descriptor, flag and quantisation reach
// only the journal, not the tensor.
ZNET::ITensor* makeTensor(const TensorRequest& request) {
  Registry& registry = Registry::instance();
  const std::string call = describe(request);
  SessionView view;
  StandinTensor* tensor = nullptr;
  // The && order matters, because view is filled by findSession and stagedNull reads it.
  if (registry.findSession(request.session, 0, &view) && !stagedNull(view, request)) {
    tensor = new StandinTensor(request.direction, view.serial, request.bytes, request.index,
                               request.data);
  }
  // Recorded after creation, since the line ends with the new tensor's serial number, such as
  // "T3".
  registry.record(call + " -> " +
                  (tensor != nullptr ? "T" + std::to_string(tensor->serial()) : "null"));
  return tensor;
}

// Zero point 128 and scale 0.5 give " zero=128 scale=0.5"; the leading space separates it from the
// type before it in describe(). The longest 64-bit number has 20 digits, so 64 characters are
// enough. The cast matches %llu on platforms where uint64_t is unsigned long.
std::string quantization(uint64_t zeroPoint, float scale) {
  char text[64];
  std::snprintf(text, sizeof(text), " zero=%llu scale=%g",
                static_cast<unsigned long long>(zeroPoint), static_cast<double>(scale));
  return text;
}

}  // namespace
}  // namespace znet_standin

using znet_standin::TensorDirection;
using znet_standin::TensorRequest;

#if !defined(ZNET_STANDIN_WITHOUT_CreateInterpreter)
// Has C linkage, as the other entry points do, so that dlsym finds it under its plain name. The
// registry is asked before anything is constructed, so a refused call leaves only a "-> null" line
// in the journal.
extern "C" ZNET::Interpreter* CreateInterpreter() {
  znet_standin::Registry& registry = znet_standin::Registry::instance();
  if (!registry.interpreterMayBeMade()) {
    registry.record(std::string(ZNET::kCreateInterpreterSymbol) + " -> null");
    return nullptr;
  }
  auto* interpreter = new znet_standin::StandinInterpreter();
  registry.record(std::string(ZNET::kCreateInterpreterSymbol) + " -> I" +
                  std::to_string(interpreter->serial()));
  return interpreter;
}
#endif

#if !defined(ZNET_STANDIN_WITHOUT_CreateInputTensor)
extern "C" ZNET::ITensor* CreateInputTensor(void* session, uint64_t bytes, int index,
                                            ZNET::HalideBackend_t backend,
                                            ZNET::HalideTypeCode_t type, void* data, int sharedFd,
                                            bool flag) {
  return znet_standin::makeTensor(TensorRequest{ZNET::kCreateInputTensorSymbol,
                                                TensorDirection::Input, session, bytes, index,
                                                backend, type, data, sharedFd, flag, ""});
}
#endif

#if !defined(ZNET_STANDIN_WITHOUT_CreateOutputTensor)
// Differs from CreateInputTensor in the journal name and the direction, which also selects the set
// of staged failures that stagedNull consults.
extern "C" ZNET::ITensor* CreateOutputTensor(void* session, uint64_t bytes, int index,
                                             ZNET::HalideBackend_t backend,
                                             ZNET::HalideTypeCode_t type, void* data, int sharedFd,
                                             bool flag) {
  return znet_standin::makeTensor(TensorRequest{ZNET::kCreateOutputTensorSymbol,
                                                TensorDirection::Output, session, bytes, index,
                                                backend, type, data, sharedFd, flag, ""});
}
#endif

// Zero point and scale are turned into text for the journal here; the tensor itself is built
// exactly as for CreateInputTensor.
extern "C" ZNET::ITensor* CreateQuantizationInputTensor(void* session, uint64_t bytes, int index,
                                                        ZNET::HalideBackend_t backend,
                                                        ZNET::HalideTypeCode_t type,
                                                        uint64_t zeroPoint, float scale,
                                                        void* data, int sharedFd, bool flag) {
  return znet_standin::makeTensor(TensorRequest{
      ZNET::kCreateQuantizationInputTensorSymbol, TensorDirection::Input, session, bytes, index,
      backend, type, data, sharedFd, flag, znet_standin::quantization(zeroPoint, scale)});
}

extern "C" ZNET::ITensor* CreateQuantizationOutputTensor(void* session, uint64_t bytes, int index,
                                                         ZNET::HalideBackend_t backend,
                                                         ZNET::HalideTypeCode_t type,
                                                         uint64_t zeroPoint, float scale,
                                                         void* data, int sharedFd, bool flag) {
  return znet_standin::makeTensor(TensorRequest{
      ZNET::kCreateQuantizationOutputTensorSymbol, TensorDirection::Output, session, bytes, index,
      backend, type, data, sharedFd, flag, znet_standin::quantization(zeroPoint, scale)});
}
