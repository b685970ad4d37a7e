#!/bin/sh
# Writes a program's manual page from its own --help and --version, so the page
# never says other than the program. A program with commands gets a COMMANDS
# section holding each command's --help, laid out as the options are.
# Usage: make_man_page.sh PROGRAM NAME-LINE SEE-ALSO OUTPUT.1.gz
set -eu
program=$1 name=$2 see_also=$3 output=$4
page=${output%.gz}
export LC_ALL=C

# help2man names the page after the first word of --version, which is the
# package's name for both programs; the page takes the program's own name.
version=$("$program" --version)
version_string="$(basename "$program") ${version##* }"

# Commands are listed between the line "Subcommands:" and the next blank line.
commands=$("$program" --help | sed -n '/^Subcommands:$/,/^$/{s/^  *\([a-z][a-z-]*\) .*/\1/p}')

include=$page.include
{
    if [ -n "$commands" ]; then
        echo "[COMMANDS]"
        for command in $commands; do
            # The command's own page, less its title and name, its section
            # headings turned into paragraphs under the command's heading.
            printf '.SS "%s"\n' "$command"
            help2man --no-info --help-option="$command --help" --version-string="$version_string" \
                "$program" |
                sed -e '1,/^\.SH SYNOPSIS$/d' -e 's/^\.SH DESCRIPTION$/.PP/' \
                    -e 's/^\.SH OPTIONS$/.PP\nOptions:/' -e 's/^\.SS "\(.*\)"$/.PP\n\1/'
        done
    fi
    echo "[SEE ALSO]"
    printf '%s\n' "$see_also"
} >"$include"

help2man --no-info --section=1 --name="$name" --version-string="$version_string" \
    --include="$include" --output="$page" "$program"
# help2man fills the lines of an example section into one paragraph; each
# example is a command of its own, to be copied whole: one a line, never
# wrapped or spread to the margin.
sed -i 's/^\(cantrel\(\\-cli\)\{0,1\} [^\\].*\)$/.nf\n\1\n.fi/' "$page"
gzip -9nf "$page"
rm -f "$include"
