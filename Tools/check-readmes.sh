#!/usr/bin/env bash
# Checks that each library's README under ROOT (default: this script's
# repository) says what the layer file (ROOT's Tools/layers.txt) says of it,
# in one line:
#   `TavixX` stands on `TavixA`, `TavixB`; used by `TavixC`.
# (the libraries it stands on directly and those that stand on it directly,
# "nothing" for none). A library's README is the README.md of its first
# folder, or of the nearest folder above it that has one. Prints each README
# whose line is missing, differs, is written twice or names a library that is
# not its own, and exits 1 when there is one. With --write it writes the
# lines instead: a changed line in its place, a new one after the title.
set -u
write=0
if [ "${1:-}" = --write ]; then
    write=1
    shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
layer_file=Tools/layers.txt
failed=0

# library folder stands-on..., one library a line, in the file's order.
entries=$(awk -F'|' '
    /^[ \t]*(#|$)/ { next }
    { for (i = 1; i <= 3; ++i) gsub(/^[ \t]+|[ \t]+$/, "", $i); split($2, f, /[ \t]+/); print $1, f[1], $3 }' \
    "$layer_file")

# line LIB: the README line the layer file gives LIB.
line() {
    awk -v lib="$1" '
        function names(list,    n, i, part, text) {
            n = split(list, part, " ")
            if (n == 0)
                return "nothing"
            for (i = 1; i <= n; ++i)
                text = text (i > 1 ? ", " : "") "`" part[i] "`"
            return text
        }
        {
            if ($1 == lib)
                on = substr($0, length($1) + length($2) + 3)
            for (i = 3; i <= NF; ++i)
                if ($i == lib)
                    users = users " " $1
        }
        END { printf "`%s` stands on %s; used by %s.\n", lib, names(on), names(users) }' <<<"$entries"
}

# readme FOLDER: the README.md of the folder or of the nearest one above it.
readme() {
    local dir=$1
    while [ -n "$dir" ] && [ "$dir" != . ]; do
        if [ -f "$dir/README.md" ]; then
            echo "$dir/README.md"
            return
        fi
        dir=$(dirname "$dir")
    done
}

pattern='^`Tavix[A-Za-z0-9]*` stands on '
declare -A owners
while read -r lib folder _; do
    file=$(readme "$folder")
    if [ -z "$file" ]; then
        echo "$lib: no README.md in $folder or above it"
        failed=1
        continue
    fi
    owners[$file]+=" $lib"
    want=$(line "$lib")
    have=$(grep -nE -- "^\`$lib\` stands on " "$file")
    count=$(grep -c . <<<"$have")
    if [ "$write" = 1 ]; then
        if [ -z "$have" ]; then
            # After the title and its blank line (and any lines written before).
            at=$(awk -v p="$pattern" 'NR == 1 { next } NR == 2 && $0 == "" { next }
                $0 ~ p || (prev ~ p && $0 == "") { prev = $0; next } { print NR - 1; exit }' "$file")
            [ -z "$at" ] && at=$(wc -l <"$file")
            printf '%s\n\n' "$want" >"$file.line"
            sed -i "${at}r $file.line" "$file"
            rm -f "$file.line"
        elif [ "$count" = 1 ] && [ "${have#*:}" != "$want" ]; then
            number=${have%%:*}
            awk -v n="$number" -v text="$want" 'NR == n { print text; next } { print }' "$file" >"$file.new" &&
                mv "$file.new" "$file"
        fi
        continue
    fi
    if [ -z "$have" ]; then
        echo "$file: no line for $lib; it should read:"
        echo "  $want"
        failed=1
    elif [ "$count" != 1 ]; then
        echo "$file: $lib has $count lines"
        failed=1
    elif [ "${have#*:}" != "$want" ]; then
        echo "$file:${have%%:*}: $lib's line differs from $layer_file; it should read:"
        echo "  $want"
        failed=1
    fi
done <<<"$entries"

# A line for a library whose README is another one.
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    lib=$(sed -E 's/^[0-9]+:`([A-Za-z0-9]*)`.*/\1/' <<<"$rest")
    if [[ " ${owners[$file]:-} " != *" $lib "* ]]; then
        echo "$file:$number: a line for $lib, whose README this is not"
        failed=1
    fi
done < <(find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -name README.md -print |
    sed 's#^\./##' | xargs -r grep -nE -- "$pattern" /dev/null)
exit $failed
