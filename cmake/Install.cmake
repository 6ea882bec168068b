# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Installation. `cmake --install` lays out the game under the prefix as
# Debian places games (cmake/Layout.cmake): the program and the replay tool,
# the fonts, desktop entry, icons, AppStream metainfo, man pages, and the
# project's copyright and licence texts. The Debian package is built from
# debian/ (make package), which installs this same tree under /usr.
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
    COMMAND ${MOZ_ICON_TOOL} ${icon_args}
    DEPENDS ${MOZ_ICON_TOOL_DEPENDS}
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

# --- the project's copyright and licence texts ----------------------------------
# The Debian package turns them off: its copyright file (debian/copyright)
# says the same.
option(MOZ_INSTALL_LICENSE_TEXTS "Install the copyright and licence texts beside the documentation" ON)
if(MOZ_INSTALL_LICENSE_TEXTS)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/LICENSES DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- cmake --install --strip ------------------------------------------------------
# A stripped program keeps no .comment or .note section, as with dh_strip.
if(TARGET mozaikon AND CMAKE_STRIP)
  foreach(program IN ITEMS mozaikon mozaikon-replay)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MOZ_INSTALL_GAMESDIR}/${program}\")
    endif()")
  endforeach()
endif()
# The game and what is installed with it are built together.
if(TARGET mozaikon)
  add_dependencies(mozaikon mozaikon-replay)
  foreach(target IN ITEMS mozaikon_icons mozaikon_man mozaikon-replay_man)
    if(TARGET ${target})
      add_dependencies(mozaikon ${target})
    endif()
  endforeach()
endif()
