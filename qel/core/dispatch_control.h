// A process-wide switch that makes every resize dispatcher choose its generic
// body. It exists for differential tests and benchmarks, which compare the fast
// bodies against the generic ones; production code never sets it.
#pragma once

#include <atomic>

namespace qel::core {

inline std::atomic<bool> gForceGenericBodies{false};

inline bool genericBodiesForced() { return gForceGenericBodies.load(std::memory_order_relaxed); }

inline void forceGenericBodies(bool on) { gForceGenericBodies.store(on, std::memory_order_relaxed); }

// Sets the switch for the lifetime of a scope.
class ScopedGenericBodies {
 public:
  explicit ScopedGenericBodies(bool on = true) : previous_(genericBodiesForced()) {
    forceGenericBodies(on);
  }
  ~ScopedGenericBodies() { forceGenericBodies(previous_); }
  ScopedGenericBodies(const ScopedGenericBodies&) = delete;
  ScopedGenericBodies& operator=(const ScopedGenericBodies&) = delete;

 private:
  bool previous_;
};

}  // namespace qel::core
