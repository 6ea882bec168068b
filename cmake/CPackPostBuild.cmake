# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Run by cpack after it has written the package (CPACK_POST_BUILD_SCRIPTS).
# The .deb is an ar archive whose three members carry the file mode that
# the umask gave their temporary files; they are set to 100644, as dpkg-deb
# writes them, so that the package does not depend on the packager's umask.
find_program(MOZ_DD dd)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$" OR NOT MOZ_DD)
    continue()
  endif()
  file(SIZE ${package} total)
  set(offset 8)  # after "!<arch>\n"
  while(offset LESS total)
    # Member header: name 16, date 12, owner 6, group 6, mode 8, size 10, "`\n".
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
      COMMAND ${MOZ_DD} of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${package}: could not set the mode of a member")
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
