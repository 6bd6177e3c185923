#!/bin/bash
# Checks that the build is reproducible: clones the current commit into two
# fresh folders (of different names and depths), builds Ranvik.exe and the
# release zip in each, and compares their SHA-256. Not a test: it builds
# twice and takes a few minutes. Uncommitted changes are not part of it.
#
#     bash tools/verify-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh $(cat tools/packages.txt) git

commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dirs=("$work/a" "$work/second/build-of-teekaja")

for d in "${dirs[@]}"; do
    mkdir -p "$(dirname "$d")"
    git clone -q --no-hardlinks . "$d"
    git -C "$d" checkout -q "$commit"
    echo "Building $commit in $d"
    cmake --preset windows -S "$d" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$d/build/windows" --target package -j 2 >/dev/null
done

status=0
for f in Ranvik.exe $(cd "${dirs[0]}/build/windows" && ls Teekaja-*-win64.zip); do
    a=$(sha256sum < "${dirs[0]}/build/windows/$f" | cut -d' ' -f1)
    b=$(sha256sum < "${dirs[1]}/build/windows/$f" | cut -d' ' -f1)
    if [ "$a" = "$b" ]; then
        echo "same      $a  $f"
    else
        echo "DIFFERENT $a  $f (first folder)"
        echo "          $b  $f (second folder)"
        status=1
    fi
done
[ $status -eq 0 ] && echo "Reproducible: both builds of $commit are byte-identical."
exit $status
