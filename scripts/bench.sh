#!/usr/bin/env bash
# Benchmarks the programming run; a full run writes its figures to docs/benchmark.md.
# Builds the programs optimised (Release, no sanitizers) into build/ and runs
# the benchmark; it asserts nothing. With no part named every part runs and
# the page is written from bench/benchmark.md.in, with the figures, the date
# and the machine; the parts named are only printed.
#   bash scripts/bench.sh [throughput turnaround line network silent station memory]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_SANITIZE=OFF -DQUILLON_BENCH=ON
cmake --build build -j2 --target quillon-bench quillon-cli quillon-devsim

[ $# -eq 0 ] || exec ./build/quillon-bench "$@"

# The machine the figures belong to, as a list.
machine() {
  local kind=""
  grep -qw hypervisor /proc/cpuinfo && kind=", a virtual machine"
  echo "- Processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  echo "- Cores: $(nproc)$kind"
  echo "- Kernel: $(uname -sr)"
  echo "- System: $(. /etc/os-release && echo "$PRETTY_NAME")"
  echo "- Load average (1, 5, 15 minutes) before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
}

page=docs/benchmark.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "Measured on $(date -u '+%Y-%m-%d at %H:%M UTC'), tree $(git describe --always --dirty 2>/dev/null || echo unknown):"
  echo
  machine
} >"$work/machine"
./build/quillon-bench | tee "$work/figures"

# The figures as an indented block where the template says @FIGURES@.
awk -v machine="$work/machine" -v figures="$work/figures" '
  $0 == "@MACHINE@" { while ((getline line < machine) > 0) print line; next }
  $0 == "    @FIGURES@" { while ((getline line < figures) > 0) print "    " line; next }
  { print }' bench/benchmark.md.in >"$work/page"
mv "$work/page" "$page"
echo "Wrote $page"
