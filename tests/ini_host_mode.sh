#!/bin/bash
# A save never widens who may read or change the settings file: under Wine
# its host permission bits are the same after a save as before (a private
# file, 600, stays 600; 640 and 644 stay so). Host-side, as only the host
# sees the bits: each file is made and its mode set here, saved by a Windows
# program under Wine (ini_test.exe with TEEKAJA_INI_SAVE set), and looked at
# again here.
#
#     tests/ini_host_mode.sh <wine-exec.sh> <ini_test.exe> <work dir>
set -euo pipefail
wine_exec=$1
program=$2
work=$(mktemp -d "$3/ini-host-mode.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
for mode in 600 640 644; do
    folder="$work/$mode"
    file="$folder/Ranvik.ini"
    mkdir "$folder"
    printf '[Ranvik]\r\nStart=1\r\nEnd=2\r\n' >"$file"
    chmod "$mode" "$file"
    # The file by its name on Wine's Z: drive, the host's root.
    windows_name="Z:${file//\//\\}"
    if ! TEEKAJA_INI_SAVE="$windows_name" "$wine_exec" "$program" </dev/null; then
        echo "mode $mode: the save failed"
        failures=$((failures + 1))
        continue
    fi
    expected=$'[Ranvik]\r\nStart=5\r\nEnd=6\r\n'
    actual=$(cat "$file"; printf x)
    actual=${actual%x}
    if [ "$actual" != "$expected" ]; then
        echo "mode $mode: expected the saved pair in the file, got: $(od -c "$file" | head -5)"
        failures=$((failures + 1))
    fi
    after=$(stat -c %a "$file")
    if [ "$after" != "$mode" ]; then
        echo "mode $mode: expected mode $mode after the save, got $after"
        failures=$((failures + 1))
    fi
    left=$(ls -A "$folder")
    if [ "$left" != "Ranvik.ini" ]; then
        echo "mode $mode: expected only Ranvik.ini in the folder, got: $left"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "modes 600, 640 and 644 kept through a save"
exit $((failures > 0))
