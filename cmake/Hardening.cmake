# Release builds the Debian way: the hardening of dpkg-buildflags with
# hardening=+all (stack protector, fortified C library calls, format checks,
# full RELRO with immediate binding, position-independent executables), and
# no build folder in the program, so that two builds of one commit from
# different folders give the same bytes. Debug, sanitizer and fuzz builds
# keep their own flags: the fortified calls get in the sanitizers' way. The
# browser edition is WebAssembly, whose sandbox has none of these to give.
if(EMSCRIPTEN)
  return()
endif()
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
    -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  add_link_options(LINKER:-z,relro,-z,now)
  # Paths recorded in debug information and assertions, relative to the
  # source (the build folder sits inside it, or is mapped on its own).
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${CMAKE_BINARY_DIR} moz_binary_inside)
  if(NOT moz_binary_inside)
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  endif()
endif()
