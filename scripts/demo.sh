#!/usr/bin/env bash
# make demo: runs the restore tool on a real photograph with a face. The
# photograph is NASA's public-domain portrait of astronaut Eileen Collins as
# Debian's scikit-image package ships it (astronaut.png); the package file is
# only downloaded and unpacked into build/demo/, never installed, and the
# photograph is never committed. Expects the host preset's tool to be built.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=build/demo
tool=build/host/tools/restore/vrelface-restore
package=python3-skimage
member=usr/lib/python3/dist-packages/skimage/data/astronaut.png
photograph=$demo/astronaut.png
output=$demo/astronaut-restored.png
debug=$demo/debug

# As root, apt would hand the download to its own unprivileged user, who
# cannot write into the work tree; the download stays with root instead.
download=(apt-get download)
SUDO=""
if [ "$(id -u)" -eq 0 ]; then
  download+=(-o APT::Sandbox::User=root)
else
  SUDO="sudo"
fi

mkdir -p "$demo"
if [ ! -f "$photograph" ]; then
  rm -f "$demo"/"$package"_*.deb
  if ! (cd "$demo" && "${download[@]}" "$package"); then
    # A machine whose package lists were never fetched knows no candidate yet.
    $SUDO apt-get update
    (cd "$demo" && "${download[@]}" "$package")
  fi
  rm -rf "$demo/unpacked"
  dpkg-deb -x "$demo"/"$package"_*.deb "$demo/unpacked"
  cp "$demo/unpacked/$member" "$photograph"
  rm -rf "$demo/unpacked" "$demo"/"$package"_*.deb
fi

rm -rf "$debug"
"$tool" "$photograph" "$output" --debug-dir "$debug"
echo
echo "The restored photograph is $output"
echo "(the input is $photograph; the debug images of each face are in $debug/)."
