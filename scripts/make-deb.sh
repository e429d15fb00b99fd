#!/usr/bin/env bash
# Builds a Debian package of Auralith from a finished build folder:
#   scripts/make-deb.sh [BUILD_DIR] [OUT_DIR]      (defaults: build and .)
# It holds what `cmake --install --prefix /usr` puts in place, with the
# library dependencies dpkg-shlibdeps finds. Prints the package's path.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-.}" && cd "${2:-.}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/root"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$work/install.log"
# Debian keeps manual pages compressed.
gzip -9n "$stage"/usr/share/man/man1/*.1

# dpkg-shlibdeps wants a source package around the binaries it reads.
mkdir -p "$work/src/debian"
printf 'Source: auralith\n\nPackage: auralith\nArchitecture: any\n' > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "$stage/usr/bin/auralith" "$stage/usr/bin/auralith-render" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
size=$(du -sk "$stage/usr" | cut -f1)
cat > "$stage/DEBIAN/control" <<CONTROL
Package: auralith
Version: $version
Architecture: $arch
Maintainer: Auralith developers <auralith@localhost>
Installed-Size: $size
Depends: $depends
Section: x11
Priority: optional
Description: screen saver of metallic surfaces animated through the palette
 Twelve modules of copper, silver and gold whose colours flow through palette
 animation on an emulated 256-colour display. Runs on its own or as a hack of
 XScreenSaver and MATE's screen saver.
CONTROL

package="$out/auralith_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage" "$package" > /dev/null
echo "$package"
