# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Release builds the Debian way: the flags of dpkg-buildflags with
# hardening=+all (stack protector, fortified C library calls, format checks,
# full RELRO with immediate binding, position-independent executables), with
# control-flow and stack-clash protection on top, and no build folder in the
# program, so that two builds of one commit from different folders give the
# same bytes. debian/rules hands dh the same flags itself and turns
# MOZ_DPKG_BUILDFLAGS off. Debug, sanitizer and fuzz builds keep their own
# flags: the fortified calls get in the sanitizers' way. The browser edition
# is WebAssembly, whose sandbox has none of these to give.
if(EMSCRIPTEN)
  return()
endif()
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

option(MOZ_DPKG_BUILDFLAGS "Release builds take their hardening flags from dpkg-buildflags" ON)
# Control-flow protection where the processor has it (x86): our code is
# built with it, and the linker marks the program only when every object
# it is made of is marked (not with Debian 12's C library start files);
# no marking is forced on it.
include(CheckCXXCompilerFlag)
set(MOZ_HARDENING_EXTRA -fstack-clash-protection)
check_cxx_compiler_flag(-fcf-protection MOZ_HAVE_CF_PROTECTION)
if(MOZ_HAVE_CF_PROTECTION)
  list(APPEND MOZ_HARDENING_EXTRA -fcf-protection)
endif()

# Sets OUT to dpkg-buildflags' value of FLAG (CPPFLAGS, CXXFLAGS, LDFLAGS) as
# a list, asked in the source folder so that its -ffile-prefix-map maps it.
function(moz_dpkg_buildflag flag out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${MOZ_DPKG_BUILDFLAGS_PROGRAM} --get ${flag}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE value RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed (${rc})")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  if(MOZ_DPKG_BUILDFLAGS)
    find_program(MOZ_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
    if(NOT MOZ_DPKG_BUILDFLAGS_PROGRAM)
      message(FATAL_ERROR "dpkg-buildflags is missing: run scripts/install-deps (Debian package "
                          "dpkg-dev), or configure with -DMOZ_DPKG_BUILDFLAGS=OFF and your own flags.")
    endif()
    moz_dpkg_buildflag(CPPFLAGS cppflags)
    moz_dpkg_buildflag(CXXFLAGS cxxflags)
    moz_dpkg_buildflag(LDFLAGS ldflags)
    # The build type keeps its own optimisation and debug information.
    list(FILTER cxxflags EXCLUDE REGEX "^-(O[0-9s]?|g[0-9]*)$")
    add_compile_options(-U_FORTIFY_SOURCE ${cppflags} ${cxxflags} ${MOZ_HARDENING_EXTRA})
    add_link_options(${ldflags})
  endif()
  # Paths recorded in debug information and assertions, relative to the
  # source (the build folder sits inside it, or is mapped on its own).
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${CMAKE_BINARY_DIR} moz_binary_inside)
  if(NOT moz_binary_inside)
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  endif()
endif()
