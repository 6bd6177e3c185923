#!/bin/bash
# A settings file that another program holds open without giving data: a
# FIFO, under Wine, whose writer writes nothing (as a file on a stalled
# share or a cloud file being fetched keeps a reader waiting on Windows).
# Reading it would wait for as long as the writer likes, beyond every wait
# of the program's: a read must give the default and say the file could not
# be read, a save must fail, each ending by itself while the writer still
# holds the FIFO, and the FIFO must stay what it is. The same for a FIFO
# with no writer at all, which reads as empty and would be replaced by a
# plain file. Host-side, as only the host can make a FIFO: made here, read
# and saved by a Windows program under Wine (ini_test.exe with
# TEEKAJA_INI_READ or TEEKAJA_INI_SAVE set).
#
#     tests/ini_host_fifo.sh <wine-exec.sh> <ini_test.exe> <work dir>
set -euo pipefail
wine_exec=$1
program=$2
work=$(mktemp -d "$3/ini-host-fifo.XXXXXX")
writer=
cleanup() {
    if [ -n "$writer" ]; then kill "$writer" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A bound against hanging only, far beyond any wait of the program's: a run
# still going then is one that waits for the writer.
limit=30
failures=0
for with_writer in yes no; do
    what="a FIFO with $([ "$with_writer" = yes ] && echo "a silent writer" || echo "no writer")"
    folder="$work/$with_writer"
    fifo="$folder/Ranvik.ini"
    mkdir "$folder"
    mkfifo "$fifo"
    if [ "$with_writer" = yes ]; then
        # Open for reading and writing, which does not wait for a reader,
        # and never written to.
        sleep 600 <>"$fifo" &
        writer=$!
    fi
    windows_name="Z:${fifo//\//\\}"

    rc=0
    out=$(TEEKAJA_INI_READ="$windows_name" timeout "$limit" "$wine_exec" "$program" </dev/null) || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "$what: the read did not end by itself (exit code $rc; 124: still waiting after ${limit} s)"
        failures=$((failures + 1))
    elif [ "$(printf %s "$out" | tr -d '\r')" != "Start=46 unreadable=1" ]; then
        echo "$what: expected the read to give the default and say the file could not be read, got: $out"
        failures=$((failures + 1))
    fi

    rc=0
    TEEKAJA_INI_SAVE="$windows_name" timeout "$limit" "$wine_exec" "$program" </dev/null || rc=$?
    if [ "$rc" -ne 1 ]; then
        echo "$what: expected the save to fail at once (exit code 1), got exit code $rc" \
             "(0: saved; 124: still waiting after ${limit} s)"
        failures=$((failures + 1))
    fi
    if [ ! -p "$fifo" ]; then
        echo "$what: the FIFO is gone: $(ls -l "$fifo" 2>&1)"
        failures=$((failures + 1))
    fi
    left=$(ls -A "$folder")
    if [ "$left" != "Ranvik.ini" ]; then
        echo "$what: expected only Ranvik.ini in the folder, got: $left"
        failures=$((failures + 1))
    fi
    if [ -n "$writer" ]; then
        if ! kill -0 "$writer" 2>/dev/null; then
            echo "$what: the writer ended before the test did, so the test saw no writer"
            failures=$((failures + 1))
        fi
        kill "$writer" 2>/dev/null || true
        wait "$writer" 2>/dev/null || true
        writer=
    fi
done
[ "$failures" -eq 0 ] && echo "a FIFO, with a silent writer or none, is neither waited for nor replaced"
exit $((failures > 0))
