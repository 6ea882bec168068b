# Installation and the Debian package. `cmake --install` lays out the game
# with its desktop entry, icons, AppStream metainfo and man page under the
# prefix (the program itself and its fonts are installed where they are
# built); `cpack -G DEB` packs the same tree for /usr.

set(MOZ_APP_ID com.example.Mozaikon)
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

# --- man page (section 6), compressed as Debian keeps them ---------------------
find_program(MOZ_GZIP gzip)
if(MOZ_GZIP)
  set(man ${CMAKE_BINARY_DIR}/man/mozaikon.6.gz)
  add_custom_command(OUTPUT ${man}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${MOZ_GZIP} -9 -n -c ${MOZ_DATA_DIR}/mozaikon.6 > ${man}
    DEPENDS ${MOZ_DATA_DIR}/mozaikon.6
    COMMENT "Compressing the man page")
  add_custom_target(mozaikon_man ALL DEPENDS ${man})
else()
  set(man ${MOZ_DATA_DIR}/mozaikon.6)
endif()
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# --- the Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mozaikon)
set(CPACK_PACKAGE_VENDOR "Dara soft.")
set(CPACK_PACKAGE_CONTACT "Mozaikon developers <mozaikon@example.com>")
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
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libpng16-16")
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/")
include(CPack)
