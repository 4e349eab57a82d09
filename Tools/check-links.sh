#!/usr/bin/env bash
# Checks that each engine library links only to what it declares: every symbol
# that a library's archive under BUILD leaves undefined and that an engine
# archive defines must be defined by the library itself or by one of the
# libraries it stands on, directly or through others, in the layer file
# (Tools/layers.txt). The libraries that install a library's calls are not
# among them: they fill in its call tables instead. Prints each other
# reference as "LIBRARY: OBJECT (SOURCE:LINE): SYMBOL is defined by DEFINER,
# which LIBRARY does not stand on" and exits 1 when there is one; a cycle in
# the file, an archive without a line and a line without its built library
# fail too. Symbols that no engine archive defines (the C++ library, Debian's
# libraries) are not checked.
# KNOTS (default: Tools/link-knots.txt) lists references still to untangle,
# "library definer symbol" a line: they pass, and a listed reference that no
# longer exists is named so that it leaves the list. With --print instead of
# KNOTS it prints every undeclared reference in the list's form.
# TAVIX_LAYER_FILE replaces the layer file (the check's own test).
set -u
tools=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: check-links.sh BUILD [KNOTS | --print]}
knots=${2:-$tools/link-knots.txt}
layer_file=${TAVIX_LAYER_FILE:-$tools/layers.txt}
nm=${NM:-nm}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -f "$tools/layer-closure.awk" "$layer_file" >"$work/layers"
failed=0
if grep -q '^error ' "$work/layers"; then
    echo "The layer file does not hold:"
    sed -n 's/^error /  /p' "$work/layers"
    failed=1
fi
mapfile -t libs < <(awk '$1 == "library" { print $2 }' "$work/layers")

# Every engine archive under BUILD must have its line, or it would pass unseen.
unplaced=$(find "$build" -name 'libTavix*.a' | sed 's#.*/lib##; s#\.a$##' | sort -u |
    grep -vxF -f <(printf '%s\n' "${libs[@]}"))
if [ -n "$unplaced" ]; then
    echo "Libraries without a line in $layer_file:"
    echo "$unplaced" | sed 's/^/  /'
    failed=1
fi

# library object symbol kind: D for defined (any kind, weak included), U for
# undefined. A library built as objects (no archive) is read from them.
# A library that moved to another folder leaves its old archive or objects
# behind in a build folder: the newest are the library's.
newest() { find "$build" "$@" -printf '%T@ %p\n' | sort -rn | sed -n '1s/^[^ ]* //p'; }
for lib in "${libs[@]}"; do
    archive=$(newest -name "lib$lib.a")
    if [ -n "$archive" ]; then
        inputs=("$archive")
    else
        objects=$(newest -type d -name "$lib.dir" -path '*/CMakeFiles/*')
        mapfile -t inputs < <([ -n "$objects" ] && find "$objects" -name '*.o' | sort)
        if [ ${#inputs[@]} -eq 0 ]; then
            echo "no archive lib$lib.a nor objects of $lib under $build" >>"$work/missing"
            continue
        fi
    fi
    "$nm" -gPA "${inputs[@]}" 2>/dev/null |
        awk -v lib="$lib" '
            NF >= 3 && $3 != "w" && $3 != "v" {
                object = $1
                sub(/:$/, "", object)
                sub(/^.*\[/, "", object)
                sub(/\]$/, "", object)
                sub(/^.*\//, "", object)
                print lib, object, $2, ($3 == "U" ? "U" : "D")
            }'
done >"$work/symbols"
if [ -s "$work/missing" ]; then
    cat "$work/missing"
    failed=1
fi
[ -s "$work/symbols" ] || exit 2

# library object symbol definer, for each symbol a library needs that neither
# it nor its closure defines, but another engine library does.
awk '
    FILENAME == ARGV[1] { if ($1 == "reach") reach[$2, $3] = 1; next }
    # The global operators new and delete count as the C++ library for every
    # library, whichever library replaces them.
    $4 == "D" && $3 ~ /^_Z(nw|na|dl|da)/ { next }
    $4 == "D" { definers[$3] = definers[$3] " " $1; defines[$1, $3] = 1; next }
    { need[$1 " " $2 " " $3] = 1 }
    END {
        for (key in need) {
            split(key, part, " ")
            lib = part[1]; symbol = part[3]
            if (!(symbol in definers) || (lib, symbol) in defines)
                continue
            n = split(definers[symbol], by, " ")
            declared = 0
            for (i = 1; i <= n; ++i)
                if ((lib, by[i]) in reach)
                    declared = 1
            if (!declared)
                print lib, part[2], symbol, by[1]
        }
    }' "$work/layers" "$work/symbols" | sort -u >"$work/found"
if [ "${knots}" = --print ]; then
    awk '{ print $1, $4, $3 }' "$work/found" | sort -u
    exit $failed
fi

# where LIBRARY OBJECT SYMBOL: the source line of the object that refers to
# the symbol (from its debugging information), else the object's name.
where() {
    local object place
    object=$(newest -path "*/CMakeFiles/$1.dir/*" -name "$2")
    place=
    if [ -n "$object" ]; then
        place=$("$nm" -l --undefined-only "$object" 2>/dev/null |
            awk -v symbol="$3" '$2 == symbol && NF >= 3 { print $3; exit }' |
            sed -E 's#^.*/\.\./##; s#^/.*/((Foundation|Platform|Kits|Runtime|ScriptInterface|GameKits|Game|Classes|Tools|Fuzz|Benchmarks)/)#\1#')
    fi
    if [ -n "$place" ]; then
        echo "$2 ($place)"
    else
        echo "$2"
    fi
}

known=$(sed 's/#.*//; /^[[:space:]]*$/d' "$knots" 2>/dev/null | awk '{ print $1, $2, $3 }' | sort -u)
triples=$(awk '{ print $1, $4, $3 }' "$work/found" | sort -u)
new=$(comm -23 <(echo "$triples" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
gone=$(comm -13 <(echo "$triples" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
if [ -n "$new" ]; then
    echo "References to libraries that the referring library does not stand on:"
    echo "$new" | while read -r lib definer symbol; do
        object=$(awk -v l="$lib" -v s="$symbol" '$1 == l && $3 == s { print $2; exit }' "$work/found")
        echo "  $lib: $(where "$lib" "$object" "$symbol"): $(echo "$symbol" | c++filt)" \
            "is defined by $definer, which $lib does not stand on"
    done
    failed=1
fi
if [ -n "$gone" ]; then
    echo "Untangled references still listed in $knots (remove them):"
    echo "$gone" | while read -r lib definer symbol; do
        echo "  $lib -> $definer: $(echo "$symbol" | c++filt)"
    done
fi
count=$(echo "$known" | sed '/^$/d' | wc -l)
echo "$count known undeclared references to untangle ($knots)"
exit $failed
