# bash completion for cantrel-cli
#
# The commands and each command's options are read from the program's own
# --help, so an option added to the program completes without a change here.
# An option shown with a value (--jobs TEXT:N) takes the next word; where its
# value is one of a few words (TEXT:{crlf,lf} or TEXT:crlf|lf) those words
# complete, and code pages complete after --encoding and --codepage. Where a
# song goes, karaoke files (.kas in any case) and folders complete; lrc and
# snc also take .lrc files.

# Prints the option lines of a command's help as "NAME VALUE", VALUE being "-"
# for a flag, else the value's description as the help shows it.
_cantrel_cli_options()
{
    local line in_options=
    while IFS= read -r line; do
        if [[ $line == Options: ]]; then
            in_options=1
        elif [[ -z $line ]]; then
            in_options=
        elif [[ $in_options && $line =~ ^\ \ (-[A-Za-z],)?(--[A-Za-z0-9-]+)(\{[^}]*\})?(\ ([^ ]+))?(\ \ |$) ]]; then
            # A flag with a value of its own ("--place-unmatched{sure}") takes
            # it only after "=": the next word is no value of it.
            local value=${BASH_REMATCH[5]:--}
            [[ ${BASH_REMATCH[3]} ]] && value=-
            printf '%s %s\n' "${BASH_REMATCH[2]}" "$value"
            [[ ${BASH_REMATCH[1]} ]] && printf '%s %s\n' "${BASH_REMATCH[1]%,}" "$value"
        fi
    done
}

_cantrel_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local program=${words[0]/#\~/$HOME}
    local command='' after_dashes='' i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            after_dashes=1
        elif [[ -z $command && ${words[i]} != -* ]]; then
            command=${words[i]}
        fi
    done

    if [[ -z $command ]]; then
        local help
        help=$("$program" --help 2>/dev/null)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_cantrel_cli_options <<<"$help" | cut -d' ' -f1)" -- "$cur")
        else
            local commands
            commands=$(sed -n '/^Subcommands:$/,/^$/{s/^  *\([a-z][a-z-]*\) .*/\1/p}' <<<"$help")
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    if [[ -z $after_dashes ]]; then
        local options
        options=$("$program" "$command" --help 2>/dev/null | _cantrel_cli_options)

        # The word after an option that takes a value is that value.
        local value
        value=$(awk -v name="$prev" '$1 == name { print $2 }' <<<"$options")
        if [[ $value && $value != - ]]; then
            case $prev in
                -o | --output | --report) _filedir ;;
                --out-dir) _filedir -d ;;
                --encoding | --codepage)
                    # Any code page ICU knows is taken; these are the usual.
                    local pages="windows-1250 windows-1251 windows-1252 windows-1253 windows-1254
                        windows-1255 windows-1256 windows-1257 windows-1258 iso-8859-1
                        iso-8859-2 iso-8859-5 iso-8859-7 iso-8859-15 koi8-r shift_jis euc-jp
                        gbk big5 euc-kr"
                    [[ $prev == --encoding ]] && pages="utf-8 $pages"
                    mapfile -t COMPREPLY < <(compgen -W "$pages" -- "$cur")
                    ;;
                *)
                    # A few words as the help shows them: "TEXT:{crlf,lf}" or
                    # "TEXT:crlf|lf".
                    if [[ $value =~ \{([^}]*)\} ]]; then
                        mapfile -t COMPREPLY < <(compgen -W "${BASH_REMATCH[1]//,/ }" -- "$cur")
                    elif [[ $value =~ :([^:|]+(\|[^:|]+)+)$ ]]; then
                        mapfile -t COMPREPLY < <(compgen -W "${BASH_REMATCH[1]//|/ }" -- "$cur")
                    fi
                    ;;
            esac
            return
        fi
        # "--option=" of an option without a value: nothing fits.
        $split && return

        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(cut -d' ' -f1 <<<"$options") --" -- "$cur")
            return
        fi
    fi

    case $command in
        lrc | snc) _filedir '[kK][aA][sS]|[lL][rR][cC]' ;;
        *) _filedir '[kK][aA][sS]' ;;
    esac
} &&
    complete -F _cantrel_cli cantrel-cli

# ex: filetype=sh
