#!/bin/sh
# The Makefile's build folders, checked with the very name a command gets, where it runs: `make
# clean` removes a build folder whole (rm -rf), a build writes into one, other commands run what
# was built there. A name is taken when
#  - it is not empty, holds no blank and only letters, digits and `. _ - / +`, and does not begin
#    with `-`: what make lists is then what runs, and no command down the line reads the name as
#    more than a name, as an option, or as a pattern of other folders;
#  - `..` stands only at its start (cmake reads `a/../../x` as `../x`, the shell follows `a`);
#  - it does not end in `/.` (rm refuses `bx/.` and `bx/./`), and neither the name, nor the name
#    with the current folder's path before it, nor a part of it between slashes is longer than the
#    system takes (no command could use it, rm and cmake included);
#  - the folder is absent, an empty folder, or a build folder that cmake made for this source tree
#    (the current folder) in that very folder: its CMakeCache.txt names both, as cmake itself
#    requires to build there again. The sources, `.git`, this tree or a folder above it, a folder
#    that holds files, a build folder of another tree or one copied or moved are refused.
# A name refused: one line naming the make variable, the name and why, on standard error, exit
# status 2, and nothing runs.
#
# In a recipe: tools/build_folder.sh [--quiet] COMMAND [ARGUMENT...]
#   Each text {BUILD}, {BUILD_PROGRAM}, {BUILD_SAN}, {BUILD_FUZZ} or {BUILD_ARM} in the arguments
#   stands for the folder that make variable names; its value is read from the environment, where the Makefile
#   exports it, so that the name reaches this script as make gave it to the recipe (a value for one
#   target alone included) and no shell reads it on the way. Every such folder is checked, and so is
#   each one named in BUILD_FOLDERS_OF_GOALS (the folders of the goals make was given, so that a
#   goal's first command refuses a folder of a later one); then the command is written out (not
#   with --quiet or make -s) and run with the names in place. Where make only lists, touches or
#   asks (make -n, -t, -q: the Makefile marks these lines with `+` so that they are checked there
#   too) the command is checked, never run: under -n written out, under -q answered with status 1
#   (the target is not up to date).
# As the Makefile is read: tools/build_folder.sh --given VARIABLE NAME [--folder]
#   Checks NAME as given, before make expands a `$` in it (the characters; with --folder the folder
#   too); says nothing and ends with 0 when it is taken.

FOLDER_VARIABLES='BUILD BUILD_PROGRAM BUILD_SAN BUILD_FUZZ BUILD_ARM'
NAME_CHARACTERS=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-
BLANKS=$(printf ' \t\nx')
BLANKS=${BLANKS%x}

# Writes its arguments as one line, as they are (no backslash of a name taken for an escape).
say() {
    printf '%s\n' "$*"
}

# Why the name $1 cannot stand for a build folder, on one line; nothing when its characters are taken.
name_refusal() {
    case $1 in
        *[!"$BLANKS"]*) ;;
        *)
            say "is empty: make would pass no folder to its commands; give it a name or leave $variable unset"
            return
            ;;
    esac
    case $1 in
        *["$BLANKS"]*)
            say "holds a blank: make passes the name to its commands as one word, so it would name other" \
                "folders; choose a name without blanks"
            return
            ;;
    esac
    case $1 in
        *[!"$NAME_CHARACTERS"]*)
            say "holds a character other than letters, digits and . _ - / +: the shell of make's commands" \
                "would read it as more than a name; choose a name of those characters only"
            return
            ;;
    esac
    case $1 in
        -*)
            say "begins with '-': make's commands would take it for an option; choose a name that begins" \
                "with a letter, a digit or one of . _ / +"
            ;;
    esac
}

# Why the folder $1 (its characters taken) may not serve as a build folder; nothing when it may.
folder_reason() {
    folder=$1
    # `..` is taken at the start of a name only.
    rest=$folder
    while :; do
        case "$rest" in
            ../*) rest=${rest#../} ;;
            ./*) rest=${rest#./} ;;
            .. | .) rest= ;;
            *) break ;;
        esac
    done
    case "/$rest/" in
        */../*)
            say "has '..' after a folder name, which cmake and the shell would resolve to different folders"
            return
            ;;
    esac
    # rm refuses a name whose last part is `.` (`bx/.`, `bx/./`) and removes nothing of it.
    last=$folder
    while :; do
        case "$last" in
            */) last=${last%/} ;;
            *) break ;;
        esac
    done
    case "$last" in
        */.)
            say "ends in '/.', which rm refuses to remove; name the folder without it"
            return
            ;;
    esac
    # A name or a part of it longer than the system takes fails in every command, rm's too; cmake
    # makes and reads the folder by its full name, the current folder's path before a relative
    # name, so that full name too must be shorter, whether the folder is there yet or not.
    path_max=$(system_limit PATH_MAX 4096)
    if [ "${#folder}" -ge "$path_max" ]; then
        say "is ${#folder} characters long, more than the system takes in a name"
        return
    fi
    case $folder in
        /*) full_name=$folder ;;
        *) full_name=$(pwd -P)/$folder ;;
    esac
    if [ "${#full_name}" -ge "$path_max" ]; then
        say "is ${#full_name} characters long with the path of the current folder before it, more than" \
            "the system takes in a name"
        return
    fi
    longest_part=$(system_limit NAME_MAX 255)
    parts=$folder/
    while [ -n "$parts" ]; do
        part=${parts%%/*}
        parts=${parts#*/}
        if [ "${#part}" -gt "$longest_part" ]; then
            say "has a part of ${#part} characters, more than the system takes in a folder's name ($longest_part)"
            return
        fi
    done
    if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
        return
    fi
    if [ ! -d "$folder" ]; then
        say "is not a folder (something else of that name stands there)"
        return
    fi
    source_tree=$(pwd -P) || { say "cannot be checked: the current folder has no name"; return; }
    path=$(cd -P -- "$folder" 2>/dev/null && pwd -P) || { say "is a folder that cannot be entered"; return; }
    # The sources themselves, or a folder that holds them, would be removed with them.
    case "$source_tree/" in
        "${path%/}/"*)
            say "is this source tree or a folder that holds it"
            return
            ;;
    esac
    entries=$(ls -A -- "$path" 2>/dev/null) || { say "is a folder that cannot be read"; return; }
    if [ -z "$entries" ]; then
        return
    fi
    cache=$path/CMakeCache.txt
    if [ ! -f "$cache" ] || [ ! -r "$cache" ]; then
        say "holds files and no CMakeCache.txt, so it is no build folder that cmake made"
        return
    fi
    home=$(cache_entry CMAKE_HOME_DIRECTORY)
    home_path=$(cd -P -- "$home" 2>/dev/null && pwd -P)
    if [ -z "$home" ] || [ "$home_path" != "$source_tree" ]; then
        say "is a build folder of the sources in '$home', not of this source tree ($source_tree)"
        return
    fi
    made_in=$(cache_entry CMAKE_CACHEFILE_DIR)
    made_path=$(cd -P -- "$made_in" 2>/dev/null && pwd -P)
    if [ -z "$made_in" ] || [ "$made_path" != "$path" ]; then
        say "holds a CMakeCache.txt that cmake wrote in another folder ('$made_in'): it was copied or moved there"
    fi
}

