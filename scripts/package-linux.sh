#!/usr/bin/env bash
# Packs a built native Linux program for release, into dist/: the Debian package
# reruzere_<version>_<arch>.deb (CPack) and, for other distributions, the tarball
# reruzere-<version>-linux-<arch>.tar.gz with the program and its modules (the Collimation window;
# folders and cameras), the measurement tool, the help, the icon, the desktop file and a short ReadMe.
#
#   scripts/package-linux.sh BUILD_DIR     a configured and built Linux build folder
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)

version=$(sed -n 's/^project(Reruzere VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\{0,1\}\([a-z0-9]*\)"\{0,1\})$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] && [ -n "$arch" ] || { echo "no version or architecture found for $build" >&2; exit 1; }

mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB >/dev/null)
cp "$build"/package/reruzere_*_"$arch".deb "$root/dist/"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder="reruzere-$version"
cmake --install "$build" --prefix "$stage/install" >/dev/null
mkdir -p "$stage/$folder"
cp "$stage/install/bin/reruzere" "$stage/install/bin/reruzere-measure" "$stage/$folder/"
# The modules go beside the program, where it looks first.
for name in reruzere-collimation.so reruzere-sources.so; do
  module=$(find "$stage/install" -name "$name")
  [ -n "$module" ] || { echo "no $name installed" >&2; exit 1; }
  cp "$module" "$stage/$folder/"
done
cp -r "$stage/install/share/reruzere/help" "$stage/$folder/help"
cp "$stage/install/share/icons/hicolor/256x256/apps/reruzere.png" "$stage/$folder/"
cp "$stage/install/share/applications/reruzere.desktop" "$stage/$folder/"
sed "s/@VERSION@/$version/" "$root/packaging/linux/ReadMe.txt" > "$stage/$folder/ReadMe.txt"
tarball="$root/dist/reruzere-$version-linux-$arch.tar.gz"
tar -C "$stage" --owner=0 --group=0 -czf "$tarball" "$folder"
ls "$root"/dist/reruzere_*_"$arch".deb
echo "$tarball"
