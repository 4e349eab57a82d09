# Reads the layer file (Tools/layers.txt) and prints, one a line:
#   library LIB                 for each library, in the file's order
#   folder LIB FOLDER           for each of its folders
#   reach LIB OTHER             for each library that LIB stands on, directly
#                               or through others (its closure)
#   error TEXT                  for a malformed line, a library named twice or
#                               a name without a line, and for each cycle
# The link check (check-links.sh) and the include check (check-layers.sh)
# both read their libraries from here.
function trim(text) {
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    return text
}

# visit(LIB): the closure of LIB into reach[LIB, *]; a library met again on
# the path being walked closes a cycle.
function visit(lib,    n, i, dep, deps, other, path) {
    if (lib in done)
        return
    if (lib in walking) {
        path = lib
        for (i = depth; i >= 1 && stack[i] != lib; --i)
            path = stack[i] " -> " path
        cycle[lib " -> " path] = 1
        return
    }
    walking[lib] = 1
    stack[++depth] = lib
    n = split(on[lib], deps, " ")
    for (i = 1; i <= n; ++i) {
        dep = deps[i]
        if (!(dep in known))
            continue
        visit(dep)
        reach[lib, dep] = 1
        for (other in known)
            if ((dep, other) in reach)
                reach[lib, other] = 1
    }
    --depth
    delete walking[lib]
    done[lib] = 1
}

/^[ \t]*(#|$)/ { next }
{
    fields = split($0, field, "|")
    lib = trim(field[1])
    if (fields != 4 || lib == "" || lib ~ /[ \t]/ || trim(field[2]) == "") {
        print "error " FILENAME ":" FNR ": not \"library | folders | stands on | installed by\""
        next
    }
    if (lib in known) {
        print "error " FILENAME ":" FNR ": " lib " is named twice"
        next
    }
    known[lib] = 1
    order[++count] = lib
    folders[lib] = trim(field[2])
    on[lib] = trim(field[3])
    installers[lib] = trim(field[4])
    line[lib] = FNR
}
END {
    for (i = 1; i <= count; ++i) {
        lib = order[i]
        n = split(on[lib] " " installers[lib], names, " ")
        for (j = 1; j <= n; ++j)
            if (!(names[j] in known))
                print "error " FILENAME ":" line[lib] ": " lib " names " names[j] ", which has no line"
    }
    for (i = 1; i <= count; ++i)
        visit(order[i])
    for (path in cycle)
        print "error a cycle of libraries that stand on each other: " path
    for (i = 1; i <= count; ++i) {
        lib = order[i]
        print "library " lib
        n = split(folders[lib], names, " ")
        for (j = 1; j <= n; ++j)
            print "folder " lib " " names[j]
        for (j = 1; j <= count; ++j)
            if ((lib, order[j]) in reach && order[j] != lib)
                print "reach " lib " " order[j]
    }
}
