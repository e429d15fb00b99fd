#!/usr/bin/env bash
# What scripts/fuzz.sh needs beyond scripts/setup.sh: clang with libFuzzer.
# Does nothing when it is installed; uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
if command -v clang++ >/dev/null 2>&1; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup-fuzz: installing clang" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends clang
