# What `cmake --install` puts under the prefix on Linux: the programs, the
# application icon (rendered from its SVG at the hicolor sizes), the desktop
# entry with the firmware files' MIME type, the man pages (generated from their
# scdoc sources), the bash completion, and the copyright and changelog files
# Debian asks for. The Debian package (Package.cmake) is made of the same files.
include(GNUInstallDirs)

find_program(QUILLON_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUILLON_SCDOC scdoc REQUIRED)
find_program(QUILLON_GZIP gzip REQUIRED)

# The programs this tree builds; the wizard and its desktop files join once its
# folder builds it.
set(QUILLON_PROGRAMS)
foreach(program quillon quillon-cli quillon-modbus quillon-devsim)
  if(TARGET ${program})
    list(APPEND QUILLON_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${QUILLON_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages: scdoc sources in doc/man, compressed as Debian keeps them: one
# per program, and the settings file's in section 5.
set(man_files)
function(quillon_man_page name section)
  set(source ${CMAKE_SOURCE_DIR}/doc/man/${name}.${section}.scd)
  set(output ${CMAKE_BINARY_DIR}/man/${name}.${section}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "\"$1\" < \"$2\" | \"$3\" -9 -n > \"$4\"" sh
            ${QUILLON_SCDOC} ${source} ${QUILLON_GZIP} ${output}
    DEPENDS ${source}
    COMMENT "Generating the man page ${name}(${section})"
    VERBATIM)
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  set(man_files ${man_files} ${output} PARENT_SCOPE)
endfunction()
foreach(program ${QUILLON_PROGRAMS})
  quillon_man_page(${program} 1)
endforeach()
quillon_man_page(quillon-settings 5)

# The wizard's desktop files: the icon, one PNG per hicolor size plus the SVG
# itself as the scalable one, the desktop entry, and the MIME type that makes
# the wizard the program for firmware files.
set(icon_files)
if(TARGET quillon)
  set(QUILLON_ICON_SVG ${CMAKE_SOURCE_DIR}/ui/art/quillon.svg)
  set(QUILLON_ICON_SIZES 16 22 24 32 48 64 128 256)
  foreach(size ${QUILLON_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quillon.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${QUILLON_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${QUILLON_ICON_SVG}
      DEPENDS ${QUILLON_ICON_SVG}
      COMMENT "Rendering the application icon at ${size}x${size}"
      VERBATIM)
    list(APPEND icon_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${QUILLON_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/data/quillon.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/data/mime/quillon.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# The copyright file in Debian's machine-readable form, its licence text taken
# from LICENSE; the changelog compressed as Debian keeps it.
set(QUILLON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillon)
set(copyright ${CMAKE_BINARY_DIR}/debian/copyright)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${copyright} ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND sh -c "{ cat \"$1\"; sed -n '/^Permission/,$p' \"$2\" | sed -e 's/^$/./' -e 's/^/ /'; } > \"$3\"" sh
          ${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_SOURCE_DIR}/LICENSE ${copyright}
  COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh
          ${QUILLON_GZIP} ${CMAKE_SOURCE_DIR}/data/debian/changelog ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/data/debian/changelog
  COMMENT "Writing the package's copyright and changelog files"
  VERBATIM)
install(FILES ${copyright} ${changelog} DESTINATION ${QUILLON_DOC_DIR})

add_custom_target(quillon_data ALL DEPENDS ${icon_files} ${man_files} ${copyright} ${changelog})

# One completion script serves every program; bash-completion loads it by the
# command's name, so it is installed once under each.
foreach(program ${QUILLON_PROGRAMS})
  install(FILES ${CMAKE_SOURCE_DIR}/data/bash-completion/quillon
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${program})
endforeach()
