/*
 * Registers function addresses under internal call names and checks which lookups find them; the
 * addresses are only compared, and the functions are never called.
 */
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
// The three bodies return different values, so a linker that folds identical functions cannot give
// them one address and blur the comparisons.
int First()
{
    return 1;
}
int Second()
{
    return 2;
}
int Other()
{
    return 3;
}
}  // namespace

TEST(ScriptRuntimeInternalCalls, ResolveByExactKeyThenByTheTextBeforeTheParenthesis)
{
    const void* first = reinterpret_cast<const void*>(&First);
    const void* second = reinterpret_cast<const void*>(&Second);
    const void* other = reinterpret_cast<const void*>(&Other);
    ScriptRuntimeAddInternalCall("TavixEngine.Mesh::set_vertices", first);
    ScriptRuntimeAddInternalCall("TavixEngine.Mesh::get_vertices()", other);
    struct Row
    {
        const char* key;
        const void* expected;
    };
    // The cut at the parenthesis applies to the name looked up, not to the registered key:
    // get_vertices does not find get_vertices(), and a space before the parenthesis stays in the
    // name.
    const Row rows[] = {
        {"TavixEngine.Mesh::set_vertices", first},
        {"TavixEngine.Mesh::set_vertices(TavixEngine.Vector3[])", first},
        {"TavixEngine.Mesh::get_vertices()", other},  // the exact key first
        {"TavixEngine.Mesh::get_vertices", nullptr},
        {"TavixEngine.Mesh::Set_vertices(TavixEngine.Vector3[])", nullptr},  // case counts
        {"TavixEngine.Mesh::set_vertices (x)", nullptr},
        {"(TavixEngine.Mesh::set_vertices)", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScriptRuntimeResolveInternalCall(row.key), row.expected) << row.key;

    // A second registration of a name replaces the first.
    ScriptRuntimeAddInternalCall("TavixEngine.Mesh::set_vertices", second);
    EXPECT_EQ(
        ScriptRuntimeResolveInternalCall("TavixEngine.Mesh::set_vertices(TavixEngine.Vector3[])"),
        second);
}
