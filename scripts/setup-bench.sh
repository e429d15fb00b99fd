#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/setup.sh: XScreenSaver's
# hacks (the comparison in bench/whole_program.sh) and GNU time. Does nothing
# when they are present; uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests xscreensaver-data time
