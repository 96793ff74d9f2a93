# Bash completion for fieldtidy-clean: its options, file names after --sid and --password-file, and
# the operation names after --operation. The names hold blanks and parentheses, so each is offered
# in the quoting the word was begun with: inside "..." or '...' as it is, otherwise with every
# special character escaped by a backslash. Options and names are asked of the command itself, so
# they never fall behind the installed version.

# The command as typed when it can be run, otherwise the one on PATH.
_fieldtidy_clean_command()
{
    local cmd=${COMP_WORDS[0]}
    [[ $cmd == "~/"* ]] && cmd=$HOME/${cmd:2}
    command -v -- "$cmd" >/dev/null 2>&1 || cmd=fieldtidy-clean
    printf '%s' "$cmd"
}

# A word typed without quotes, with its backslash escapes taken out.
_fieldtidy_clean_unescape()
{
    local word=$1 out= i c
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:i:1}
        if [[ $c == '\' ]] && ((i + 1 < ${#word})); then
            ((i++))
            c=${word:i:1}
        fi
        out+=$c
    done
    printf '%s' "$out"
}

# Adds to COMPREPLY the operation names that begin with the word $1, quoted to go where it stands;
# $2 is put before each (an "--operation=" that is part of the same word).
_fieldtidy_clean_operations()
{
    local word=$1 lead=$2 prefix name escaped
    case $word in
        \"* | \'*) prefix=${word:1} ;;
        *) prefix=$(_fieldtidy_clean_unescape "$word") ;;
    esac
    while IFS= read -r name; do
        [[ -n $name && $name == "$prefix"* ]] || continue
        case $word in
            # Inside quotes the line editor replaces only what follows the quote, and closes it.
            \"* | \'*) COMPREPLY+=("$name") ;;
            *)
                printf -v escaped '%q' "$name"
                COMPREPLY+=("$lead$escaped")
                ;;
        esac
    done < <("$(_fieldtidy_clean_command)" --list-operations 2>/dev/null)
    # Catalogue order, as --list-operations gives it.
    compopt -o nosort 2>/dev/null
    return 0
}

_fieldtidy_clean()
{
    COMPREPLY=()
    local cword=$COMP_CWORD word=${COMP_WORDS[COMP_CWORD]} option= lead=
    # "--operation=VALUE": bash splits the words at "=" unless COMP_WORDBREAKS was changed.
    if [[ $word == "=" ]]; then
        option=${COMP_WORDS[cword - 1]}
        word=
    elif ((cword >= 2)) && [[ ${COMP_WORDS[cword - 1]} == "=" ]]; then
        option=${COMP_WORDS[cword - 2]}
    elif [[ $word == --*=* ]]; then
        option=${word%%=*}
        lead=$option=
        word=${word#*=}
    elif ((cword >= 1)); then
        option=${COMP_WORDS[cword - 1]}
    fi

    case $option in
        --operation)
            _fieldtidy_clean_operations "$word" "$lead"
            return 0
            ;;
        --sid | --password-file)
            compopt -o filenames 2>/dev/null
            local file
            while IFS= read -r file; do
                COMPREPLY+=("$lead$file")
            done < <(compgen -f -- "$(_fieldtidy_clean_unescape "$word")")
            return 0
            ;;
        --user | --table | --field | --answer)
            return 0
            ;;
    esac

    if [[ $word == -* ]]; then
        local options
        options=$("$(_fieldtidy_clean_command)" --help 2>/dev/null | grep -o -e '--[a-z][a-z-]*' | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$word")
    fi
    return 0
}

complete -F _fieldtidy_clean fieldtidy-clean
