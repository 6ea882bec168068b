# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE). The package's
# files are dated SOURCE_DATE_EPOCH; when it is unset, the time of the
# source's last commit stands in, so that two packages built from one commit
# are the same byte for byte. Outside a git checkout, with no
# SOURCE_DATE_EPOCH, the files keep the times of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_program(MOZ_GIT git)
  if(MOZ_GIT)
    execute_process(COMMAND ${MOZ_GIT} -C ${CPACK_MOZ_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE moz_commit_time RESULT_VARIABLE moz_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(moz_rc EQUAL 0 AND moz_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${moz_commit_time})
    endif()
  endif()
endif()
