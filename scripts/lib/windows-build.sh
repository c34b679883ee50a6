# Sourced by the scripts that build the Windows programs.
source scripts/lib/ccache.sh

# configure_windows_build DIR [CMAKE_OPTION...]: DIR set up for Debian's
# mingw-w64 cross compiler (POSIX threads), optimised, linked statically.
configure_windows_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-posix.cmake \
    -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
}
