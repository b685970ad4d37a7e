#!/usr/bin/env bash
# Installs Cantrel into a scratch prefix and checks what it installed the way a
# desktop and a shell read it: the menu entry and the metadata pass their
# validators, a .KAS file is known as our type and opens with our program, the
# manual pages render, the shell completes the commands, and the Debian
# package carries it all with its dependencies. Nothing is installed on the
# system itself.
# Usage: check_desktop_files.sh CMAKE CPACK BUILD-DIR APP-ID VERSION SONG.KAS lintian|no-lintian
set -euo pipefail
cmake=$1 cpack=$2 build=$3 app_id=$4 version=$5 song=$6 lintian=${7:-lintian}

for tool in desktop-file-validate appstreamcli update-mime-database update-desktop-database \
    xdg-mime mimetype gio man lexgrog help2man dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/bootstrap installs it)"
        exit 77
    fi
done
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "SKIPPED: bash-completion is not installed (scripts/bootstrap installs it)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

prefix=$work/usr
share=$prefix/share
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
(cd "$work" && find usr ! -type d | sed 's|^|./|' | sort) >"$work/installed-files.txt"

for file in bin/cantrel bin/cantrel-cli share/doc/cantrel/copyright \
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
    "share/mime/packages/$app_id.xml" "share/icons/hicolor/scalable/apps/$app_id.svg" \
    share/man/man1/cantrel.1.gz share/man/man1/cantrel-cli.1.gz \
    share/bash-completion/completions/cantrel-cli; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done

echo "== Versions"
for program in cantrel cantrel-cli; do
    said=$("$prefix/bin/$program" --version)
    [ "$said" = "cantrel $version" ] || fail "$program --version says '$said'"
done
# The newest release in the metadata is the version the programs report.
newest=$(grep -o -m1 '<release version="[^"]*"' "$share/metainfo/$app_id.metainfo.xml")
[ "$newest" = "<release version=\"$version\"" ] ||
    fail "the metadata's newest release is $newest, the programs are $version"

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate"
cat "$work/desktop.log"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate has remarks"
# Docks match a window to its launcher by the window's class, which the
# toolkit takes from the program's name.
grep -qx "StartupWMClass=cantrel" "$share/applications/$app_id.desktop" ||
    fail "the desktop file does not name the window's class"

echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"

echo "== File types and the default program, with the installed tree first"
# (Both remark that the scratch folder is not among the data folders.)
update-mime-database "$share/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fail "update-mime-database"; }
update-desktop-database "$share/applications"
mkdir -p "$work/home" "$work/songs"
cp "$song" "$work/songs/song.KAS"
cp "$song" "$work/songs/song.kas"
printf '[00:01.00]One\r\n' >"$work/songs/song.lrc"
# A clean session: xdg-mime asks the shared-mime-info database and the desktop
# files' cache in the data folders given, and no setting of the machine or its
# user takes part. Of no particular desktop it reads the database with
# File::MimeInfo, on GNOME (and Xfce, Cinnamon...) with GIO: both must agree.
in_session() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
        XDG_CONFIG_DIRS="$work/home/xdg" XDG_DATA_HOME="$work/home/data" \
        XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" "$@"
}
for desktop in "" GNOME; do
    for name in song.KAS song.kas song.lrc; do
        type=$(in_session XDG_CURRENT_DESKTOP="$desktop" xdg-mime query filetype "$work/songs/$name")
        echo "${desktop:-no desktop}: $name is $type"
        case $name in
            *.lrc) [ "$type" = application/x-lrc ] || fail "$name is taken as $type" ;;
            *) [ "$type" = application/x-kas-karaoke ] || fail "$name is taken as $type" ;;
        esac
    done
done
opener=$(in_session xdg-mime query default application/x-kas-karaoke)
echo "opens with: $opener"
[ "$opener" = "$app_id.desktop" ] || fail "KAS files open with '$opener'"

