#!/usr/bin/env bash
# The Windows window as its users meet it: the program folder, copied into a
# fresh Wine prefix that holds nothing else, runs on a real X server with a
# window manager, driven by xdotool through the system's own dialogs.
#   1. Started with the example song, the window is captioned with its path,
#      and Export LRC (the name the Save dialog offers) and Export SNC (a
#      path typed into it) write the bytes the Linux build writes.
#   2. With a player registered as its installer registers it, the Open
#      dialog starts in the player's lyrics folder: a bare name typed there
#      opens the song in that folder.
#   3. The window's tests, where Qt's test library was built, run under Wine
#      with Windows' fonts and controls.
#
#   window_check.sh DIST_FOLDER LINUX_CLI EXAMPLES_FOLDER TESTS_FOLDER SHOTS_FOLDER
# TESTS_FOLDER holds the window's test programs (*_test.exe), if any, and
# $CANTREL_WINDOWS_QT the Qt they were built with. Screenshots of each step
# go to SHOTS_FOLDER, to be looked at.
set -euo pipefail
dist=$(realpath "$1")
linux_cli=$(realpath "$2")
examples=$(realpath "$3")
tests=$4
shots=$5
mkdir -p "$shots"
shots=$(realpath "$shots")

. "$(dirname "$0")/desktop_session.sh"

# A display of our own.
start_desktop 90 120

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
wineboot --init >/dev/null 2>&1 || true
drive="$WINEPREFIX/drive_c"
cp -r "$dist" "$drive/Cantrel"
# A folder and a name outside ASCII and the ANSI code page's reach, with a
# run of blanks: the command line must bring them whole.
song_folder="$drive/Chansons été ☃"
mkdir -p "$song_folder" "$drive/Out"
cp "$examples/demo.KAS" "$song_folder/Mon  chant.KAS"
cp "$examples/demo.txt" "$song_folder/Mon  chant.txt"

fail() {
    echo "  FAILED: $*"
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "  (the screen at that moment: $shots/failure.png)"
    exit 1
}

# The visible window with exactly this title, waited for.
window_titled() {  # window_titled TITLE SECONDS
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.3
    done
    return 1
}

# The system's Open dialog keeps the system's own title, which Wine leaves
# empty: it is known as the visible window that was not there before.
new_window() {  # new_window "IDS BEFORE" SECONDS
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
            case " $1 " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
        done
        sleep 0.3
    done
    return 1
}

gone() {  # gone WINDOW_ID SECONDS
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.3
    done
    return 1
}

press() {  # press WINDOW_ID KEY...
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers "${@:2}"
}

