# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The browser edition (the web preset, compiled by emscripten): the game and
# shell as they are, linked with the web page's device into mozaikon.js and
# mozaikon.wasm; the page's own files beside them; and the stroke fonts,
# which the host build converts (MOZ_WEB_FONT_DIR), packed into
# mozaikon.data so that the program's file system holds them in the
# installed data folder, where the program looks for them. The icons are
# drawn from the tiles by the host build's mozaikon-icon, and the service
# worker names its cache after a hash of every file it keeps. Everything
# lands in MOZ_WEB_PAGE_DIR, ready for any static web host.

set(MOZ_WEB_FONT_DIR "" CACHE PATH "The stroke fonts of a host build (make web builds build/release/fonts)")
set(MOZ_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is built")
set(MOZ_WEB_ICON_TOOL "${MOZ_WEB_FONT_DIR}/../mozaikon-icon" CACHE FILEPATH
    "The host build's mozaikon-icon (make web builds it)")
if(NOT EXISTS "${MOZ_WEB_FONT_DIR}/TRIP.CHR")
  message(FATAL_ERROR "No stroke fonts in '${MOZ_WEB_FONT_DIR}': build the release preset's "
                      "mozaikon_fonts first and point MOZ_WEB_FONT_DIR at them (make web does both).")
endif()

add_library(moz_device_web OBJECT
  src/devices/web/device_web.cpp
  src/devices/web/device_web_frame.cpp
  src/devices/web/device_web_keys.cpp)
target_include_directories(moz_device_web PUBLIC src)
target_link_libraries(moz_device_web PUBLIC moz_base)

add_executable(mozaikon src/shell/web/main_web.cpp)
target_link_libraries(mozaikon PRIVATE moz_shell moz_device_web)
set_target_properties(mozaikon PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${MOZ_WEB_PAGE_DIR}")

set(font_files)
foreach(stem TRIP LITT SANS GOTH SCRI SIMP TSCR LCOM EURO BOLD)
  list(APPEND font_files "${MOZ_WEB_FONT_DIR}/${stem}.CHR")
endforeach()
set_property(TARGET mozaikon APPEND PROPERTY LINK_DEPENDS ${font_files})

# The program blocks in its key reads and delays: Asyncify unwinds it to
# the browser there and rewinds it when the page wakes it. It has no C++
# exceptions: its end is a throw of the page's device, which the page takes
# as the exit code (device_web.cpp). The page calls main itself (so that it
# gets the exit code and can start the program again) and hands it keys.
# Built for size: -Oz and link-time optimisation over the whole program,
# then the linker's wasm-opt (binaryen) at -Oz, and emmalloc, the smaller
# allocator (the program allocates little, and never frees it).
target_link_options(mozaikon PRIVATE
  -Oz
  -flto
  -sMALLOC=emmalloc
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sINVOKE_RUN=0
  -sEXPORTED_FUNCTIONS=_main
  -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${MOZ_WEB_FONT_DIR}@${CMAKE_INSTALL_PREFIX}/${MOZ_FONT_SUBDIR}")

# Debian's emscripten needs Debian's node modules and the system's Python,
# whatever comes first on PATH.
set(em_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3)
foreach(target moz_base moz_machine moz_session moz_game moz_shell moz_device_web mozaikon)
  target_compile_options(${target} PRIVATE -Oz -flto)
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${em_env}")
endforeach()
set_target_properties(mozaikon PROPERTIES CXX_LINKER_LAUNCHER "${em_env}")

set(page_files index.html page.css main.js canvas.js layout.js clock.js keys.js touch.js program.js load.js
  gamepad.js picture.js recording.js
  manifest.webmanifest)
foreach(file IN LISTS page_files)
  configure_file(src/devices/web/page/${file} "${MOZ_WEB_PAGE_DIR}/${file}" COPYONLY)
endforeach()

# --- the page's licences, and the same bytes from any build folder ---------------
# Beside the page: the project's licence, and one notices file for all that
# is compiled into it (emscripten's run-time, musl, libc++ and libc++abi,
# compiler-rt, the stroke fonts in mozaikon.data, the console font), quoted
# from the Debian copyright files of the packages they come from. The
# Hershey fonts' acknowledgement is there too, as their licence asks.
find_program(MOZ_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(moz_emscripten_copyright /usr/share/doc/emscripten/copyright)
set(moz_notices "${MOZ_WEB_PAGE_DIR}/NOTICES.txt")
add_custom_command(OUTPUT "${moz_notices}"
  COMMAND ${MOZ_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web/notices.py "${moz_notices}"
    "Mozaikon, and its built-in console font=debian/copyright:*,src/machine/fonts/font8x8.inc"
    "The stroke fonts, converted from the Hershey fonts into mozaikon.data=/usr/share/doc/hershey-fonts-data/copyright:hershey-fonts/*.jhf"
    "Emscripten's run-time in mozaikon.js and mozaikon.wasm, and its malloc=${moz_emscripten_copyright}:*,system/lib/dlmalloc.c"
    "musl, the C library, in mozaikon.wasm=${moz_emscripten_copyright}:system/lib/libc/musl/**"
    "libc++ and libc++abi, the C++ library, in mozaikon.wasm=${moz_emscripten_copyright}:system/lib/libcxx/*,system/lib/libcxxabi/*"
    "compiler-rt, the compiler's run-time, in mozaikon.wasm=${moz_emscripten_copyright}:system/lib/compiler-rt/*"
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/notices.py ${CMAKE_SOURCE_DIR}/debian/copyright
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Writing the page's notices"
  VERBATIM)
add_custom_target(mozaikon_web_notices ALL DEPENDS "${moz_notices}")
configure_file(LICENSE "${MOZ_WEB_PAGE_DIR}/LICENSE" COPYONLY)
add_custom_command(TARGET mozaikon POST_BUILD
  COMMAND ${CMAKE_COMMAND} "-DPAGE_DIR=${MOZ_WEB_PAGE_DIR}" -P ${CMAKE_SOURCE_DIR}/cmake/WebReproducible.cmake
  VERBATIM)
# No build folder in the program either.
foreach(target moz_machine moz_game moz_shell moz_device_web mozaikon)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
endforeach()

# The app's icons, drawn from the tiles as the desktop icon is, and one for
# launchers that cut icons to their own shape.
set(icons "${MOZ_WEB_PAGE_DIR}/icon-192.png" "${MOZ_WEB_PAGE_DIR}/icon-512.png"
  "${MOZ_WEB_PAGE_DIR}/icon-maskable-512.png")
add_custom_command(OUTPUT ${icons}
  COMMAND "${MOZ_WEB_ICON_TOOL}" 192 "${MOZ_WEB_PAGE_DIR}/icon-192.png" 512 "${MOZ_WEB_PAGE_DIR}/icon-512.png"
  COMMAND "${MOZ_WEB_ICON_TOOL}" --maskable 512 "${MOZ_WEB_PAGE_DIR}/icon-maskable-512.png"
  DEPENDS "${MOZ_WEB_ICON_TOOL}"
  COMMENT "Drawing the page's icons from the tiles")
# The pictures an install dialog shows: the page on a desktop and on a phone.
foreach(shot IN ITEMS web-page.png web-phone-upright.png)
  configure_file(docs/${shot} "${MOZ_WEB_PAGE_DIR}/screenshot-${shot}" COPYONLY)
endforeach()

# The service worker, last: its cache name changes with any file of the build.
set(kept ${page_files} LICENSE NOTICES.txt icon-192.png icon-512.png icon-maskable-512.png mozaikon.js mozaikon.wasm
  mozaikon.data)
list(TRANSFORM page_files PREPEND "${MOZ_WEB_PAGE_DIR}/" OUTPUT_VARIABLE copied)
list(JOIN kept "," kept)
add_custom_command(OUTPUT "${MOZ_WEB_PAGE_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} "-DDIR=${MOZ_WEB_PAGE_DIR}" "-DTEMPLATE=${CMAKE_SOURCE_DIR}/src/devices/web/page/sw.js"
          "-DFILES=${kept}" -P "${CMAKE_SOURCE_DIR}/cmake/WebCache.cmake"
  DEPENDS mozaikon mozaikon_web_notices tools/web/notices.py ${icons} ${copied} LICENSE
          src/devices/web/page/sw.js cmake/WebCache.cmake
  COMMENT "Naming the offline cache after this build"
  VERBATIM)
add_custom_target(moz_web_page ALL DEPENDS "${MOZ_WEB_PAGE_DIR}/sw.js")
