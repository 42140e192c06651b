#!/usr/bin/env bash
# Packs the portable release, dist/Reruzere-<version>.zip: the Windows executable, its help file,
# the measurement tool and the ReadMe, side by side, since the Help button looks for the help
# file beside the program.
#
#   scripts/bundle.sh             configure and build the windows preset (or reuse an up-to-date
#                                 build), then pack
#   scripts/bundle.sh --from DIR  pack what the build folder DIR already holds, without building
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/windows"
do_build=1
case "${1-}" in
  "") ;;
  --from)
    [ $# -eq 2 ] || { echo "usage: $0 [--from BUILD_DIR]" >&2; exit 2; }
    build=$(cd "$2" && pwd)
    do_build=0 ;;
  *) echo "usage: $0 [--from BUILD_DIR]" >&2; exit 2 ;;
esac

# The release is named after the project's major.minor version, which CMakeLists.txt owns.
version=$(sed -n 's/^project(Reruzere VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no project version found in CMakeLists.txt" >&2; exit 1; }

if [ "$do_build" = 1 ]; then
  (cd "$root" && cmake --preset windows && cmake --build --preset windows -j2)
fi

mapfile -t exes < <(find "$build" -name Reruzere.exe -not -path '*/CMakeFiles/*')
[ "${#exes[@]}" -eq 1 ] || { echo "expected one Reruzere.exe in $build, found ${#exes[@]}" >&2; exit 1; }
exe=${exes[0]}
chm="$(dirname "$exe")/Reruzere.chm"
[ -f "$chm" ] || {
  echo "$chm is missing: the build found no CHM compiler (install fp-utils) or it failed" >&2
  exit 1
}

measure="$(dirname "$(dirname "$exe")")/tool/reruzere-measure.exe"
[ -f "$measure" ] || { echo "$measure is missing: the build did not make the measurement tool" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$chm" "$measure" "$stage/"
# Notepad on older Windows shows a file with bare LF line ends as one long line.
sed -e "s/@VERSION@/$version/" -e 's/\r$//' -e 's/$/\r/' "$root/help/ReadMe.txt" > "$stage/ReadMe.txt"

mkdir -p "$root/dist"
zipfile="$root/dist/Reruzere-$version.zip"
rm -f "$zipfile"
(cd "$stage" && zip -q -X "$zipfile" Reruzere.exe reruzere-measure.exe Reruzere.chm ReadMe.txt)
echo "$zipfile"

# The native Linux program for this machine's architecture, beside the Windows zip.
if [ "$do_build" = 1 ]; then
  (cd "$root" && cmake --preset linux >/dev/null && cmake --build --preset linux -j2)
  bash "$root/scripts/package-linux.sh" "$root/build/linux"
fi
