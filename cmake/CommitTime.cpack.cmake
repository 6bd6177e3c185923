# Read by cpack before it packs: every file in the archive gets the time of
# the last commit (CPack's archive writer takes it from SOURCE_DATE_EPOCH),
# unless the caller has chosen a time already. A zip keeps its times in local
# time, so the packer works in UTC: builders in other time zones get the
# same bytes.
set(ENV{TZ} "UTC0")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_TEEKAJA_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
endif()
