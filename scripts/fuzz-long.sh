#!/usr/bin/env bash
# Runs the fuzz targets of scripts/fuzz.sh longer (default 15 minutes each).
# Usage: scripts/fuzz-long.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${1:-900}" exec bash scripts/fuzz.sh
