# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Writes the page's service worker (cmake -P): the template TEMPLATE with
# the cache named after the build, a hash of every file it keeps, and the
# list of those files with the size and SHA-256 of each (the folder's own
# address is index.html), into DIR/sw.js.
#   cmake -DDIR=... -DTEMPLATE=... -DFILES=a,b,... -P WebCache.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(sums "")
file(SHA256 "${DIR}/index.html" sum)
file(SIZE "${DIR}/index.html" size)
set(quoted "\n  { url: \"./\", size: ${size}, sha256: \"${sum}\" }")
foreach(file IN LISTS FILES)
  file(SHA256 "${DIR}/${file}" sum)
  file(SIZE "${DIR}/${file}" size)
  string(APPEND sums "${file} ${sum}\n")
  string(APPEND quoted ",\n  { url: \"${file}\", size: ${size}, sha256: \"${sum}\" }")
endforeach()
string(APPEND quoted "\n")
string(SHA256 build "${sums}")
string(SUBSTRING "${build}" 0 16 build)
set(MOZ_WEB_CACHE "mozaikon-${build}")
set(MOZ_WEB_FILES "${quoted}")
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
