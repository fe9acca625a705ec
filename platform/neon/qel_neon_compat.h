// A64 intrinsics missing from the SIMDe release the host build uses, written
// lane by lane to the Arm semantics. Each is defined only when SIMDe does not
// already provide the name, so a newer SIMDe takes precedence.
#pragma once

#include <cmath>
#include <cstdint>
