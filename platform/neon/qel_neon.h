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
// At -O3 GCC finds SIMDe's element-wise structure loads (ld3.h) writing a
// local array it considers uninitialised; the warning is about the emulation
// layer's own code, so it is silenced for SIMDe's headers only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <simde/arm/neon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include "qel_neon_compat.h"
#endif