# The system's limit $1 (PATH_MAX: the bytes of a name with its end; NAME_MAX: of one part of it) for
# names in the current folder; $2 where the system states none.
system_limit() {
    limit=$(getconf "$1" . 2>/dev/null)
    case $limit in
        '' | *[!0-9]*) limit=$2 ;;
    esac
    say "$limit"
}

# A cache entry's value, as cmake writes it: NAME:TYPE=value on a line of its own.
cache_entry() {
    sed -n "s/^$1:INTERNAL=//p" "$cache" | head -n 1
}

# Checks the name $2 of make variable $1 (its folder too when $3 is --folder); on a refusal says
# why and ends the script with status 2.
check() {
    variable=$1
    reason=$(name_refusal "$2")
    if [ -z "$reason" ] && [ "$3" = --folder ]; then
        reason=$(folder_reason "$2")
        if [ -n "$reason" ]; then
            reason="$reason: make removes or builds in a folder only when it is absent, empty or a build folder of"
            reason="$reason this source tree; choose another name, or remove the folder yourself"
        fi
    fi
    if [ -n "$reason" ]; then
        say "the build folder $variable='$2' $reason" >&2
        exit 2
    fi
}

if [ "$1" = --given ]; then
    [ $# -ge 3 ] || { say "usage: tools/build_folder.sh --given VARIABLE NAME [--folder]" >&2; exit 2; }
    check "$2" "$3" "$4"
    exit 0
fi

quiet=
if [ "$1" = --quiet ]; then
    quiet=1
    shift
fi
[ $# -ge 1 ] || { say "usage: tools/build_folder.sh [--quiet] COMMAND [ARGUMENT...]" >&2; exit 2; }

# The variable named $1, as make exported it (empty when it is not there).
value_of() {
    eval "value=\${$1-}"
}

# The folders of the goals and those the command names, each checked before anything runs.
for variable in $FOLDER_VARIABLES; do
    used=
    case " ${BUILD_FOLDERS_OF_GOALS-} " in
        *[" $BLANKS"]"$variable"[" $BLANKS"]*) used=1 ;;
    esac
    for argument in "$@"; do
        case $argument in
            *"{$variable}"*) used=1 ;;
        esac
    done
    if [ -n "$used" ]; then
        value_of "$variable"
        check "$variable" "$value" --folder
    fi
done

# The command with each {VARIABLE} replaced by its name (which holds no `{`), written out as the
# shell would read it back.
count=$#
line=
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    for variable in $FOLDER_VARIABLES; do
        value_of "$variable"
        done_part=
        while :; do
            case $argument in
                *"{$variable}"*)
                    done_part=$done_part${argument%%"{$variable}"*}$value
                    argument=${argument#*"{$variable}"}
                    ;;
                *) break ;;
            esac
        done
        argument=$done_part$argument
    done
    set -- "$@" "$argument"
    count=$((count - 1))
    case $argument in
        '' | *[!"$NAME_CHARACTERS=:,@%"]*) shown="'$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'" ;;
        *) shown=$argument ;;
    esac
    line=${line:+$line }$shown
done

# make's own one-letter options, as it passes them to its commands: the first word of MAKEFLAGS,
# unless that begins with a blank or a dash.
case ${MAKEFLAGS-} in
    '' | [" -"]*) letters= ;;
    *) letters=${MAKEFLAGS%%[ ]*} ;;
esac
# make -q asks whether the target is up to date: a command to run means it is not, which make
# takes from status 1 of a line it runs under -q, without a line of its own.
case $letters in
    *q*) exit 1 ;;
    *n*) say "$line"; exit 0 ;;
    *t*) exit 0 ;;
esac
case $letters in
    *s*) ;;
    *) [ -n "$quiet" ] || say "$line" ;;
esac
exec "$@"
