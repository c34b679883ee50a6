# Sourced by the scripts that name a package: version, the project's version
# as CMakeLists.txt declares it.
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
