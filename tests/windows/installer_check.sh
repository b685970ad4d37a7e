#!/usr/bin/env bash
# The Windows installer as its users meet it, in a fresh Wine prefix that
# holds a karaoke player registered as its own installer registers it:
#   1. An older version installs, then this one over it, silently: one entry
#      in the programs list, with this version; the older version's files
#      gone; every key and value in place; the Start menu shortcut; the
#      player's association untouched.
#   2. Cantrel's "Open with" command starts the window on a song (caption).
#   3. A new terminal finds cantrel-cli through the PATH.
#   4. The uninstaller, silent, leaves nothing of Cantrel in the files or
#      the registry but what the user put in its folder; the player's keys
#      are as they were, and so is the user's PATH.
#   5. For all users (/AllUsers, which Wine runs as administrator): Program
#      Files, the machine's keys, Start menu and PATH; then, uninstalled,
#      nothing left and the machine's PATH as it was.
#
#   installer_check.sh INSTALLER DIST_FOLDER ICON EXAMPLES_FOLDER SHOTS_FOLDER
# DIST_FOLDER is the program folder the installer was made from: an older
# installer is made from it, with another version and a file of its own.
set -euo pipefail
repo=$(realpath "$(dirname "$0")/../..")
installer=$(realpath "$1")
dist=$(realpath "$2")
icon=$(realpath "$3")
examples=$(realpath "$4")
shots=$5
mkdir -p "$shots"
shots=$(realpath "$shots")

. "$(dirname "$0")/desktop_session.sh"

trap 'echo "  FAILED: the check stopped at its line $LINENO"' ERR
fail() {
    echo "  FAILED: $*"
    import -window root "$shots/installer-failure.png" 2>/dev/null || true
    exit 1
}

# A display of our own, for the window.
start_desktop 121 150

# Wine's menu builder copies the Start menu into the desktop's own menus:
# here into folders of this check's own, not this machine's.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 \
    WINEDLLOVERRIDES="mscoree,mshtml=" XDG_DATA_HOME="$work/xdg-data" \
    XDG_CONFIG_HOME="$work/xdg-config"
# The entries, that is: the icons Wine extracts for them it keeps, as it
# does every program's.
desktop_menus() {
    find "$work/xdg-data" "$work/xdg-config" -iname '*cantrel*' \( -name '*.desktop' -o \
        -name '*.menu' \) 2>/dev/null || true
}
wineboot --init >/dev/null 2>&1 || true
drive="$WINEPREFIX/drive_c"
# The Windows user, whose profile folder Wine names after the Unix one.
USER=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')