echo "== Manual pages"
for program in cantrel cantrel-cli; do
    page=$share/man/man1/$program.1.gz
    lexgrog "$page" || fail "$program's page has no NAME line man-db can read"
    MANWIDTH=100 man --warnings -l "$page" >"$work/$program.txt" 2>"$work/$program.err" ||
        fail "man cannot render $program's page"
    [ ! -s "$work/$program.err" ] || { cat "$work/$program.err"; fail "man warns on $program"; }
    grep -q "^$program $version " "$work/$program.txt" || fail "$program's page has not its version"
done
# Each command, with every option its help names, is in the command line's page.
commands=$("$prefix/bin/cantrel-cli" --help | sed -n '/^Subcommands:$/,/^$/{s/^  *\([a-z-]*\) .*/\1/p}')
[ -n "$commands" ] || fail "cantrel-cli --help lists no commands"
for command in $commands; do
    help=$("$prefix/bin/cantrel-cli" "$command" --help)
    usage=$(grep -m1 '^Usage: ' <<<"$help")
    grep -qF -- "${usage#Usage: }" "$work/cantrel-cli.txt" || fail "the page lacks '$usage'"
    for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qF -- "$option" "$work/cantrel-cli.txt" || fail "the page lacks $command $option"
    done
    # Each example on a line of its own, as the help prints it, to be copied.
    while IFS= read -r example; do
        grep -qxF -- "$example" <(sed 's/^ *//; s/ *$//' "$work/cantrel-cli.txt") ||
            fail "the page runs the example '$example' into other text"
    done < <(sed -n '/^Examples:$/,/^$/{s/^  *\(cantrel-cli .*\)$/\1/p}' <<<"$help")
done

echo "== Shell completion"
mkdir -p "$work/songs/folder"
touch "$work/songs/notes.txt"
completions=$(cd "$work/songs" && PATH="$prefix/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
        COMP_LINE=$1 COMP_POINT=${#1}
        read -ra COMP_WORDS <<<"$1"
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMPREPLY=()
        local handler=$(complete -p cantrel-cli | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        "$handler" cantrel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        echo "$1|$(printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " ")"
    }
    complete_line "cantrel-cli co"
    complete_line "cantrel-cli lrc --ov"
    complete_line "cantrel-cli tag "
    complete_line "cantrel-cli lrc --eol "
    complete_line "cantrel-cli convert --eol l"
    complete_line "cantrel-cli lrc --encoding u"
    complete_line "cantrel-cli snc --encoding windows-125"
' bash "$share/bash-completion/completions/cantrel-cli")
echo "$completions"
expected="cantrel-cli co|convert 
cantrel-cli lrc --ov|--overwrite 
cantrel-cli tag |folder song.KAS song.kas 
cantrel-cli lrc --eol |crlf lf 
cantrel-cli convert --eol l|lf 
cantrel-cli lrc --encoding u|utf-8 
cantrel-cli snc --encoding windows-125|windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1255 windows-1256 windows-1257 windows-1258 "
[ "$completions" = "$expected" ] || fail "bash completes otherwise"

echo "== The Debian package"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/cantrel_"$version"_*.deb)
dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6svg6; do
    [[ $depends == *"$library"* ]] || fail "the package does not depend on $library"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort >"$work/deb-files.txt"
diff "$work/installed-files.txt" "$work/deb-files.txt" || fail "the package's files are not those installed"
zcat "$prefix/share/doc/cantrel/changelog.gz" | head -n 1 | grep -q "^cantrel ($version) " ||
    fail "the changelog does not start with this version"

# Debian's own check, as strict as it goes: no error, no warning, and none of
# the informational and pedantic tags either.
if [ "$lintian" = no-lintian ]; then
    echo "SKIPPED: lintian, on a build no one would package (sanitizers)"
elif command -v lintian >/dev/null; then
    echo "== lintian -EvIL +pedantic"
    lintian -EvIL +pedantic "$deb" >"$work/lintian.log" 2>&1 || fail "lintian did not run"
    cat "$work/lintian.log"
    ! grep -qE "^[EWIP]: " "$work/lintian.log" || fail "lintian has remarks on the package"
else
    echo "SKIPPED: lintian is not installed (scripts/test installs it)"
fi

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "All checks passed"
