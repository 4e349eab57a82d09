#!/usr/bin/env bash
# Checks that the C and C++ sources under ROOT (default: this script's
# repository) are formatted with its .clang-format style. Prints clang-format's
# report for each file that differs and exits 1 when there is one. The X-macro
# tables (*.def) keep their aligned columns and are not checked.
# CLANG_FORMAT chooses the formatter (default: clang-format).
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
format=${CLANG_FORMAT:-clang-format}
cd "$root" || exit 2
command -v "$format" >/dev/null || {
    echo "$format not found (Tools/packages.txt installs it)" >&2
    exit 2
}

dirs=()
for dir in Platform Foundation Kits Runtime ScriptInterface GameKits Game Classes Tools Benchmarks Fuzz; do
    [ -d "$dir" ] && dirs+=("$dir")
done
[ ${#dirs[@]} -eq 0 ] && exit 0
list=$(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \
    -o -name '*.c' -o -name '*.inl' \) -print | sort)
[ -z "$list" ] && exit 0
report=$(echo "$list" | xargs -d '\n' -n 64 -P "$(nproc)" "$format" --dry-run --Werror 2>&1)
if [ -n "$report" ]; then
    echo "$report"
    echo "Files that differ from .clang-format (clang-format -i FILE formats one):"
    echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u
    exit 1
fi
exit 0
