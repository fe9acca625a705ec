// What this library passes to the neural-network runtime libZNET.so and what
// it relies on. The runtime is opened at run time and its entry points are
// looked up by name; every object it returns is deleted through its virtual
// destructor, so both sides must agree on the slot order of the two classes
// below. Slots the library never calls keep their place as reserved entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define ZNET_RUNTIME_API __attribute__((visibility("default")))

namespace ZNET {

// Where a tensor's computation runs. The library uses only the default.
enum HalideBackend_t : int {
  HALIDE_BACKEND_DEFAULT = 0,
};

// Element type of a tensor's bytes: 2 plain unsigned bytes (network inputs,
// blur scores), 10 quantised 8-bit values (segmentation and restoration).
enum HalideTypeCode_t : int {
  HALIDE_TYPE_UINT8 = 2,
  HALIDE_TYPE_QUANT_UINT8 = 10,
};

// Options of a session, handed to CreateSession by address.
struct SettingPlus {
  std::vector<std::string> mOptions;  // always empty in this library
  int32_t mForwardType = 0;
  int32_t mThreadMode = 0;
  int32_t mPrecision = 0;
  int32_t mPowerLevel = 0;
  int32_t mCacheMode = 0;
  uint64_t mReserved = 0;  // always 0
};

class ITensor;
using TensorList = std::vector<std::shared_ptr<ITensor>>;

class ZNET_RUNTIME_API Interpreter {
 public:
  virtual ~Interpreter() = default;
  // Loads the model file into a new session written to *session; 0 on
  // success. The library passes kind 1 and a budget of 2048.
  virtual int CreateSession(const char* modelPath, int kind, void** session,
                            SettingPlus* settings, int budget) = 0;
  virtual int ReservedSlot2() = 0;
  virtual int ReleaseSession(void* session) = 0;
  virtual int ReservedSlot4() = 0;
  // Runs the session once; the lists hold the tensors in index order. 0 on success.
  virtual int RunSession(void* session, const TensorList& inputs, const TensorList& outputs) = 0;
  virtual int GetSessionInputNumber(void* session, uint64_t* count) = 0;
  virtual int GetSessionOutputNumber(void* session, uint64_t* count) = 0;
  // Byte size of one input or output; 0 on success.
  virtual int GetSessionInputSize(void* session, int index, uint64_t* bytes) = 0;
  virtual int GetSessionOutputSize(void* session, int index, uint64_t* bytes) = 0;
};

class ZNET_RUNTIME_API ITensor {
 public:
  virtual int ReservedSlot0() = 0;
  virtual ~ITensor() = default;
  // The tensor's bytes: the caller's memory when it gave some, otherwise the
  // runtime's; the same address for the tensor's whole life.
  virtual void* GetData() = 0;
};

}  // namespace ZNET

// Entry points, looked up by these names. The tensor calls take the session,
// the byte size, the index, back end, element type, (quantisation zero point
// and scale,) the data pointer or null, a shared-memory descriptor (-1: none)
// and a flag; they return null when no tensor can be made.
extern "C" {
ZNET_RUNTIME_API ZNET::Interpreter* CreateInterpreter();
ZNET_RUNTIME_API ZNET::ITensor* CreateInputTensor(void* session, uint64_t bytes, int index,
                                                  ZNET::HalideBackend_t backend,
                                                  ZNET::HalideTypeCode_t type, void* data,
                                                  int sharedFd, bool flag);
ZNET_RUNTIME_API ZNET::ITensor* CreateOutputTensor(void* session, uint64_t bytes, int index,
                                                   ZNET::HalideBackend_t backend,
                                                   ZNET::HalideTypeCode_t type, void* data,
                                                   int sharedFd, bool flag);
ZNET_RUNTIME_API ZNET::ITensor* CreateQuantizationInputTensor(
    void* session, uint64_t bytes, int index, ZNET::HalideBackend_t backend,
    ZNET::HalideTypeCode_t type, uint64_t zeroPoint, float scale, void* data, int sharedFd,
    bool flag);
ZNET_RUNTIME_API ZNET::ITensor* CreateQuantizationOutputTensor(
    void* session, uint64_t bytes, int index, ZNET::HalideBackend_t backend,
    ZNET::HalideTypeCode_t type, uint64_t zeroPoint, float scale, void* data, int sharedFd,
    bool flag);
}

namespace ZNET {

// Types of the entry points as found with dlsym.
using CreateInterpreterFn = decltype(&::CreateInterpreter);
using CreateTensorFn = decltype(&::CreateInputTensor);
using CreateQuantizationTensorFn = decltype(&::CreateQuantizationInputTensor);

constexpr char kRuntimeLibraryName[] = "libZNET.so";
constexpr char kCreateInterpreterSymbol[] = "CreateInterpreter";
constexpr char kCreateInputTensorSymbol[] = "CreateInputTensor";
constexpr char kCreateOutputTensorSymbol[] = "CreateOutputTensor";
constexpr char kCreateQuantizationInputTensorSymbol[] =
    "CreateQuantizationInputTensor";
constexpr char kCreateQuantizationOutputTensorSymbol[] =
    "CreateQuantizationOutputTensor";

}  // namespace ZNET
