# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Installs the build into a fresh prefix and checks the tree: the programs,
# its fonts, the desktop entry and what it names, the icons at each size,
# the metainfo and its licence, the man pages, the project's copyright and
# licence texts, that their versions agree, and that nothing else (no file
# of the Debian package's) is installed.
#   cmake -DBUILD=... -DPREFIX=... -DVERSION=... -DBINDIR=... -DDATADIR=...
#         -DMANDIR=... -DDOCDIR=... -DFONTDIR=... -DAPPID=... -DICON_SIZES=...
#         -P check-tree.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(SEND_ERROR "${message}")
endfunction()
set_property(GLOBAL PROPERTY expected "")
function(expect_file path)
  set_property(GLOBAL APPEND PROPERTY expected ${path})
  if(NOT EXISTS ${PREFIX}/${path} OR IS_DIRECTORY ${PREFIX}/${path})
    fail("not installed: ${path}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

# The program and the replay tool, and every font they are built with, byte
# for byte.
if(EXISTS ${BUILD}/mozaikon)
  foreach(program IN ITEMS mozaikon mozaikon-replay)
    expect_file(${BINDIR}/${program})
    execute_process(COMMAND test -x ${PREFIX}/${BINDIR}/${program} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      fail("${BINDIR}/${program} is not executable")
    endif()
  endforeach()
else()
  message(STATUS "the game is not built yet: no program to check")
endif()
file(GLOB fonts RELATIVE ${BUILD}/fonts ${BUILD}/fonts/*)
if(fonts)
  foreach(font IN LISTS fonts)
    expect_file(${FONTDIR}/${font})
    if(EXISTS ${PREFIX}/${FONTDIR}/${font})
      file(SHA256 ${BUILD}/fonts/${font} built)
      file(SHA256 ${PREFIX}/${FONTDIR}/${font} installed)
      if(NOT built STREQUAL installed)
        fail("${FONTDIR}/${font} differs from the built font")
      endif()
    endif()
  endforeach()
else()
  message(STATUS "no fonts are built yet: none to check")
endif()

# The desktop entry starts the installed program and shows the installed icon.
set(desktop ${DATADIR}/applications/mozaikon.desktop)
expect_file(${desktop})
if(EXISTS ${PREFIX}/${desktop})
  file(STRINGS ${PREFIX}/${desktop} exec REGEX "^Exec=")
  file(STRINGS ${PREFIX}/${desktop} icon REGEX "^Icon=")
  if(NOT exec STREQUAL "Exec=mozaikon")
    fail("the desktop entry runs '${exec}', not the installed mozaikon")
  endif()
  if(NOT icon STREQUAL "Icon=mozaikon")
    fail("the desktop entry shows '${icon}', not the installed mozaikon icon")
  endif()
endif()

# One icon a size, a PNG of exactly that size (width and height sit at
# bytes 16..23 of the file, big-endian).
foreach(size IN LISTS ICON_SIZES)
  set(png ${DATADIR}/icons/hicolor/${size}x${size}/apps/mozaikon.png)
  expect_file(${png})
  if(EXISTS ${PREFIX}/${png})
    file(READ ${PREFIX}/${png} head LIMIT 24 HEX)
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex_size}" 2 -1 digits)
    string(LENGTH "${digits}" n)
    math(EXPR pad "8 - ${n}")
    string(REPEAT "0" ${pad} zeros)
    string(TOLOWER "${zeros}${digits}" word)
    if(NOT head MATCHES "^89504e470d0a1a0a" OR NOT head MATCHES "${word}${word}$")
      fail("${png} is not a ${size} x ${size} PNG")
    endif()
  endif()
endforeach()

# The metainfo launches the installed desktop entry, and its newest release
# is the project's version, as is the man page's.
set(metainfo ${DATADIR}/metainfo/${APPID}.metainfo.xml)
expect_file(${metainfo})
if(EXISTS ${PREFIX}/${metainfo})
  file(READ ${PREFIX}/${metainfo} xml)
  if(NOT xml MATCHES "<id>${APPID}</id>")
    fail("the metainfo's id is not ${APPID}")
  endif()
  if(NOT xml MATCHES "<launchable type=\"desktop-id\">mozaikon.desktop</launchable>")
    fail("the metainfo does not launch mozaikon.desktop")
  endif()
  if(NOT xml MATCHES "<project_license>MIT</project_license>")
    fail("the metainfo does not name the MIT licence")
  endif()
  string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${xml}")
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("the metainfo's newest release is '${CMAKE_MATCH_1}', the project is ${VERSION}")
  endif()
endif()
foreach(page IN ITEMS MOZAIKON MOZAIKON-REPLAY)
  string(TOLOWER ${page} name)
  set(man ${MANDIR}/man6/${name}.6.gz)
  if(NOT EXISTS ${PREFIX}/${man})
    set(man ${MANDIR}/man6/${name}.6)
  endif()
  expect_file(${man})
  if(EXISTS ${PREFIX}/${man})
    if(man MATCHES "\\.gz$")
      execute_process(COMMAND gzip -dc ${PREFIX}/${man} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        fail("${man} does not decompress")
      endif()
    else()
      file(READ ${PREFIX}/${man} text)
    endif()
    if(NOT text MATCHES "(^|\n)\\.TH ${page} 6 [^\n]* \"Mozaikon ${VERSION}\"")
      fail("the man page ${name}(6) is not section 6 of Mozaikon ${VERSION}")
    endif()
  endif()
endforeach()

# The project's copyright and licence texts, and no file of the Debian
# package's (its copyright file, changelog or lintian overrides).
expect_file(${DOCDIR}/LICENSE)
foreach(licence IN ITEMS MIT LicenseRef-Hershey)
  expect_file(${DOCDIR}/LICENSES/${licence}.txt)
endforeach()
foreach(debian_file IN ITEMS ${DOCDIR}/copyright ${DOCDIR}/changelog.gz ${DOCDIR}/changelog.Debian.gz
                             ${DATADIR}/lintian)
  if(EXISTS ${PREFIX}/${debian_file})
    fail("a Debian package's file is installed: ${debian_file}")
  endif()
endforeach()

# Nothing is installed that is not checked above.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
get_property(expected GLOBAL PROPERTY expected)
foreach(path IN LISTS installed)
  if(NOT path IN_LIST expected)
    fail("installed, but not checked: ${path}")
  endif()
endforeach()

# AppStream's own look at the whole tree, where it is installed.
find_program(appstreamcli appstreamcli)
if(appstreamcli)
  execute_process(COMMAND ${appstreamcli} validate-tree --no-net ${PREFIX}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("appstreamcli validate-tree:\n${out}${err}")
  endif()
endif()
