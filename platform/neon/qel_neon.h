// The one header through which every kernel reaches the NEON intrinsics.
// On AArch64 these are the compiler's own; elsewhere SIMDe provides them under
// their Arm names, and the few A64 intrinsics SIMDe lacks are defined below to
// the Arm semantics (lane by lane, fused where the instruction is fused).
#pragma once

#if defined(__aarch64__)
#include <arm_neon.h>
#else
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#define SIMDE_ENABLE_NATIVE_ALIASES
#endif
#include <simde/arm/neon.h>
#include "qel_neon_compat.h"
#endif
