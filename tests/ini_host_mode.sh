#!/bin/bash
# A save never widens who may read or change the settings file: under Wine
# its host permission bits are the same after a save as before (a private
# file, 600, stays 600; 640 and 644 stay so). Host-side, as only the host
# sees the bits: each file is made and its mode set here, saved by a Windows
# program under Wine (ini_test.exe with TEEKAJA_INI_SAVE set), and looked at
# again here. With a chmod that cannot copy the bits (as busybox's and the
# BSDs' cannot: a stand-in first on the PATH refuses --reference) the pair
# is saved all the same, the file then read and write for its owner alone;
# with no chmod at all the save fails and the file stays as it was.
#
#     tests/ini_host_mode.sh <wine-exec.sh> <ini_test.exe> <work dir>
set -euo pipefail
wine_exec=$1   # its settings are used (wine-env.sh beside it)
program=$2
work=$(mktemp -d "$3/ini-host-mode.XXXXXX")
trap 'rm -rf "$work"' EXIT

real_chmod=$(command -v chmod)
mkdir "$work/no-reference" "$work/no-chmod"
cat >"$work/no-reference/chmod" <<STANDIN
#!/bin/sh
# A chmod without --reference, as busybox's, the BSDs' and macOS's.
for arg in "\$@"; do
    case \$arg in --reference*) echo "chmod: unrecognized option '\$arg'" >&2; exit 1;; esac
done
exec "$real_chmod" "\$@"
STANDIN
"$real_chmod" 755 "$work/no-reference/chmod"
# The save looks for chmod on the PATH; Wine is started by its full path
# (the wrapper's settings, without the wrapper, which needs the PATH).
. "$(dirname "$wine_exec")/wine-env.sh"

failures=0
# chmod kind, mode before, mode expected after ("unchanged": not saved).
while read -r kind mode expected; do
    what="$kind chmod, mode $mode"
    folder="$work/$kind-$mode"
    file="$folder/Ranvik.ini"
    mkdir "$folder"
    before=$'[Ranvik]\r\nStart=1\r\nEnd=2\r\n'
    printf %s "$before" >"$file"
    chmod "$mode" "$file"
    case $kind in
        gnu) path=$PATH ;;
        no-reference) path="$work/no-reference:$PATH" ;;
        none) path="$work/no-chmod" ;;
    esac
    # The file by its name on Wine's Z: drive, the host's root.
    windows_name="Z:${file//\//\\}"
    rc=0
    PATH=$path TEEKAJA_INI_SAVE="$windows_name" "$WINE64" "$program" </dev/null || rc=$?
    saved=$([ "$rc" -eq 0 ] && echo yes || echo no)
    if [ "$expected" = unchanged ]; then
        want_saved=no
        want_mode=$mode
        want_content=$before
    else
        want_saved=yes
        want_mode=$expected
        want_content=$'[Ranvik]\r\nStart=5\r\nEnd=6\r\n'
    fi
    if [ "$saved" != "$want_saved" ]; then
        echo "$what: expected saved=$want_saved, got saved=$saved (exit code $rc)"
        failures=$((failures + 1))
    fi
    actual=$(cat "$file"; printf x)
    actual=${actual%x}
    if [ "$actual" != "$want_content" ]; then
        echo "$what: expected $(printf %q "$want_content") in the file, got: $(od -c "$file" | head -5)"
        failures=$((failures + 1))
    fi
    after=$(stat -c %a "$file")
    if [ "$after" != "$want_mode" ]; then
        echo "$what: expected mode $want_mode after the save, got $after"
        failures=$((failures + 1))
    fi
    left=$(ls -A "$folder")
    if [ "$left" != "Ranvik.ini" ]; then
        echo "$what: expected only Ranvik.ini in the folder, got: $left"
        failures=$((failures + 1))
    fi
done <<'CASES'
gnu 600 600
gnu 640 640
gnu 644 644
no-reference 600 600
no-reference 640 600
no-reference 644 600
none 644 unchanged
CASES
[ "$failures" -eq 0 ] && echo "modes kept through a save, or narrowed to 600 by a chmod without --reference"
exit $((failures > 0))
