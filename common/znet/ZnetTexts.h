// Fixed texts of the network-runtime adapter: the lines of the loader and of
// the model runner. Log readers match on these exact bytes; a line with
// arguments is named by its printf format. The runtime's file name and entry
// names are in ZnetRuntime.h.
#pragma once

namespace ZNET {

// ---- loader (ZNETLoad.cpp) --------------------------------------------------

// The library about to be opened; blank and newline included. Arguments: its
// file name.
constexpr const char kLoaderOpeningFormat[] = "_filename :%s \n";
// "sucess" (sic): kept as log readers match on it.
constexpr const char kLoaderOpenedLine[] = "dlopen libZnet sucess \n";
// The open failed. Arguments: the file name, the loader's error text.
constexpr const char kLoaderOpenFailedFormat[] = "hDllLib is nullptr! no dlopen %s\n  %s\n";
// An interpreter asked of a closed loader. Arguments: the file name.
constexpr const char kLoaderClosedFormat[] = "hDllLib is nullptr! no dlopen %s \n";

// ---- model runner (ZnetMIMO.cpp) --------------------------------------------

// Arguments: the file name, the loader's error text.
constexpr const char kRunnerOpenFailedFormat[] = "Failed to read the %s, %s";
// A missing entry point. Arguments: its name.
constexpr const char kRunnerEntryMissingFormat[] = "Failed to read sym %s\n";
constexpr const char kRunnerSessionFailedLine[] = "CreateSession failed";
// Arguments: tensors of the model, buffers given.
constexpr const char kRunnerTooManyInputsFormat[] = "model has %zu inputs, only %zu buffers given";
constexpr const char kRunnerTooManyOutputsFormat[] =
    "model has %zu outputs, only %zu buffers given";
constexpr const char kRunnerInputSizeFailedLine[] = "GetSessionInputSize failed";
constexpr const char kRunnerOutputSizeFailedLine[] = "GetSessionOutputSize failed";
// Arguments: index, bytes of the tensor, bytes of the buffer.
constexpr const char kRunnerInputTooLargeFormat[] =
    "input %zu needs %zu bytes, its buffer holds %zu";
constexpr const char kRunnerOutputTooLargeFormat[] =
    "output %zu needs %zu bytes, its buffer holds %zu";
constexpr const char kRunnerInputTensorFailedLine[] = "Allocate input tensor failed";
constexpr const char kRunnerOutputTensorFailedLine[] = "Allocate Output tensor failed";
// The input sizes go to standard output whatever the log mask. Arguments: bytes.
constexpr const char kRunnerInputSizeStdoutFormat[] = "mInputTensorByteSize %zu\n";
// Arguments: bytes.
constexpr const char kRunnerOutputSizeFormat[] = "mOutputTensorByteSize %zu";
// Arguments: bound inputs, bound outputs.
constexpr const char kRunnerBoundFormat[] = "modInputs.size=%d, modOutputs.size=%d";
constexpr const char kRunnerNotLoadedLine[] = "no model loaded";
constexpr const char kRunnerUninitLine[] = "Uninit the ZNET runtime.";

}  // namespace ZNET
