#!/bin/sh
# Runs a command (the linker, the packager) with SOURCE_DATE_EPOCH set to the
# time of the source tree's last commit, unless the caller has set it already.
# The linker writes that time into the exe's header in place of the clock's,
# so the same commit links to the same bytes in any folder, on any day.
#
#     at-commit-time.sh SOURCE_DIR COMMAND [ARGS...]
src=$1
shift
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if t=$(git -C "$src" log -1 --format=%ct 2>/dev/null) && [ -n "$t" ]; then
        SOURCE_DATE_EPOCH=$t
        export SOURCE_DATE_EPOCH
    fi
fi
exec "$@"
