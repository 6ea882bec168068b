# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Where an installation puts the game, relative to its prefix: Debian's
# places for games, the program in games/ and its data in
# share/games/mozaikon/ (for the package, /usr/games/mozaikon and
# /usr/share/games/mozaikon/). The program finds its fonts relative to its
# own folder, one level below the prefix, so an installed tree may be moved.
include(GNUInstallDirs)
set(MOZ_INSTALL_GAMESDIR games CACHE STRING
  "Folder of the installed program, relative to the prefix (one level deep)")
set(MOZ_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/mozaikon CACHE STRING
  "Folder of the installed game data, relative to the prefix")
if(MOZ_INSTALL_GAMESDIR MATCHES "/|^\\.*$")
  message(FATAL_ERROR "MOZ_INSTALL_GAMESDIR must be one folder right below the "
                      "prefix (such as games or bin), not '${MOZ_INSTALL_GAMESDIR}'")
endif()
# Where the game looks for its stroke fonts (relative to the prefix).
set(MOZ_FONT_SUBDIR "${MOZ_INSTALL_GAMEDATADIR}/fonts")
