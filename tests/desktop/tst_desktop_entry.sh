#!/usr/bin/env bash
# The desktop entry that scripts/install writes for the installing user:
# valid, starting the program of the installed folder (blanks, quotes and
# dollar signs in its path included), and replaced by a second install.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for name in "Velbano" 'Fran cobolli "$HOME" `x`'; do
    folder="$work/$name"
    data="$work/share"
    mkdir -p "$folder"
    "$root/scripts/desktop-entry" "$folder" "$data"
    "$root/scripts/desktop-entry" "$folder" "$data"
    entry="$data/applications/velbano.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate on $name"
    [ -f "$data/icons/hicolor/scalable/apps/velbano.svg" ] || fail "icon missing"
    [ "$(ls "$data/applications" | grep -c velbano)" -eq 1 ] || fail "entry not replaced"
    # Undo the string escapes, then the Exec quoting, as a launcher does.
    exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/\\\\/\\/g')
    program=$(printf '%s' "$exec_line" | sed -e 's/^"//' -e 's/"$//' -e 's/\\\([\\"`$]\)/\1/g')
    [ "$program" = "$folder/velbano" ] || fail "Exec starts '$program', not '$folder/velbano'"
    grep -qx 'Icon=velbano' "$entry" || fail "icon name"
done
echo "PASS"
