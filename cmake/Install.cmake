# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Installation and the Debian package. `cmake --install` lays out the game
# under the prefix as Debian places games (cmake/Layout.cmake): the program
# and the replay tool, the fonts, desktop entry, icons, AppStream metainfo,
# man pages, copyright file and changelog; `cpack -G DEB` packs the same tree for /usr.
# Building the game builds every file that the installation copies, so a
# tree in which the game is built always installs whole.

set(MOZ_APP_ID io.github.darakelmon.mozaikon)
set(MOZ_DATA_DIR ${CMAKE_SOURCE_DIR}/data)

# --- desktop entry and metainfo ----------------------------------------------
install(FILES ${MOZ_DATA_DIR}/mozaikon.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MOZ_DATA_DIR}/${MOZ_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- icons, drawn from the game's tiles at build time --------------------------
set(MOZ_ICON_SIZES 48 64 128 256)
set(MOZ_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
if(TARGET mozaikon-icon)
  set(icon_args)
  set(icon_files)
  foreach(size IN LISTS MOZ_ICON_SIZES)
    set(file ${MOZ_ICON_DIR}/${size}x${size}/apps/mozaikon.png)
    list(APPEND icon_args ${size} ${file})
    list(APPEND icon_files ${file})
    install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND mozaikon-icon ${icon_args}
    DEPENDS mozaikon-icon
    COMMENT "Drawing the desktop icon from the tiles")
  add_custom_target(mozaikon_icons ALL DEPENDS ${icon_files})
endif()

# --- the replay tool, beside the game -------------------------------------------
install(TARGETS mozaikon-replay RUNTIME DESTINATION ${MOZ_INSTALL_GAMESDIR})

# --- man pages (section 6), compressed as Debian keeps them --------------------
find_program(MOZ_GZIP gzip)
set(MOZ_MAN_PAGES mozaikon mozaikon-replay)
foreach(page IN LISTS MOZ_MAN_PAGES)
  if(MOZ_GZIP)
    set(man ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
    add_custom_command(OUTPUT ${man}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${MOZ_GZIP} -9 -n -c ${MOZ_DATA_DIR}/${page}.6 > ${man}
      DEPENDS ${MOZ_DATA_DIR}/${page}.6
      COMMENT "Compressing the man page ${page}(6)")
    add_custom_target(${page}_man ALL DEPENDS ${man})
  else()
    set(man ${MOZ_DATA_DIR}/${page}.6)
  endif()
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# --- copyright file and changelog, as a Debian package keeps them ----------------
# The changelog is written from CHANGELOG.md in the Debian format (a native
# package: changelog.gz) by cmake/DebianChangelog.cmake. The Debian source
# package (debian/) turns MOZ_DEBIAN_FILES off: debhelper installs the same
# copyright file and the changelogs itself, and strips the programs.
option(MOZ_DEBIAN_FILES "Install the copyright file and the changelog" ON)
set(MOZ_MAINTAINER "Mozaikon developers <mozaikon@example.com>")
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUT=${changelog}
          -DPACKAGE=mozaikon -DMAINTAINER=${MOZ_MAINTAINER} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
if(MOZ_GZIP)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${MOZ_GZIP} -9 -n -c ${changelog} > ${changelog}.gz
    DEPENDS ${changelog}
    COMMENT "Compressing the changelog")
  set(changelog ${changelog}.gz)
endif()
add_custom_target(mozaikon_changelog ALL DEPENDS ${changelog})
if(MOZ_DEBIAN_FILES)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- what Debian's tools would do to a package -------------------------------------
# A stripped program keeps no .comment or .note section, as with dh_strip.
if(TARGET mozaikon AND CMAKE_STRIP)
  foreach(program IN ITEMS mozaikon mozaikon-replay)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MOZ_INSTALL_GAMESDIR}/${program}\")
    endif()")
  endforeach()
endif()
# lintian's notes that the package answers (HERSHEY-FONTS.txt describes the
# fonts beside it, as their licence asks).
install(FILES ${MOZ_DATA_DIR}/lintian-overrides/mozaikon
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

# The game and what is installed with it are built together.
if(TARGET mozaikon)
  add_dependencies(mozaikon mozaikon_changelog mozaikon-replay)
  foreach(target IN ITEMS mozaikon_icons mozaikon_man mozaikon-replay_man)
    if(TARGET ${target})
      add_dependencies(mozaikon ${target})
    endif()
  endforeach()
endif()

# --- the Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mozaikon)
set(CPACK_PACKAGE_VENDOR "Dara soft.")
set(CPACK_PACKAGE_CONTACT ${MOZ_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game of square patterns")
# One line a row of the package's long description, as Debian shows it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Steer falling quarters of five square patterns, and the odd bomb, down a"
  "well 11 cells wide and 18 deep. Four landed cells that form a complete"
  "pattern vanish and score 10 points; landed cells never fall. A 640 x 480,"
  "16-colour game played entirely from the keyboard, with six speeds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries come from the binaries themselves where the tools
# for it are there (dpkg-shlibdeps and file); otherwise they are named here.
find_program(MOZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MOZ_FILE file)
if(MOZ_DPKG_SHLIBDEPS AND MOZ_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libpng16-16, libgif7, zlib1g")
endif()
# Reproducible: every file and folder dated SOURCE_DATE_EPOCH (the last
# commit's time when it is unset, cmake/CPackProject.cmake), with fixed
# permissions whatever the umask (cmake/CPackPreBuild.cmake for the staged
# folders, cmake/CPackPostBuild.cmake for the archive's own members), so two builds of one commit are the same.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/CPackPreBuild.cmake)
set(CPACK_MOZ_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackProject.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/CPackPostBuild.cmake)
include(CPack)
