# Sourced by the scripts that configure a build: launcher holds the CMake
# options that put ccache in front of the compilers, when it is installed.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
