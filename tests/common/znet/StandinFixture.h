// A fixture over the stand-in runtime reached through its entry points, as a
// runtime client sees it: model files in a temporary folder, a controller for
// the journal and live counts, and zero live objects required at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelFolderTest.h"
#include "ZnetStandinControl.h"
#include "common/znet/ZnetRuntime.h"
#include "znet_standin.h"

// SetUp resolves the three creation entry points once, and the helpers turn the raw pointers they
// return into smart pointers. Tests build a model file, open a session on it, make tensors for
// that session and run it. Objects held in a test's locals are gone before TearDown counts what is
// still alive.
class StandinFixture : public ModelFolderTest {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp before any symbol is looked up, and GoogleTest then skips
    // the test body.
    ASSERT_TRUE(control.loaded()) << control.loadError();
    control.reset();
    ASSERT_NO_FATAL_FAILURE(makeFolder());
    createInterpreter =
        reinterpret_cast<ZNET::CreateInterpreterFn>(control.symbol(ZNET::kCreateInterpreterSymbol));
    createInput =
        reinterpret_cast<ZNET::CreateTensorFn>(control.symbol(ZNET::kCreateInputTensorSymbol));
    createOutput =
        reinterpret_cast<ZNET::CreateTensorFn>(control.symbol(ZNET::kCreateOutputTensorSymbol));
  }

  void TearDown() override {
    EXPECT_EQ(control.liveObjects(), 0);
    control.reset();
    removeFolder();
  }

  // The caller owns the result. It is empty when the runtime gives null, as after
  // control.failInterpreters().
  std::unique_ptr<ZNET::Interpreter> interpreter() {
    return std::unique_ptr<ZNET::Interpreter>(createInterpreter());
  }

  // CreateSession with the settings the blur network uses.
  int createSession(ZNET::Interpreter& runtime, const std::string& path, void** session) {
    ZNET::SettingPlus settings;
    settings.mForwardType = 2;
    settings.mPowerLevel = 50;
    return runtime.CreateSession(path.c_str(), 1, session, &settings, 2048);
  }

  // With data null the tensor has bytes of its own; otherwise it works directly on the caller's
  // memory, which must outlive its use. A refused creation gives an empty pointer.
  std::shared_ptr<ZNET::ITensor> input(void* session, uint64_t bytes, int index,
                                       void* data = nullptr) {
    return std::shared_ptr<ZNET::ITensor>(createInput(session, bytes, index,
                                                      ZNET::HALIDE_BACKEND_DEFAULT,
                                                      ZNET::HALIDE_TYPE_UINT8, data, -1, false));
  }

  std::shared_ptr<ZNET::ITensor> output(void* session, uint64_t bytes, int index,
                                        void* data = nullptr) {
    return std::shared_ptr<ZNET::ITensor>(createOutput(session, bytes, index,
                                                       ZNET::HALIDE_BACKEND_DEFAULT,
                                                       ZNET::HALIDE_TYPE_UINT8, data, -1, false));
  }

  // Nothing checks the size, so the tensor must hold at least bytes.size() bytes.
  static void fill(const std::shared_ptr<ZNET::ITensor>& tensor, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(tensor->GetData()));
  }

  // Returns a copy, so later runs do not change it; size must not exceed the tensor's bytes.
  static std::vector<uint8_t> bytesOf(const std::shared_ptr<ZNET::ITensor>& tensor, size_t size) {
    const auto* data = static_cast<const uint8_t*>(tensor->GetData());
    return std::vector<uint8_t>(data, data + size);
  }

  znet_standin::StandinControl control;
  ZNET::CreateInterpreterFn createInterpreter = nullptr;
  ZNET::CreateTensorFn createInput = nullptr;
  ZNET::CreateTensorFn createOutput = nullptr;
};
