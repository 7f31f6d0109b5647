#!/bin/sh
# Whether the folder named by the argument may serve as a build folder of the source tree in the
# current folder: `make clean` removes it whole and a build writes into it. Prints `taken` when it
# is absent, an empty folder, or a build folder that cmake made for this source tree in that very
# folder (its CMakeCache.txt names both, as cmake itself requires to build there again); for any
# other, one line saying why not. The Makefile goes on only when it reads `taken`, so a check that
# cannot run refuses as well. The name reaches this script only after the Makefile's check of its
# characters.
if [ $# -ne 1 ]; then
    echo "is checked with one folder name (tools/build_folder_check.sh NAME)"
    exit 0
fi
folder=$1

# cmake takes `..` after a folder name away with that name, as text (`a/../../x` is `../x` to it),
# where the shell's commands follow `a` first (which may be absent or a link elsewhere): such a
# name would build in one folder and remove another. `..` is taken at the start of a name only.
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
        echo "has '..' after a folder name, which cmake and the shell would resolve to different folders"
        exit 0
        ;;
esac

if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
    echo taken
    exit 0
fi
if [ ! -d "$folder" ]; then
    echo "is not a folder (something else of that name stands there)"
    exit 0
fi
source_tree=$(pwd -P) || { echo "cannot be checked: the current folder has no name"; exit 0; }
path=$(cd -P -- "$folder" 2>/dev/null && pwd -P) || { echo "is a folder that cannot be entered"; exit 0; }
# The sources themselves, or a folder that holds them, would be removed with them.
case "$source_tree/" in
    "${path%/}/"*)
        echo "is this source tree or a folder that holds it"
        exit 0
        ;;
esac
entries=$(ls -A -- "$path" 2>/dev/null) || { echo "is a folder that cannot be read"; exit 0; }
if [ -z "$entries" ]; then
    echo taken
    exit 0
fi
cache=$path/CMakeCache.txt
if [ ! -f "$cache" ] || [ ! -r "$cache" ]; then
    echo "holds files and no CMakeCache.txt, so it is no build folder that cmake made"
    exit 0
fi
# A cache entry's value, as cmake writes it: NAME:TYPE=value on a line of its own.
entry() {
    sed -n "s/^$1:INTERNAL=//p" "$cache" | head -n 1
}
home=$(entry CMAKE_HOME_DIRECTORY)
home_path=$(cd -P -- "$home" 2>/dev/null && pwd -P)
if [ -z "$home" ] || [ "$home_path" != "$source_tree" ]; then
    echo "is a build folder of the sources in '$home', not of this source tree ($source_tree)"
    exit 0
fi
made_in=$(entry CMAKE_CACHEFILE_DIR)
made_path=$(cd -P -- "$made_in" 2>/dev/null && pwd -P)
if [ -z "$made_in" ] || [ "$made_path" != "$path" ]; then
    echo "holds a CMakeCache.txt that cmake wrote in another folder ('$made_in'): it was copied or moved there"
    exit 0
fi
echo taken
