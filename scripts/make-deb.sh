#!/usr/bin/env bash
# Builds a Debian package of Auralith from a finished build folder:
#   scripts/make-deb.sh [BUILD_DIR] [OUT_DIR]      (defaults: build and .)
# It holds what `cmake --install --prefix /usr` puts in place, stripped, with
# the library dependencies dpkg-shlibdeps finds and the fonts the program
# draws its text with. The copyright file comes from LICENSE and the changelog
# from CHANGELOG.md. The maintainer is DEBFULLNAME and DEBEMAIL (DEBEMAIL may
# also be "Name <address>"), or else git's user.name and user.email; a
# package needs a real one, so a local address is refused. Prints the
# package's path.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-.}" && cd "${2:-.}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)

name="${DEBFULLNAME-}"
email="${DEBEMAIL-}"
if [[ "$email" == *"<"* ]]; then
  [ -n "$name" ] || name=$(sed 's/ *<.*//' <<<"$email")
  email=$(sed 's/.*<\(.*\)>.*/\1/' <<<"$email")
fi
if [ -z "$name" ] && [ -z "$email" ]; then
  name=$(git -C "$source_dir" config user.name 2>/dev/null || true)
  email=$(git -C "$source_dir" config user.email 2>/dev/null || true)
fi
refuse() {
  echo "make-deb: $1; set DEBFULLNAME and DEBEMAIL to the maintainer's name and address" >&2
  exit 1
}
[ -n "$name" ] || refuse "no maintainer name"
[[ "$name$email" != *[[:cntrl:]\<\>]* ]] || refuse "control characters or angle brackets in the maintainer"
case "${email##*@}" in localhost|localhost.*|*.localdomain|localdomain|*.local|*.localhost)
  refuse "a local address is not a maintainer's: $email" ;;
esac
case "${email%%@*}" in root) refuse "root is not a maintainer" ;; esac
[[ "$email" =~ ^[^@[:space:]]+@[^@[:space:]]+\.[^@[:space:].]+$ ]] || refuse "no maintainer address: '$email'"
maintainer="$name <$email>"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/root"
# cmake --install writes the build's install_manifest.txt, which is the user's
# record of a real install: keep it, and install one at a time.
exec 9>"$build/.install.lock"
flock 9
manifest="$build/install_manifest.txt"
[ ! -f "$manifest" ] || cp -p "$manifest" "$work/manifest"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip > "$work/install.log"
# A compiler's signature is no use in a package.
find "$stage/usr/bin" -type f -exec strip --remove-section=.comment {} +
if [ -f "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
flock -u 9

# Debian keeps manual pages and changelogs compressed.
find "$stage/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
doc="$stage/usr/share/doc/auralith"
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Auralith"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright ([cC]) *//p' "$source_dir/LICENSE" | head -n 1)"
  echo "License: Expat"
  # The licence's text without its title and copyright line; blank lines as " .".
  awk 'f { print } /^Copyright/ { f = 1 }' "$source_dir/LICENSE" | sed '/./,$!d' |
    sed -e 's/^$/./' -e 's/^/ /'
} > "$doc/copyright"
awk -v maintainer="$maintainer" '
  # An item is wrapped anew: Debian wants changelog lines of 80 characters at most.
  function flush_item(   n, i, words, line) {
    if (item == "") return
    n = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= n; ++i) {
      if (length(line) + 1 + length(words[i]) > 80) { print line; line = "   " }
      line = line " " words[i]
    }
    print line
    item = ""
  }
  function close_entry() {
    flush_item()
    if (open) { printf "\n -- %s  %s\n", maintainer, stamp; open = 0 }
  }
  /^## [0-9]/ {
    close_entry()
    if (entries++) print ""
    release = $2
    date = $3
    gsub(/[()]/, "", date)
    cmd = "TZ=UTC date -R -d " date
    cmd | getline stamp
    close(cmd)
    printf "auralith (%s) unstable; urgency=medium\n\n", release
    open = 1
    next
  }
  open && /^- / { flush_item(); item = substr($0, 3); next }
  open && /^  [^ ]/ { item = item " " $0; next }
  END { close_entry() }
' "$source_dir/CHANGELOG.md" | gzip -9n > "$doc/changelog.gz"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^auralith ($version)" ||
  { echo "make-deb: CHANGELOG.md has no entry for $version at its top" >&2; exit 1; }

# dpkg-shlibdeps wants a source package around the binaries it reads.
mkdir -p "$work/src/debian"
printf 'Source: auralith\n\nPackage: auralith\nArchitecture: any\n' > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "$stage/usr/bin/auralith" "$stage/usr/bin/auralith-render" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
# The text of the dialogs and the about box is drawn with one of these.
depends="$depends, fonts-liberation2 | fonts-dejavu-core"

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -printf '%P\n' | LC_ALL=C sort | sed 's|^|usr/|' | xargs md5sum) > "$stage/DEBIAN/md5sums"
size=$(du -sk "$stage/usr" | cut -f1)
cat > "$stage/DEBIAN/control" <<CONTROL
Package: auralith
Version: $version
Architecture: $arch
Maintainer: $maintainer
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
