#!/usr/bin/env bash
# The fuzz targets of scripts/fuzz.sh, each for longer (default 15 minutes).
# Usage: scripts/fuzz-long.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${1:-900}" exec bash scripts/fuzz.sh
