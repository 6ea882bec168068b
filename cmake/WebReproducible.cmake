# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Run after the page is linked: emscripten's file packager writes the page
# folder's absolute path into mozaikon.js as the data file's name, and a
# random id for the data file's contents. The name becomes the file's own,
# and the id one drawn from the file's bytes, so that two builds of one
# source, in any folders, give the same page byte for byte.
#   cmake -DPAGE_DIR=... -P WebReproducible.cmake
set(js "${PAGE_DIR}/mozaikon.js")
file(READ "${js}" text)
string(REPLACE "\"${PAGE_DIR}/mozaikon.data\"" "\"mozaikon.data\"" text "${text}")
string(REPLACE "datafile_${PAGE_DIR}/mozaikon.data" "datafile_mozaikon.data" text "${text}")
file(SHA256 "${PAGE_DIR}/mozaikon.data" hash)
string(REGEX REPLACE "^(........)(....).(...).(...)(............).*$" "\\1-\\2-5\\3-8\\4-\\5" id "${hash}")
string(REGEX REPLACE "\"package_uuid\":\"[-0-9a-f]*\"" "\"package_uuid\":\"${id}\"" text "${text}")
if(text MATCHES "${PAGE_DIR}")
  message(FATAL_ERROR "${js} still names the build folder ${PAGE_DIR}")
endif()
file(WRITE "${js}" "${text}")
