# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The tools that run during the build: mozaikon-chrconv (the stroke fonts)
# and mozaikon-icon (the icons). A cross build (CMAKE_CROSSCOMPILING) cannot
# run what it builds, so it builds these two once more for the build
# machine, with its native compiler, in host-tools/ of the build folder (a
# build of this source with MOZ_HOST_TOOLS_ONLY). Sets MOZ_CHRCONV and
# MOZ_ICON_TOOL for custom commands' COMMAND, and MOZ_CHRCONV_DEPENDS and
# MOZ_ICON_TOOL_DEPENDS for their DEPENDS.
option(MOZ_HOST_TOOLS_ONLY "Build only the tools that run during a build (for a cross build)" OFF)
if(CMAKE_CROSSCOMPILING AND NOT MOZ_HOST_TOOLS_ONLY)
  include(ExternalProject)
  set(MOZ_HOST_CXX c++ CACHE STRING "The build machine's C++ compiler, for the tools a cross build runs")
  set(host ${CMAKE_BINARY_DIR}/host-tools)
  # The cross build's flags and search paths are the target's: not for these.
  ExternalProject_Add(moz_host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${host}
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS --unset=CXX
                  --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH ${CMAKE_COMMAND}
    CMAKE_ARGS -DMOZ_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DMOZ_DPKG_BUILDFLAGS=OFF
               -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=${MOZ_HOST_CXX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host} --target mozaikon-chrconv mozaikon-icon
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host}/mozaikon-chrconv ${host}/mozaikon-icon)
  set(MOZ_CHRCONV ${host}/mozaikon-chrconv)
  set(MOZ_ICON_TOOL ${host}/mozaikon-icon)
  set(MOZ_CHRCONV_DEPENDS moz_host_tools ${MOZ_CHRCONV})
  set(MOZ_ICON_TOOL_DEPENDS moz_host_tools ${MOZ_ICON_TOOL})
else()
  set(MOZ_CHRCONV mozaikon-chrconv)
  set(MOZ_ICON_TOOL mozaikon-icon)
  set(MOZ_CHRCONV_DEPENDS ${MOZ_CHRCONV})
  set(MOZ_ICON_TOOL_DEPENDS ${MOZ_ICON_TOOL})
endif()
