#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/setup.sh: XScreenSaver's
# hacks (the comparison in bench/whole_program.sh) and GNU time. Does nothing
# when they are present; uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

PACKAGES=(xscreensaver-data time)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-bench: ${PACKAGES[*]} already installed" >&2
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup-bench: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
