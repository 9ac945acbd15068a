#!/bin/sh
# Takes the manual's pictures from the real program, as a writer sees it:
# a first start with a home of its own, the sample project opened from the
# welcome dialog, each window opened with its keys. Needs Xvfb, openbox,
# xdotool and ImageMagick's import. Run from the top folder after a build:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh tools/manual_pictures.sh <home> <out>
# <home> is the folder to use as the writer's home (it must not exist; its
# path shows in some windows, so give one such as /home/ann); <out> receives
# the pictures (raw, full size).
set -eu
home=$1
out=$2
program=${PROGRAM:-$PWD/build/bin/quillstack}
[ ! -e "$home" ] || { echo "manual_pictures: $home exists" >&2; exit 2; }
mkdir -p "$home/Documents" "$out"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
unset QUILLSTACKDIR
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" >/dev/null 2>&1 &
app=$!

# Waits for a window whose title matches, makes it active and prints its id.
window() {
    for i in $(seq 1 60); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
        if [ -n "$id" ]; then
            xdotool windowactivate --sync "$id" 2>/dev/null || true
            sleep 0.7
            echo "$id"
            return 0
        fi
        sleep 0.25
    done
    echo "manual_pictures: no window \"$1\"" >&2
    import -window root "$out/failed.png"
    return 1
}
# The pointer goes aside first: a tooltip would cover part of the window.
shot() { xdotool mousemove 1270 1010; sleep 0.8; import -window "$1" "$out/$2.png"; }
keys() { xdotool key --delay 120 "$@"; sleep 0.8; }

id=$(window "Welcome to")
shot "$id" welcome
keys alt+o                                   # Open sample project
main=$(window "Quillstack")
xdotool windowsize --sync "$main" 1100 700
sleep 1
# The sample's first page, where the tree shows it at this window size; the
# commands below go to the tree, since the editor keeps some keys.
page() { xdotool mousemove --window "$main" 160 207 click 1; sleep 1.5; }
page
shot "$main" main-window

keys F3; shot "$main" page-preview; keys F2
keys ctrl+f; id=$(window "Find"); shot "$id" find; keys Escape
page; keys alt+f d; id=$(window "roperties"); shot "$id" page-properties; keys Escape
# Insert commands work on the page in the editor.
editor() { xdotool mousemove --window "$main" 760 330 click 1; sleep 0.8; }
editor; keys alt+i u; id=$(window "Choose an identifier"); shot "$id" link-picker; keys Escape
editor; keys alt+i i; id=$(window "Image Chooser")
xdotool mousemove --window "$id" 150 125 click 1; sleep 1   # the sample's picture
shot "$id" image-picker; keys Escape

# The catalog tab, with an element chosen for the attribute editor.
xdotool mousemove --window "$main" 156 105 click 1; sleep 1
xdotool mousemove --window "$main" 31 230 click 1; sleep 0.5      # Links and images
xdotool mousemove --window "$main" 110 253 click 1; sleep 1       # its first element
shot "$main" catalog
xdotool mousemove --window "$main" 62 105 click 1; sleep 1

page; keys ctrl+n; id=$(window "New "); shot "$id" new-document; keys Escape

page; keys ctrl+comma; id=$(window "Settings"); xdotool windowsize --sync "$id" 760 640; sleep 1
shot "$id" settings-general
# The tabs and Cancel where the dialog shows them at this size.
for tab in 121:project 188:page 249:index 315:macros 392:elements; do
    xdotool mousemove --window "$id" "${tab%%:*}" 25 click 1; sleep 1
    shot "$id" "settings-${tab#*:}"
done
xdotool mousemove --window "$id" 613 616 click 1; sleep 1   # Cancel

page; keys ctrl+shift+n; id=$(window "new Quillstack project")
xdotool type --delay 60 "Garden Planner"; sleep 0.5
shot "$id" wizard-start
keys alt+n; shot "$id" wizard-finish
xdotool mousemove --window "$id" 588 436 click 1; sleep 1   # Cancel

# Generating the help book opens it, as the settings ask by default.
page; keys alt+t w; id=$(window "Taletracks Help"); xdotool windowsize --sync "$id" 900 560; sleep 1
shot "$id" generated-book
xdotool windowactivate --sync "$main"; sleep 0.5

page; keys F1; id=$(window "^Help: "); xdotool windowsize --sync "$id" 1000 680; sleep 1
shot "$id" help-viewer

# Help on the Macros page opens the manual at that page (last: the modal
# settings dialog stays in front of the viewer).
page; keys ctrl+comma; id=$(window "Settings"); xdotool windowsize --sync "$id" 760 640; sleep 1
xdotool mousemove --window "$id" 315 25 click 1; sleep 1
xdotool mousemove --window "$id" 51 616 click 1; sleep 2
help=$(window "^Help: "); xdotool windowsize --sync "$help" 1000 680; sleep 1
shot "$help" help-viewer-macros

kill "$app" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
