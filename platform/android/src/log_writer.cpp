// Host stand-in for the Android log: each line goes to stderr as
// "<priority> <tag>: <text>", and to the capture hook a test installed.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "android_log.h"
#include "android_standin.h"

namespace {

struct LogSink {
  std::mutex lock;
  vrel::standin::LogCapture capture;
  std::atomic<bool> quiet{false};
};

LogSink& sink() {
  static LogSink instance;
  return instance;
}

}  // namespace

namespace vrel::standin {
void setLogCapture(LogCapture capture) {
  LogSink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  s.capture = std::move(capture);
}

void setLogQuiet(bool quiet) { sink().quiet.store(quiet, std::memory_order_relaxed); }
}  // namespace vrel::standin

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
  if (tag == nullptr) tag = "";
  if (text == nullptr) text = "";
  LogSink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.quiet.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, vrel::standin::kLogLineFormat, prio, tag, text);
  }
  if (s.capture) s.capture(prio, tag, text);
  return 1;
}
