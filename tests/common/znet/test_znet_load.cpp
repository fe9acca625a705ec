// The runtime loader with the stand-in runtime on the search path: how it
// opens the library, looks its entry points up at every call, passes the
// arguments through, wraps what the runtime returns and closes the library.
#include <dlfcn.h>

#include <memory>

#include "AdapterFixture.h"
#include "common/znet/ZNETLoad.h"

namespace {

using Lines = std::vector<std::string>;
using vrel_test::formatText;

// The loader is a local of each test, but the interpreter and the session live in the fixture and
// outlast it. A test that calls openSession therefore has to call closeSession while its loader
// still exists, or the runtime's objects would be deleted after the library was closed.
class ZnetLoadTest : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // runtime that did not load.
    ASSERT_TRUE(control.loaded()) << control.loadError();
  }

  // A live session of a one-input model, for the tensor calls.
  void openSession(ZNET::ZNETLoad& loader) {
    interpreter = loader.CreateInterpreterBase();
    ASSERT_NE(interpreter, nullptr);
    ZNET::SettingPlus settings;
    // The model has one input, index 0, of 48 bytes, which is the size and index the tensor calls
    // pass later. The session comes back through the member because a function that uses ASSERT
    // macros must return void.
    ASSERT_EQ(interpreter->CreateSession(model("input 0 48\n").c_str(), 1, &session, &settings,
                                         2048),
              0);
  }

  void closeSession() {
    // The release goes through the interpreter, so it has to happen before the pointer is reset.
    interpreter->ReleaseSession(session);
    interpreter.reset();
  }

  std::shared_ptr<ZNET::Interpreter> interpreter;
  void* session = nullptr;
};

TEST_F(ZnetLoadTest, OpensTheLibraryByNameBindingEverySymbolAndClosesItOnce) {
  // Declared outside the block so that the handle seen at dlopen can still be compared with the
  // one the loader's destructor passes to dlclose.
  void* handle = nullptr;
  {
    ZNET::ZNETLoad loader;
    EXPECT_TRUE(loader.GetInitState());
    const auto opens = dltrace::callsOf("dlopen");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].name, ZNET::kRuntimeLibraryName);
    EXPECT_EQ(opens[0].mode, RTLD_NOW);
    handle = opens[0].handle;
    EXPECT_TRUE(dltrace::callsOf("dlclose").empty());
  }
  const auto closes = dltrace::callsOf("dlclose");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].handle, handle);
  const std::string opening = formatText(ZNET::kLoaderOpeningFormat, ZNET::kRuntimeLibraryName);
  EXPECT_EQ(logs.messages(tesk::kLogLevelInfo), (Lines{opening, ZNET::kLoaderOpenedLine}));
  EXPECT_TRUE(logs.messages(tesk::kLogLevelError).empty());
  ASSERT_FALSE(logs.lines().empty());
  EXPECT_TRUE(LogLines::hasFormat(logs.lines()[0], tesk::kLogLevelInfo, "ZNETLoad.cpp", "ZNETLoad",
                                  opening))
      << logs.lines()[0];
}

TEST_F(ZnetLoadTest, EveryCreateCallLooksItsEntryPointUpAndMakesItsOwnObject) {
  ZNET::ZNETLoad loader;
  // Drops what the constructor recorded, so the trace below covers the two create calls alone.
  dltrace::clear();
  auto first = loader.CreateInterpreterBase();
  auto second = loader.CreateInterpreterBase();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  // The same name twice shows that the address is not kept from the first call: two creates cost
  // two lookups.
  EXPECT_EQ(namesOf(dltrace::callsOf("dlsym")),
            (Lines{ZNET::kCreateInterpreterSymbol, ZNET::kCreateInterpreterSymbol}));
  const std::string created = ZNET::kCreateInterpreterSymbol;
  EXPECT_EQ(control.journal(), (Lines{created + " -> I1", created + " -> I2"}));
  EXPECT_EQ(control.liveInterpreters(), 2);
  // Dropping the last owner has to reach the runtime's own deletion. I1 goes at once while I2
  // stays alive, and the live count reaches 0 after the second reset.
  first.reset();
  EXPECT_EQ(control.journal().back(), "DeleteInterpreter I1");
  second.reset();
  EXPECT_EQ(control.liveInterpreters(), 0);
}

// Each tensor operation reaches its own entry point with its arguments as given.
struct TensorCall {
  // This name is also the suffix of the generated test name, so it has to be unique in the table
  // and a valid identifier.
  const char* entryPoint;
  bool quantized;
  bool output;
};

