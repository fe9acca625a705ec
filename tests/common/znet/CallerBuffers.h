// Caller-owned buffers for the model runner, as ZnetBufferList views.
#pragma once

#include <cstdint>
#include <vector>

#include "common/znet/ZnetMIMO.h"

// Every buffer starts filled with 0xCC, so bytes the runner leaves unwritten stay recognisable.
// Keep the object alive while a list() view is in use, because the view only borrows the pointer
// and capacity arrays.
class CallerBuffers {
 public:
  explicit CallerBuffers(const std::vector<size_t>& capacities)
      : mMemory(capacities.size()), mCapacities(capacities) {
    for (size_t i = 0; i < capacities.size(); ++i) {
      mMemory[i].assign(capacities[i], 0xCC);
      mPointers.push_back(mMemory[i].data());
    }
  }

  ZnetBufferList list() const { return {mPointers.data(), mCapacities.data(), mPointers.size()}; }
  std::vector<uint8_t>& operator[](size_t i) { return mMemory[i]; }

 private:
  std::vector<std::vector<uint8_t>> mMemory;
  std::vector<size_t> mCapacities;
  std::vector<void*> mPointers;
};
