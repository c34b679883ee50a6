# The hardening each system expects of its programs, for every target.
#
# Linux: the flags every Debian package carries, as dpkg-buildflags gives them
# with hardening=+all (fortify, stack protector, full RELRO and immediate
# binding), position-independent executables, and control-flow protection
# where the compiler has it. _FORTIFY_SOURCE needs the optimiser and keeps the
# sanitizers from seeing the calls it checks, so only optimised builds without
# them fortify.
#
# Windows: ASLR (a dynamic base, with the relocations that needs, and
# high-entropy addresses) and DEP.
if(WIN32)
  add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
else()
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  find_program(QUILLON_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT QUILLON_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found: the programs are built without Debian's hardening flags")
  endif()

  # quillon_hardening_flags(VAR KIND): the hardening part of dpkg-buildflags'
  # KIND (CPPFLAGS, CXXFLAGS, LDFLAGS); its optimisation, debug and path flags
  # are the build type's business.
  function(quillon_hardening_flags var kind)
    set(flags)
    if(QUILLON_DPKG_BUILDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${QUILLON_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags INCLUDE REGEX
           "^(-D_FORTIFY_SOURCE=|-fstack-|-fcf-protection|-mbranch-protection|-Wformat|-Werror=format|-Wl,-z,)")
    endif()
    set(${var} ${flags} PARENT_SCOPE)
  endfunction()

  quillon_hardening_flags(fortify CPPFLAGS)
  quillon_hardening_flags(compiler CXXFLAGS)
  quillon_hardening_flags(linker LDFLAGS)

  # QUILLON_FORTIFIED: a generator expression, true where this build fortifies
  # (the package checks ask for it there).
  if(fortify AND NOT QUILLON_SANITIZE AND NOT QUILLON_TSAN)
    set(QUILLON_FORTIFIED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  else()
    set(QUILLON_FORTIFIED 0)
  endif()
  foreach(flag ${fortify})
    add_compile_options($<${QUILLON_FORTIFIED}:${flag}>)
  endforeach()
  if(NOT compiler MATCHES "-fcf-protection")
    check_cxx_compiler_flag(-fcf-protection QUILLON_HAVE_CF_PROTECTION)
    if(QUILLON_HAVE_CF_PROTECTION)
      list(APPEND compiler -fcf-protection)
    endif()
  endif()
  add_compile_options(${compiler})
  add_link_options(${linker})
endif()