class ZnetLoadTensors : public ZnetLoadTest, public ::testing::WithParamInterface<TensorCall> {
 protected:
  // The plain and the quantized calls share one backend and type, so the expected journal text
  // differs only in the zero point and scale. The scale 0.125 is exact in binary and prints back
  // without rounding.
  std::shared_ptr<ZNET::ITensor> make(ZNET::ZNETLoad& loader, void* data) {
    const TensorCall& c = GetParam();
    const auto backend = ZNET::HALIDE_BACKEND_DEFAULT;
    const auto type = ZNET::HALIDE_TYPE_QUANT_UINT8;
    if (c.quantized) {
      return c.output ? loader.CreateQuantizationOutputTensorBase(session, 48, 0, backend, type,
                                                                  9, 0.125f, data, 5, true)
                      : loader.CreateQuantizationInputTensorBase(session, 48, 0, backend, type, 9,
                                                                 0.125f, data, 5, true);
    }
    return c.output ? loader.CreateOutputTensorBase(session, 48, 0, backend, type, data, 5, true)
                    : loader.CreateInputTensorBase(session, 48, 0, backend, type, data, 5, true);
  }
};

TEST_P(ZnetLoadTensors, ArgumentsReachTheEntryPointUnchanged) {
  const TensorCall& c = GetParam();
  ZNET::ZNETLoad loader;
  openSession(loader);
  // Opening the session has already written journal entries. Their number marks where the entries
  // of the tensor calls begin.
  const size_t before = control.journal().size();
  dltrace::clear();
  uint8_t buffer[48] = {};
  // With null data the tensor must supply memory of its own, and with a caller's buffer it must
  // use that very address. The journal tells the two apart as data=null and data=caller.
  auto own = make(loader, nullptr);
  auto wrapped = make(loader, buffer);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->GetData(), buffer);
  EXPECT_NE(own->GetData(), nullptr);
  EXPECT_EQ(namesOf(dltrace::callsOf("dlsym")), (Lines{c.entryPoint, c.entryPoint}));
  const std::string arguments = std::string(c.entryPoint) + " S1 bytes=48 index=0 backend=0 type=10" +
                                (c.quantized ? " zero=9 scale=0.125" : "");
  const Lines journal = control.journal();
  EXPECT_EQ(Lines(journal.begin() + static_cast<long>(before), journal.end()),
            (Lines{arguments + " data=null fd=5 flag=1 -> T1",
                   arguments + " data=caller fd=5 flag=1 -> T2"}));
  // Both tensors go before the session here.
  // ObjectsReleasedBeforeTheLoaderLeaveNothingBehindWhenItCloses uses the opposite order, session
  // first.
  own.reset();
  wrapped.reset();
  closeSession();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZnetLoadTensors,
    ::testing::Values(TensorCall{ZNET::kCreateInputTensorSymbol, false, false},
                      TensorCall{ZNET::kCreateOutputTensorSymbol, false, true},
                      TensorCall{ZNET::kCreateQuantizationInputTensorSymbol, true, false},
                      TensorCall{ZNET::kCreateQuantizationOutputTensorSymbol, true, true}),
    [](const auto& info) { return std::string(info.param.entryPoint); });

TEST_F(ZnetLoadTest, ANullObjectFromTheRuntimeIsHandedBackInsideAPointer) {
  ZNET::ZNETLoad loader;
  // Makes the next interpreter creation return null, although the entry point itself is found and
  // called.
  control.failInterpreters(1);
  auto interpreterless = loader.CreateInterpreterBase();
  EXPECT_EQ(interpreterless.get(), nullptr);
  // A shared_ptr built from a null raw pointer still owns a control block, so its count is 1 while
  // get() is null. Callers have to test the pointer and not the count. A count of 0 means that the
  // entry point was not called.
  EXPECT_EQ(interpreterless.use_count(), 1);  // held, not empty
  auto sessionless = loader.CreateInputTensorBase(nullptr, 4, 0, ZNET::HALIDE_BACKEND_DEFAULT,
                                                  ZNET::HALIDE_TYPE_UINT8, nullptr, -1, false);
  EXPECT_EQ(sessionless.get(), nullptr);
  EXPECT_EQ(sessionless.use_count(), 1);
  EXPECT_TRUE(logs.messages(tesk::kLogLevelError).empty());
}

TEST_F(ZnetLoadTest, ObjectsReleasedBeforeTheLoaderLeaveNothingBehindWhenItCloses) {
  {
    ZNET::ZNETLoad loader;
    openSession(loader);
    auto in = loader.CreateInputTensorBase(session, 48, 0, ZNET::HALIDE_BACKEND_DEFAULT,
                                           ZNET::HALIDE_TYPE_UINT8, nullptr, -1, false);
    auto out = loader.CreateOutputTensorBase(session, 48, 0, ZNET::HALIDE_BACKEND_DEFAULT,
                                             ZNET::HALIDE_TYPE_UINT8, nullptr, -1, false);
    closeSession();
    in.reset();
    out.reset();
  }
  const auto closes = dltrace::callsOf("dlclose");
  ASSERT_EQ(closes.size(), 1u);
  // The count was taken at the moment of dlclose, so it proves the order of release and not just
  // the final state.
  EXPECT_EQ(closes[0].liveObjects, 0);
}

}  // namespace