query() {  # query KEY [reg query options]: the key's lines, or nothing
    # Wine's reg says on standard output that a key is not there.
    wine reg query "$@" 2>/dev/null | tr -d '\r' | sed -e '/^$/d' -e '/^reg: /d' || true
}
# What Wine's registry files hold about a name, case aside.
registry_mentions() {  # registry_mentions NAME
    wineserver -w  # the registry files are written when the server is idle
    grep -i -h "$1" "$WINEPREFIX"/*.reg || true
}

# The user's classes key, which every Windows profile has and a new Wine
# prefix lacks; the player, as its installer registers it; and a PATH of
# the user's own.
wine reg add 'HKCU\Software\Classes' /f >/dev/null 2>&1
wine reg add 'HKCR\.kas' /ve /d elkas /f >/dev/null 2>&1
wine reg add 'HKCR\elkas' /ve /d 'Karaoke song' /f >/dev/null 2>&1
wine reg add 'HKCR\elkas\shell\open\command' /ve /d 'C:\Karaoke\kplayer.exe "%1"' /f >/dev/null 2>&1
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Tools;C:\More Tools' /f \
    >/dev/null 2>&1
player_before=$(query 'HKCR\.kas' /s; query 'HKCR\elkas' /s)
# The player's own: the extension's program and its class. An install for
# all users adds its "Open with" list under the machine's .kas key too.
player_keys() { query 'HKCR\.kas' /ve; query 'HKCR\elkas' /s; }
player_own=$(player_keys)
path_before=$(query 'HKCU\Environment' /v Path)
wineserver -w
# The registry as it was, for the comparison at the end.
cp "$WINEPREFIX/user.reg" "$work/user-before.reg"

echo "  1. an older version, then this one over it"
mkdir -p "$work/old"
cp -r "$dist" "$work/old/Cantrel"
echo "only in the older version" >"$work/old/Cantrel/old-only.txt"
cmake -DDIST="$work/old/Cantrel" -DOUTFILE="$work/old/setup-old.exe" -DVERSION=1.1.9 \
    -DICON="$icon" -DSCRIPT="$repo/packaging/windows/installer.nsi" -DMAKENSIS=makensis \
    -DWORK="$work/old" -P "$repo/packaging/windows/make_installer.cmake" >/dev/null
wine "$work/old/setup-old.exe" /S >/dev/null 2>&1 || fail "the older installer failed"
wineserver -w
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cantrel'
query "$uninstall_key" /v DisplayVersion | grep -q '1\.1\.9' || fail "the older version is not listed"
folder="$drive/users/$USER/AppData/Local/Programs/Cantrel"
[ -f "$folder/old-only.txt" ] || fail "the older version's own file is not in $folder"

cp "$installer" "$work/setup.exe"
wine "$work/setup.exe" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
version=$(basename "$installer" | sed -E 's/^Cantrel-([0-9.]+)-.*/\1/')
entries=$(query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
    grep -c 'DisplayName    REG_SZ    Cantrel$' || true)
[ "$entries" = 1 ] || fail "the programs list holds $entries entries named Cantrel"
query "$uninstall_key" | tee "$work/entry" | sed 's/^/     /'
for value in "DisplayName    REG_SZ    Cantrel" "DisplayVersion    REG_SZ    $version" \
    "Publisher    REG_SZ    The Cantrel developers" \
    'UninstallString    REG_SZ    "C:\users\'"$USER"'\AppData\Local\Programs\Cantrel\uninstall.exe"' \
    'DisplayIcon    REG_SZ    "C:\users\'"$USER"'\AppData\Local\Programs\Cantrel\cantrel.exe",0'; do
    grep -qF "    $value" "$work/entry" || fail "the programs list's entry lacks: $value"
done
grep -q 'EstimatedSize    REG_DWORD    0x[0-9a-f]\{4,\}' "$work/entry" ||
    fail "the programs list's entry gives no size"
[ ! -e "$folder/old-only.txt" ] || fail "the older version's own file was left behind"
for file in cantrel.exe cantrel-cli.exe Qt6Widgets.dll platforms/qwindows.dll LICENCES.txt \
    licences/LGPL-3.txt licences/gcc-runtime-copyright.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "$file was not installed"
done
cmp -s "$dist/cantrel.exe" "$folder/cantrel.exe" || fail "the installed cantrel.exe differs"
shortcut="$drive/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Cantrel.lnk"
[ -f "$shortcut" ] || fail "no Start menu shortcut \"Cantrel\""
# A shortcut names its target in its own encoding; the program's name is
# there in ASCII or in UTF-16.
grep -aqi 'cantrel\.exe' "$shortcut" || iconv -f UTF-16LE -t UTF-8 "$shortcut" 2>/dev/null |
    grep -aqi 'cantrel\.exe' || fail "the Start menu shortcut does not lead to cantrel.exe"
[ -n "$(desktop_menus)" ] || fail "Wine copied no Start menu entry into the desktop's menus"
echo "     one entry, version $version; the older version's file gone; the Start menu shortcut"

program='"C:\users\'"$USER"'\AppData\Local\Programs\Cantrel\cantrel.exe"'
expect_value() {  # expect_value KEY VALUE_NAME(or "") DATA
    local lines
    if [ -z "$2" ]; then lines=$(query "$1" /ve); else lines=$(query "$1" /v "$2"); fi
    grep -qF -- "$3" <<<"$lines" || fail "$1 ${2:-(default)} is not \"$3\": $lines"
}
expect_value 'HKCU\Software\Classes\.kas\OpenWithProgids' Cantrel.KAS 'Cantrel.KAS    REG_SZ'
expect_value 'HKCU\Software\Classes\Cantrel.KAS' '' 'KAS karaoke timings'
expect_value 'HKCU\Software\Classes\Cantrel.KAS\DefaultIcon' '' "$program,0"
expect_value 'HKCU\Software\Classes\Cantrel.KAS\shell\open\command' '' "$program \"%1\""
expect_value 'HKCU\Software\Classes\Applications\cantrel.exe' FriendlyAppName Cantrel
expect_value 'HKCU\Software\Classes\Applications\cantrel.exe\SupportedTypes' .kas '.kas    REG_SZ'
expect_value 'HKCU\Software\Classes\Applications\cantrel.exe\shell\open\command' '' \
    "$program \"%1\""
expect_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\cantrel-cli.exe' '' \
    'C:\users\'"$USER"'\AppData\Local\Programs\Cantrel\cantrel-cli.exe'
expect_value 'HKCU\Environment' Path \
    'C:\Tools;C:\More Tools;C:\users\'"$USER"'\AppData\Local\Programs\Cantrel'
# Wine shows a default value that is not there as "(value not set)".
[ -z "$(query 'HKCU\Software\Classes\.kas' /ve | grep 'REG_SZ' | grep -v '(value not set)')" ] ||
    fail "a default program was written for .kas in the user's classes"
[ "$(query 'HKCR\.kas' /s; query 'HKCR\elkas' /s)" = "$player_before" ] ||
    fail "the player's registration changed"
echo "     Open with, the program id, App Paths and the PATH in place; the player's keys unchanged"

echo "  2. Cantrel's \"Open with\" command on a song"
# A command line as the shell runs one (the registry's commands are), by
# way of a batch file: Wine passes no quotes through "cmd /c" unchanged. A
# batch file is read in the OEM code page: the line must keep to ASCII.
run_command_line() {  # run_command_line LINE
    printf '@%s\r\n' "$1" >"$drive/command-line.bat"
    wine cmd /c 'C:\command-line.bat'
}

# The song's path stays in ASCII here (the window's own check opens one
# outside it).
mkdir -p "$drive/Karaoke/My Songs"
cp "$examples/demo.KAS" "$drive/Karaoke/My Songs/My song.KAS"
cp "$examples/demo.txt" "$drive/Karaoke/My Songs/My song.txt"
song='C:\Karaoke\My Songs\My song.KAS'
command=$(query 'HKCU\Software\Classes\Cantrel.KAS\shell\open\command' /ve |
    sed -n 's/^ *(Default) *REG_SZ *//p')
run_command_line "${command//%1/$song}" >/dev/null 2>&1 &
disown
caption="Cantrel V1.0 - $song"
# A fresh prefix's first window can take a while: Wine sets up its fonts.
deadline=$((SECONDS + 180))
window=""
while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$caption" ] && window=$id
    done
    sleep 0.3
done
[ -n "$window" ] || fail "no window captioned \"$caption\""
sleep 1
import -window root "$shots/installer-open-with.png"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wineserver -w
echo "     the window came up captioned \"$caption\""

echo "  3. cantrel-cli from a new terminal"
# A new session reads the user's PATH afresh: the last one has ended, as
# the server did when its last program closed.
wineserver -k 2>/dev/null || true
said=$(wine cmd /c "cantrel-cli --version" 2>&1 | tr -d '\r' || true)
[ "$said" = "cantrel $version" ] || fail "cantrel-cli --version in a new terminal said \"$said\""
echo "     \"cantrel-cli --version\": $said"

echo "  4. the uninstaller"
echo "my own notes" >"$folder/my-notes.txt"
uninstall=$(query "$uninstall_key" /v QuietUninstallString |
    sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
run_command_line "$uninstall" >/dev/null 2>&1
wineserver -w  # it goes on from a copy of itself, which this waits for
[ "$(ls -A "$folder")" = "my-notes.txt" ] ||
    fail "the folder holds more than the user's file after uninstalling: $(ls -A "$folder")"
rm -r "$folder"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut was left behind"
rm "$drive/command-line.bat"
left=$(cd "$drive" && find . -iname '*cantrel*' || true)
[ -z "$left" ] || fail "files of Cantrel were left behind: $left"
mentions=$(registry_mentions cantrel)
[ -z "$mentions" ] || fail "the registry still mentions Cantrel: $mentions"
[ -z "$(desktop_menus)" ] || fail "Wine's copies of the Start menu entry stayed: $(desktop_menus)"
# HKEY_CURRENT_USER as it was before, but for Wine's own bookkeeping of
# times and of the window and shell (which the session's programs touch).
normalise() {
    sed -e '/^#time=/d' -e 's/^\(\[[^]]*\]\) [0-9]*$/\1/' "$1" |
        awk '/^\[/{keep = ($0 !~ /^\[Software\\\\(Wine|Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer)/ &&
                           $0 !~ /^\[Control Panel/)} keep'
}
wineserver -w
if ! diff <(normalise "$work/user-before.reg") <(normalise "$WINEPREFIX/user.reg") >"$work/diff"; then
    cat "$work/diff"
    fail "HKEY_CURRENT_USER is not as it was before installing"
fi
[ "$(query 'HKCU\Environment' /v Path)" = "$path_before" ] || fail "the user's PATH changed"
[ "$(query 'HKCR\.kas' /s; query 'HKCR\elkas' /s)" = "$player_before" ] ||
    fail "the player's registration changed"
echo "     nothing of Cantrel left in files or registry; the user's file kept; the player's keys"
echo "     and the user's PATH as they were"

echo "  5. for all users"
machine_env='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
machine_path_before=$(query "$machine_env" /v Path)
wine "$work/setup.exe" /S /AllUsers >/dev/null 2>&1 || fail "the installer failed for all users"
wineserver -w
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cantrel'
shared="$drive/Program Files/Cantrel"
[ -f "$shared/cantrel.exe" ] || fail "nothing was installed in C:\\Program Files\\Cantrel"
expect_value "$machine_key" DisplayVersion "$version"
expect_value "$machine_key" QuietUninstallString \
    '"C:\Program Files\Cantrel\uninstall.exe" /S /AllUsers'
expect_value 'HKLM\Software\Classes\Cantrel.KAS\shell\open\command' '' \
    '"C:\Program Files\Cantrel\cantrel.exe" "%1"'
expect_value 'HKLM\Software\Classes\.kas\OpenWithProgids' Cantrel.KAS 'Cantrel.KAS    REG_SZ'
expect_value "$machine_env" Path ';C:\Program Files\Cantrel'
entry=$(query "$uninstall_key")
[ -z "$entry" ] || fail "an install for all users wrote the current user's entry: $entry"
[ -f "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Cantrel.lnk" ] ||
    fail "no Start menu shortcut for all users"
[ "$(player_keys)" = "$player_own" ] || fail "the player's registration changed"
wineserver -k 2>/dev/null || true
said=$(wine cmd /c "cantrel-cli --version" 2>&1 | tr -d '\r' || true)
[ "$said" = "cantrel $version" ] || fail "cantrel-cli --version in a new terminal said \"$said\""
echo "     Program Files, the machine's keys, Start menu and PATH; \"cantrel-cli --version\": $said"
uninstall=$(query "$machine_key" /v QuietUninstallString |
    sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
run_command_line "$uninstall" >/dev/null 2>&1
wineserver -w
rm "$drive/command-line.bat"
[ ! -e "$shared" ] || fail "C:\\Program Files\\Cantrel was left behind: $(ls -A "$shared")"
left=$(cd "$drive" && find . -iname '*cantrel*' || true)
[ -z "$left" ] || fail "files of Cantrel were left behind: $left"
mentions=$(registry_mentions cantrel)
[ -z "$mentions" ] || fail "the registry still mentions Cantrel: $mentions"
[ -z "$(desktop_menus)" ] || fail "Wine's copies of the Start menu entry stayed: $(desktop_menus)"
[ "$(query "$machine_env" /v Path)" = "$machine_path_before" ] || fail "the machine's PATH changed"
[ "$(query 'HKCR\.kas' /s; query 'HKCR\elkas' /s)" = "$player_before" ] ||
    fail "the player's registration changed"
echo "     uninstalled: nothing of Cantrel left; the machine's PATH and the player's keys as they were"
