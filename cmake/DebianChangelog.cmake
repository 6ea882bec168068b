# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Writes the Debian changelog of the package from CHANGELOG.md: each
# "## VERSION (YYYY-MM-DD)" heading becomes one entry, its "- " items the
# entry's "  * " items and its other lines the entry's text, signed by the
# maintainer at noon UTC of that date. Text before the first heading is left
# out, and `code` is written 'code'. Stops the build when the newest entry is
# not the project's version or a line comes out longer than 80 columns.
#
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=mozaikon
#         -DMAINTAINER="Name <address>" -DVERSION=1.1.0 -P DebianChangelog.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS IN OUT PACKAGE MAINTAINER VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DebianChangelog.cmake: ${var} is not set")
  endif()
endforeach()

# The date as Debian writes it, "Wed, 23 Dec 2026 12:00:00 +0000".
function(rfc2822_noon year month day out)
  # Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
  # The year starts in March, so that the leap day comes last.
  if(month GREATER 2)
    math(EXPR y "${year}")
    math(EXPR mp "${month} - 3")
  else()
    math(EXPR y "${year} - 1")
    math(EXPR mp "${month} + 9")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR noon "${days} * 86400 + 43200")
  set(ENV{SOURCE_DATE_EPOCH} ${noon})  # string(TIMESTAMP) then formats this moment
  string(TIMESTAMP text "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS ${IN} lines)
set(text "")
set(entry "")
set(body "")
set(newest "")

# Appends the entry being read, its blank lines at either end trimmed.
macro(close_entry)
  if(NOT entry STREQUAL "")
    string(REGEX REPLACE "^\n+" "" body "${body}")
    string(REGEX REPLACE "\n+$" "" body "${body}")
    string(APPEND text "${entry}\n\n${body}\n\n -- ${MAINTAINER}  ${date}\n\n")
  endif()
  set(body "")
endmacro()

foreach(line IN LISTS lines)
  string(REPLACE "`" "'" line "${line}")
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(ymd ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    close_entry()
    rfc2822_noon(${ymd} date)
    set(entry "${PACKAGE} (${version}) unstable; urgency=medium")
    if(newest STREQUAL "")
      set(newest ${version})
    endif()
  elseif(line MATCHES "^##")
    message(FATAL_ERROR "${IN}: a version heading reads '## VERSION (YYYY-MM-DD)', not '${line}'")
  elseif(entry STREQUAL "")
    # The file's own title and introduction.
  elseif(line MATCHES "^- (.*)$")
    string(APPEND body "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$")
    string(APPEND body "    ${CMAKE_MATCH_1}\n")
  elseif(line STREQUAL "")
    string(APPEND body "\n")
  else()
    string(APPEND body "  ${line}\n")
  endif()
endforeach()
close_entry()
string(REGEX REPLACE "\n\n$" "\n" text "${text}")

if(NOT newest STREQUAL VERSION)
  message(FATAL_ERROR "${IN}: the newest version is '${newest}', the project is ${VERSION}")
endif()
string(REPEAT "[^\n]" 81 too_long)
if(text MATCHES "(^|\n)(${too_long}[^\n]*)")
  message(FATAL_ERROR "${IN}: this line is longer than 80 columns in the Debian changelog:\n"
                      "${CMAKE_MATCH_2}")
endif()
file(WRITE ${OUT} "${text}")
