# Sourced by the scripts that build the Linux programs for their own use.

# release_build [TARGET...]: build/ optimised, without the tests; the targets
# named, or everything.
release_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF >/dev/null
  cmake --build build -j2 ${1:+--target "$@"}
}

# linux_programs DIR TARGET...: the Linux programs a Windows step drives,
# built in DIR only when one is missing, so a test build already there is
# used as it is (sample_firmware stands for DIR/sample.ktc).
linux_programs() {
  local dir=$1 target missing=no
  shift
  for target in "$@"; do
    case $target in
      sample_firmware) [ -f "$dir/sample.ktc" ] || missing=yes ;;
      *) [ -x "$dir/$target" ] || missing=yes ;;
    esac
  done
  [ "$missing" = yes ] || return 0
  cmake -S . -B "$dir" -G Ninja >/dev/null
  cmake --build "$dir" -j2 --target "$@"
}
