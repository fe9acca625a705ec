// Test controls of the stand-in network runtime libZNET.so. The stand-in
// implements the runtime contract of common/znet/ZnetRuntime.h over model
// files of its own text format:
//
//   znet-standin-model 1
//   input <index> <bytes>
//   output <index> <bytes> copy <input>
//   output <index> <bytes> pattern <byte> [<byte> ...]      repeated cyclically
//   output <index> <bytes> rgb <r> <g> <b>                  repeated triple
//   output <index> <bytes> affine <input> <scale> <offset>  round(x*scale+offset), clamped
//   output <index> <bytes> channel <input> <channels> <channel>
//   fail session <code>            CreateSession returns code
//   fail null-session              CreateSession returns 0 and no session
//   fail input-number <code>       the count query returns code, count untouched
//   fail output-number <code>
//   fail input-size <index> <code> the size query of that index returns code
//   fail output-size <index> <code>
//   fail input-tensor <index>      creating that tensor gives null
//   fail output-tensor <index>
//   fail run <k> <code>            runs k, k+1, ... of a session return code
//
// Lines starting with '#' and blank lines are ignored; the indices of inputs
// and of outputs must run from 0 without gaps. An input byte read past the end
// of the input counts as 0. A model path is looked up by its base name in the
// folder named by ZNET_STANDIN_MODEL_DIR first, then taken literally.
//
// The journal holds one line per runtime call, e.g.
//   "CreateInterpreter -> I1"
//   "CreateSession I1 path=<path> kind=1 options=[] settings=2,0,0,50,0 reserved=0 budget=2048 -> 0 S1"
//   "GetSessionInputNumber S1 -> 0 count=1"
//   "GetSessionInputSize S1 index=0 -> 0 bytes=262144"
//   "CreateInputTensor S1 bytes=262144 index=0 backend=0 type=2 data=null fd=-1 flag=0 -> T1"
//   "RunSession S1 run=1 inputs=T1 outputs=T2,T3 -> 0"
//   "ReleaseSession S1 -> 0", "DeleteTensor T1", "DeleteInterpreter I1"
// Interpreters, sessions and tensors are numbered I1, S1, T1, ... from the
// last reset; an unknown session shows as "S?".
#pragma once

#include <stddef.h>

#define ZNET_STANDIN_MODEL_DIR_ENV "ZNET_STANDIN_MODEL_DIR"
#define ZNET_STANDIN_MODEL_HEADER "znet-standin-model 1"

// Status codes of the stand-in's own refusals.
enum {
  ZNET_STANDIN_ERR_ARGUMENT = 101,        // null path, session address or settings
  ZNET_STANDIN_ERR_MODEL_NOT_FOUND = 102,  // no readable model file
  ZNET_STANDIN_ERR_MODEL_FORMAT = 103,     // the model text is malformed
  ZNET_STANDIN_ERR_UNKNOWN_SESSION = 104,  // not a live session of this interpreter
  ZNET_STANDIN_ERR_TENSOR_LIST = 105,      // RunSession's lists do not match the model
  ZNET_STANDIN_ERR_INDEX = 106,            // size query past the model's tensors
  ZNET_STANDIN_ERR_UNSUPPORTED = 107,      // a reserved slot was called
};

#define ZNET_STANDIN_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Objects alive now.
ZNET_STANDIN_API int znet_standin_live_interpreters(void);
ZNET_STANDIN_API int znet_standin_live_sessions(void);
ZNET_STANDIN_API int znet_standin_live_tensors(void);

ZNET_STANDIN_API size_t znet_standin_journal_size(void);
// Copies journal line `index` into dest (cut to capacity, always terminated
// when capacity > 0); returns the line's full length, or -1 past the end.
ZNET_STANDIN_API long znet_standin_journal_line(size_t index, char* dest, size_t capacity);

// Serial number of the newest session made from a model path with this base
// name, or 0 when there is none.
ZNET_STANDIN_API int znet_standin_latest_session(const char* modelBaseName);
// Copies the bytes input `index` held at the last run of session `serial`
// (before the outputs were computed); returns their count, or -1 when that
// session never ran or has no such input.
ZNET_STANDIN_API long znet_standin_last_input(int sessionSerial, int index, void* dest,
                                              size_t capacity);

// Called inside every accepted RunSession, after the inputs were copied and
// before a run failure is decided or the outputs are written. Null removes it.
typedef void (*znet_standin_run_hook)(int sessionSerial, int runNumber, void* user);
ZNET_STANDIN_API void znet_standin_set_run_hook(znet_standin_run_hook hook, void* user);

// The next `count` CreateInterpreter calls return null.
ZNET_STANDIN_API void znet_standin_fail_interpreters(int count);

// Clears the journal, the numbering, the input copies, the hook and the
// interpreter failures. Call it while no object is alive.
ZNET_STANDIN_API void znet_standin_reset(void);

#ifdef __cplusplus
}
#endif
