# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# A toolchain file for a cross build to a Debian architecture, with Debian's
# cross compilers (crossbuild-essential-ARCH) and the target's libraries
# installed beside the build machine's (multiarch), its programs run under
# qemu-user (qemu-user-static), so that CTest runs the cross-built tests:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/CrossDebian.cmake -DMOZ_CROSS_ARCH=s390x ...
# make cross-test ARCH=s390x does all of it.
if(NOT MOZ_CROSS_ARCH)
  message(FATAL_ERROR "CrossDebian.cmake: set MOZ_CROSS_ARCH to a Debian architecture (s390x, arm64, ...)")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOZ_CROSS_ARCH)
foreach(var IN ITEMS GNU_TYPE GNU_CPU)
  execute_process(COMMAND dpkg-architecture -a${MOZ_CROSS_ARCH} -qDEB_HOST_${var}
    OUTPUT_VARIABLE moz_${var} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR moz_${var} STREQUAL "")
    message(FATAL_ERROR "CrossDebian.cmake: dpkg-architecture knows no architecture '${MOZ_CROSS_ARCH}'")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${moz_GNU_CPU})
set(CMAKE_C_COMPILER ${moz_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${moz_GNU_TYPE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${moz_GNU_TYPE})
set(PKG_CONFIG_EXECUTABLE ${moz_GNU_TYPE}-pkg-config)
# qemu-user's names for the processors where they differ from GNU's.
set(moz_qemu ${moz_GNU_CPU})
if(moz_GNU_CPU STREQUAL "powerpc64le")
  set(moz_qemu ppc64le)
elseif(moz_GNU_CPU MATCHES "^i[3-6]86$")
  set(moz_qemu i386)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${moz_qemu}-static)
