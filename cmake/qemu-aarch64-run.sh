#!/bin/sh
# Runs an AArch64 test program under user-mode qemu with the cross sysroot.
# The guest's library path starts with the cross toolchain's own libraries, so
# that arm64 libraries installed through Debian multiarch (a different libc
# build than the cross loader's) are never mixed in. A library path the test
# sets (e.g. for the stand-in network runtime) is kept after it.
sysroot=/usr/aarch64-linux-gnu
exec qemu-aarch64 -L "$sysroot" \
  -E "LD_LIBRARY_PATH=$sysroot/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$@"
