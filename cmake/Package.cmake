# `cpack -G DEB` in the build folder makes quillon_<version>_<arch>.deb from the
# install rules (Install.cmake). Its library dependencies come from
# dpkg-shlibdeps, so the package asks for exactly what the programs link.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Kestrana Corporation")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware loader for controllers and meters")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillon writes firmware files (*.ktc) into the bootloader of controllers and\n\
meters over a serial port, record by record with CRC checks and retries.\n\
The package holds the wizard (quillon), the console front end for scripts\n\
and production lines (quillon-cli), a Modbus master for service work\n\
(quillon-modbus) and a simulated device for trying it without hardware\n\
(quillon-devsim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(QUILLON_PACKAGE_MAINTAINER "Kestrana Corporation <support@kestrana.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The packaging's own revision; data/debian/changelog names the same version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db, bash-completion")

include(CPack)
