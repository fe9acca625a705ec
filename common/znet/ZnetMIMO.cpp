/*
 * Loads a model and ties its tensors to memory the caller owns, so that a run moves no data
 * through this class. init goes through library, entry points, interpreter, session, inputs and
 * outputs in that order, each step needing the one before; any failure unwinds through uninit.
 * execute then hands the session and both tensor lists to the runtime, and may be repeated on the
 * same buffers. uninit, also run by the destructor, takes everything down with the library last.
 */
#include "common/znet/ZnetMIMO.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "LogPrintf.h"
#include "common/znet/ZnetTexts.h"

namespace {

constexpr int kSessionKind = 1;
constexpr int kSessionBudget = 2048;
constexpr int kNoSharedFd = -1;

// Copies the text because it belongs to the loader and a later dl call may replace it; init takes
// it before uninit for that reason.
std::string lastLoaderError() {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

// Starting values only: init sets the thread mode, precision and power level again, so
// CreateSession sees precision 2, not 0.
ZnetMIMO::ZnetMIMO() {
  mSettings.mForwardType = 2;
  mSettings.mThreadMode = 0;
  mSettings.mPrecision = 0;
  mSettings.mPowerLevel = 100;
  mSettings.mCacheMode = 0;
  mSettings.mReserved = 0;
}

ZnetMIMO::~ZnetMIMO() { uninit(); }

int ZnetMIMO::queryInputSize(size_t index, uint64_t* bytes) {
  return mInterpreter->GetSessionInputSize(mSession, static_cast<int>(index), bytes);
}

int ZnetMIMO::queryOutputSize(size_t index, uint64_t* bytes) {
  return mInterpreter->GetSessionOutputSize(mSession, static_cast<int>(index), bytes);
}

// A null from the runtime becomes a shared pointer holding null, which init detects on the list's
// last element.
std::shared_ptr<ZNET::ITensor> ZnetMIMO::makeTensor(ZNET::CreateTensorFn create, void* session,
                                                    uint64_t bytes, size_t index, void* buffer) {
  return std::shared_ptr<ZNET::ITensor>(create(session, bytes, static_cast<int>(index),
                                               ZNET::HALIDE_BACKEND_DEFAULT,
                                               ZNET::HALIDE_TYPE_QUANT_UINT8, buffer, kNoSharedFd,
                                               false));
}

// Call it on a fresh runner or after uninit, since it fills the handle and session fields without
// releasing what they hold. The caller's buffers must outlive the bound tensors.
int ZnetMIMO::init(const char* modelPath, const ZnetBufferList& inputs,
                   const ZnetBufferList& outputs) {
  mLibHandle = dlopen(ZNET::kRuntimeLibraryName, RTLD_LAZY);
  if (mLibHandle == nullptr) {
    const std::string reason = lastLoaderError();
    uninit();
    TESK_LOGE(ZNET::kRunnerOpenFailedFormat, ZNET::kRuntimeLibraryName, reason.c_str());
    return -1;
  }

  auto createInterpreter = reinterpret_cast<ZNET::CreateInterpreterFn>(
      dlsym(mLibHandle, ZNET::kCreateInterpreterSymbol));
  auto createInput =
      reinterpret_cast<ZNET::CreateTensorFn>(dlsym(mLibHandle, ZNET::kCreateInputTensorSymbol));
  auto createOutput =
      reinterpret_cast<ZNET::CreateTensorFn>(dlsym(mLibHandle, ZNET::kCreateOutputTensorSymbol));
  if (createInterpreter == nullptr) {
    uninit();
    TESK_LOGE(ZNET::kRunnerEntryMissingFormat, ZNET::kCreateInterpreterSymbol);
    return -1;
  }
  if (createInput == nullptr) {
    uninit();
    TESK_LOGE(ZNET::kRunnerEntryMissingFormat, ZNET::kCreateInputTensorSymbol);
    return -1;
  }
  if (createOutput == nullptr) {
    uninit();
    TESK_LOGE(ZNET::kRunnerEntryMissingFormat, ZNET::kCreateOutputTensorSymbol);
    return -1;
  }

  mInterpreter = std::shared_ptr<ZNET::Interpreter>(createInterpreter());
  if (mInterpreter == nullptr) {
    uninit();
    return -1;
  }

  mSettings.mThreadMode = 0;
  mSettings.mPrecision = 2;
  mSettings.mPowerLevel = 100;
  if (mInterpreter->CreateSession(modelPath, kSessionKind, &mSession, &mSettings,
                                  kSessionBudget) != 0) {
    uninit();
    TESK_LOGE(ZNET::kRunnerSessionFailedLine);
    return -1;
  }
  // A success status alone is not enough: a null session would make the later queries meaningless.
  if (mSession == nullptr) {
    uninit();
    return -1;
  }

  modInputs.clear();
  uint64_t inputCount = 0;  // stays 0 when the runtime does not answer
  mInterpreter->GetSessionInputNumber(mSession, &inputCount);
  // Fewer tensors than buffers is fine: with 2 inputs and 3 buffers, the last buffer stays unused.
  // The test also keeps i within both caller arrays below.
  if (inputCount > inputs.count) {
    uninit();
    TESK_LOGE(ZNET::kRunnerTooManyInputsFormat, static_cast<size_t>(inputCount), inputs.count);
    return -1;
  }
  for (size_t i = 0; i < inputCount; ++i) {
    uint64_t bytes = 0;
    if (queryInputSize(i, &bytes) != 0) {
      uninit();
      TESK_LOGE(ZNET::kRunnerInputSizeFailedLine);
      return -1;
    }
    std::printf(ZNET::kRunnerInputSizeStdoutFormat, static_cast<size_t>(bytes));
    // An exact fit passes. The tensor gets the model's size, not the capacity: 1000 bytes in a
    // 1200-byte buffer bind as 1000.
    if (bytes > inputs.capacities[i]) {
      uninit();
      TESK_LOGE(ZNET::kRunnerInputTooLargeFormat, i, static_cast<size_t>(bytes),
                inputs.capacities[i]);
      return -1;
    }
    // Appending in loop order keeps list position equal to tensor index, as RunSession expects.
    modInputs.push_back(makeTensor(createInput, mSession, bytes, i, inputs.buffers[i]));
    if (modInputs.back() == nullptr) {
      uninit();
      TESK_LOGE(ZNET::kRunnerInputTensorFailedLine);
      return -1;
    }
  }

  // The outputs follow the same steps as the inputs; a failure from here on also releases the
  // input tensors already bound.
  modOutputs.clear();
  uint64_t outputCount = 0;  // stays 0 when the runtime does not answer
  mInterpreter->GetSessionOutputNumber(mSession, &outputCount);
  if (outputCount > outputs.count) {
    uninit();
    TESK_LOGE(ZNET::kRunnerTooManyOutputsFormat, static_cast<size_t>(outputCount), outputs.count);
    return -1;
  }
  for (size_t i = 0; i < outputCount; ++i) {
    uint64_t bytes = 0;
    if (queryOutputSize(i, &bytes) != 0) {
      uninit();
      TESK_LOGE(ZNET::kRunnerOutputSizeFailedLine);
      return -1;
    }
    TESK_LOGI(ZNET::kRunnerOutputSizeFormat, static_cast<size_t>(bytes));
    if (bytes > outputs.capacities[i]) {
      uninit();
      TESK_LOGE(ZNET::kRunnerOutputTooLargeFormat, i, static_cast<size_t>(bytes),
                outputs.capacities[i]);
      return -1;
    }
    modOutputs.push_back(makeTensor(createOutput, mSession, bytes, i, outputs.buffers[i]));
    if (modOutputs.back() == nullptr) {
      uninit();
      TESK_LOGE(ZNET::kRunnerOutputTensorFailedLine);
      return -1;
    }
  }

  TESK_LOGI(ZNET::kRunnerBoundFormat, static_cast<int>(modInputs.size()),
            static_cast<int>(modOutputs.size()));
  return 0;
}

int ZnetMIMO::execute() {
  // Both are null before init, after a failed init and after uninit. Any non-zero runtime status
  // is reduced to -1 below.
  if (mInterpreter == nullptr || mSession == nullptr) {
    TESK_LOGE(ZNET::kRunnerNotLoadedLine);
    return -1;
  }
  return mInterpreter->RunSession(mSession, modInputs, modOutputs) == 0 ? 0 : -1;
}

void ZnetMIMO::releaseTensors(std::vector<std::shared_ptr<ZNET::ITensor>>& tensors) {
  for (auto& tensor : tensors) tensor.reset();
  tensors.clear();
}

// The order matters: the session needs a live interpreter to release it, and the destructors of
// the interpreter and tensors are code inside the library, so dlclose comes after them. Each field
// is cleared, so a repeated call only logs.
void ZnetMIMO::uninit() {
  if (mInterpreter != nullptr) {
    if (mSession != nullptr) {
      mInterpreter->ReleaseSession(mSession);
      mSession = nullptr;
    }
  }
  mInterpreter.reset();
  releaseTensors(modInputs);
  releaseTensors(modOutputs);
  if (mLibHandle != nullptr) {
    dlclose(mLibHandle);
    mLibHandle = nullptr;
  }
  TESK_LOGD(ZNET::kRunnerUninitLine);
}
