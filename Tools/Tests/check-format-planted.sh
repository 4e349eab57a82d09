#!/usr/bin/env bash
# The format check on a small tree with the repository's style: formatted, it
# passes; with one file misformatted, it fails and names that file only.
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=$repo/Tools/check-format.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

cp "$repo/.clang-format" "$tree/"
mkdir -p "$tree/Foundation/Math" "$tree/Game/Board/Tests" "$tree/Runtime/ObjectModel"
printf 'int Twice(int x)\n{\n    return 2 * x;\n}\n' >"$tree/Foundation/Math/Twice.cpp"
printf 'int Half(int x)\n{\n    return x / 2;\n}\n' >"$tree/Game/Board/Tests/Half.cpp"
# The X-macro tables keep their aligned columns.
printf 'ROW(  1,   One)\n' >"$tree/Runtime/ObjectModel/Rows.def"
if ! report=$("$check" "$tree"); then
    echo "the formatted tree was reported:"
    echo "$report"
    failed=1
fi

printf 'int Half(int x) { return x/2; }\n' >"$tree/Game/Board/Tests/Half.cpp"
if report=$("$check" "$tree"); then
    echo "the misformatted file was not reported"
    failed=1
fi
if ! grep -qxF "  Game/Board/Tests/Half.cpp" <<<"$report"; then
    echo "the misformatted file is not named:"
    echo "$report"
    failed=1
fi
if grep -qF "Twice.cpp" <<<"$report"; then
    echo "a formatted file was named"
    failed=1
fi
exit $failed
