#!/bin/sh
# Renders the screens a new player meets at each supported window size, in both languages, with the
# given farmhold build: docs/screens/<screen>-<size>-<lang>.png. Run by `make screens`.
set -eu
exe=${1:?usage: make-screens.sh PATH/TO/farmhold}
out=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # screen size lang script
    rm -rf "$work/data" && mkdir -p "$work/data"
    printf '%s\nscreenshot %s\nquit\n' "$4" "$out/$1-$2-$3.png" |
        "$exe" --headless --data-dir "$work/data" --size "$2" --lang "$3" --script - >/dev/null
}

for size in 1280x720 2400x1080 1024x768; do
    for lang in vi en; do
        shot market "$size" "$lang" "frames 2
button ButtonOpenShop
frames 2
button ButtonKind#4
frames 3"
        shot level-up "$size" "$lang" "frames 2
reward 0 30 0 0
wait 4"
        shot edge-popup "$size" "$lang" "frames 2
tap -3.84 0.96
frames 2
tap -3.84 0.96
wait 4
tap -3.84 0.96
wait 3"
        shot placement-grid "$size" "$lang" "frames 2
tap 0.64 0.64
frames 2"
        shot clearing "$size" "$lang" "frames 2
button ButtonDelete
frames 2"
    done
done