# Types into the focused box of a file dialog, replacing what it offers.
type_file_name() {  # type_file_name DIALOG_ID TEXT
    press "$1" ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

echo "  1. the example song, exported through the Save dialogs"
start=$SECONDS
song='C:\Chansons été ☃\Mon  chant.KAS'
wine 'C:\Cantrel\cantrel.exe' "$song" >/dev/null 2>&1 &
disown  # ended with the prefix's server, without a word from the shell
main=$(window_titled "Cantrel V1.0 - $song" 90) || fail "no window captioned \"Cantrel V1.0 - $song\""
echo "     the window came up captioned with the song's path in $((SECONDS - start)) s"
sleep 1
import -window root "$shots/1-window.png"
press "$main" alt+l
save=$(window_titled 'Save As...' 30) || fail "Export LRC showed no \"Save As...\" dialog"
import -window root "$shots/2-save-dialog.png"
# The name the dialog offers, taken as it is.
press "$save" Return
gone "$save" 30 || fail "the Save dialog did not close"
"$linux_cli" lrc "$examples/demo.KAS" -o "$work/linux.lrc" >/dev/null 2>&1
"$linux_cli" snc "$examples/demo.KAS" -o "$work/linux.snc" >/dev/null 2>&1
exported() {  # exported WINDOWS_FILE LINUX_FILE
    local file="$drive/${1#C:\\}"
    file=${file//\\//}
    for _ in $(seq 50); do [ -f "$file" ] && break; sleep 0.2; done
    [ -f "$file" ] || fail "nothing was written to $1 ($(cd "$drive" && find . -path ./windows -prune -o \( -iname '*.lrc' -o -iname '*.snc' \) -print | tr '\n' ' '))"
    cmp -s "$2" "$file" || fail "$1 differs from the Linux build's export"
    echo "     $1 is byte for byte the Linux build's export ($(stat -c %s "$2") bytes)"
}
exported 'C:\Chansons été ☃\Mon  chant.lrc' "$work/linux.lrc"
# A whole path typed into the Save dialog, into another folder.
press "$main" alt+s
save=$(window_titled 'Save As...' 30) || fail "Export SNC showed no \"Save As...\" dialog"
type_file_name "$save" 'C:\Out\demo.snc'
gone "$save" 30 || fail "the Save dialog did not close"
exported 'C:\Out\demo.snc' "$work/linux.snc"
import -window root "$shots/3-exported.png"
press "$main" alt+F4
gone "$main" 30 || fail "the window did not close after its export"

echo "  2. the Open dialog starts in the registered player's lyrics folder"
wine reg add 'HKCR\elkas\shell\open\command' /ve /d 'C:\Karaoke Player\kplayer.exe %1' /f \
    >/dev/null 2>&1
mkdir -p "$drive/Karaoke Player/lyrics"
cp "$examples/demo.KAS" "$drive/Karaoke Player/lyrics/Player Song.KAS"
cp "$examples/demo.txt" "$drive/Karaoke Player/lyrics/Player Song.txt"
wine 'C:\Cantrel\cantrel.exe' >/dev/null 2>&1 &
disown
main=$(window_titled 'Cantrel V1.0' 90) || fail "no window captioned \"Cantrel V1.0\""
before=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | tr '\n' ' ')
press "$main" alt+o
open=$(new_window "$before" 30) || fail "Open Kas File showed no dialog"
import -window root "$shots/4-open-dialog.png"
type_file_name "$open" 'Player Song.KAS'
window_titled 'Cantrel V1.0 - C:\Karaoke Player\lyrics\Player Song.KAS' 30 >/dev/null ||
    fail "a bare name typed in the Open dialog did not open the song in the lyrics folder"
echo "     a bare name typed there opened C:\\Karaoke Player\\lyrics\\Player Song.KAS"
import -window root "$shots/5-opened-from-lyrics.png"
wineserver -k 2>/dev/null || true

if ls "$tests"/*_test.exe >/dev/null 2>&1; then
    echo "  3. the window's tests under Wine, on this display"
    # Beside Qt's DLLs and plugins in the program folder, with Qt's test
    # library, which the folder itself does not need.
    cp "$tests"/*_test.exe "$drive/Cantrel/"
    cp "$CANTREL_WINDOWS_QT/bin/Qt6Test.dll" "$drive/Cantrel/"
    run_test() {  # run_test NAME [ENVIRONMENT...]
        local name=$1 log="$drive/$1.txt"
        # A program of the console kind under Wine: its report goes to a
        # file, since Wine gives it no console to write to.
        (cd "$drive/Cantrel" && env "${@:2}" timeout 300 wine "./$name.exe" -o "C:\\$name.txt,txt") \
            >/dev/null 2>&1 || {
            cat "$log" 2>/dev/null || true
            fail "$name failed under Wine ${*:2}"
        }
        echo "     $name ${*:2}: $(grep -E '^Totals:' "$log")"
    }
    for test in "$drive"/Cantrel/*_test.exe; do
        run_test "$(basename "$test" .exe)"
    done
    # The captions again with everything drawn half as large again.
    run_test window_layout_test QT_SCALE_FACTOR=1.5
fi
echo "  screenshots: $shots"
