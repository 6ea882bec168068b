# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Run by cpack once the files are staged, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). Folders that the installation made take the
# packager's umask: every staged folder is set to 0755, as dpkg-deb wants
# them, whatever the umask (the files get their modes from the install).
file(GLOB_RECURSE moz_staged_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER moz_staged_dirs EXCLUDE REGEX "^$")
foreach(moz_dir IN LISTS moz_staged_dirs CPACK_TEMPORARY_DIRECTORY)
  if(IS_DIRECTORY "${moz_dir}" AND NOT IS_SYMLINK "${moz_dir}")
    file(CHMOD "${moz_dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
