/*
 * Runs the path functions over tables of inputs and expected results: joining, splitting,
 * extensions, prefix removal, canonical form and folder tests. The functions work on the text
 * alone, so none of the paths has to exist. The tables record the edge cases that callers may
 * depend on, such as empty strings, doubled slashes, trailing slashes and leading ".." parts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Utilities/PathNameUtility.h"

namespace
{
// Tests of functions with one argument reuse this type and leave b null.
struct TwoArgCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNamePutsExactlyOneSeparator)
{
    // Only the joint is tidied: "a//" and "/b" give "a//b" because the second slash already
    // belonged to the left side. An empty side adds no separator.
    const TwoArgCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},     {"", "b", "b"},  {"a", "", "a"},
        {"a/", "b", "a/b"},  {"a", "/b", "a/b"},    {"/", "/", "/"}, {"a//", "/b", "a//b"},
        {"", "", ""},        {"/x", "y/", "/x/y/"},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, Extensions)
{
    EXPECT_EQ(AppendPathNameExtension("file", "txt"), "file.txt");
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");

    // The dot is looked for in the last component only, so "dir.d/file" has no extension. A
    // trailing dot is removed although the extension after it is empty, and ".hidden" counts as
    // all extension.
    const struct
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"dir.d/file", "", "dir.d/file"}, {"file.tar.gz", "gz", "file.tar"},
        {"dir/file.", "", "dir/file"},    {".hidden", "hidden", ""},
        {"a.b/c.d", "d", "a.b/c"},        {"noext", "", "noext"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetPathNameExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(DeletePathNameExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(PathNameUtility, LastComponentSplits)
{
    // The cut is at the last slash, which belongs to neither half. Parent and last part therefore
    // cannot tell "/a" from "a", and "a/" has an empty last part.
    const struct
    {
        const char* path;
        const char* parent;
        const char* last;
    } cases[] = {
        {"a/b/c", "a/b", "c"}, {"/a", "", "a"}, {"a", "", "a"}, {"a/", "a", ""}, {"", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(GetLastPathNameComponent(c.path), c.last) << c.path;
    }
}

TEST(PathNameUtility, SplitPathComponentsDropsEmptyPieces)
{
    const char* text = "//a//b/";
    PathComponents pieces = SplitPathComponents(text, std::strlen(text), '/');
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "a");
    EXPECT_EQ(pieces[1], "b");

    // Only the given length is read, and any separator works.
    pieces = SplitPathComponents("x;y;zzz", 4, ';');
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1], "y");
    EXPECT_TRUE(SplitPathComponents("///", 3, '/').empty());
}

TEST(PathNameUtility, StripLeadingSlash)
{
    // A slash is removed only when it is single and something follows it; "//x" and "/" stay as
    // they are.
    const TwoArgCase cases[] = {
        {"/x", nullptr, "x"}, {"//x", nullptr, "//x"}, {"/", nullptr, "/"},
        {"x", nullptr, "x"},  {"", nullptr, ""},       {"/a/b", nullptr, "a/b"},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(StripLeadingSlash(c.a), c.expected) << c.a;
}

TEST(PathNameUtility, ConvertBackslashesInPlace)
{
    // An array, because the function writes into the text and a string literal must not be
    // modified. Each backslash becomes one slash, so doubled ones stay doubled.
    char text[] = "a\\b\\\\c/d";
    ConvertBackslashesToSlashes(text);
    EXPECT_STREQ(text, "a/b//c/d");
}

TEST(PathNameUtility, StripPathPrefixes)
{
    // Device prefix, drive letter, and server with share all go, leaving the path from its root:
    // "//?/UNC/server/share/dir" loses everything before "/dir". Without a share, "//server" loses
    // just its slashes. Backslashes count as slashes throughout.
    const TwoArgCase cases[] = {
        {"//?/C:/dir/file", nullptr, "/dir/file"},
        {"//?/UNC/server/share/dir", nullptr, "/dir"},
        {"//server/share/dir", nullptr, "/dir"},
        {"C:/dir", nullptr, "/dir"},
        {"C:\\dir\\file", nullptr, "/dir/file"},
        {"\\\\server\\share\\x", nullptr, "/x"},
        {"//./C:/dir", nullptr, "/dir"},
        {"//server", nullptr, "server"},
        {"/plain/path", nullptr, "/plain/path"},
        {"relative", nullptr, "relative"},
        {"//?/", nullptr, ""},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(StripPathPrefixes(c.a), c.expected) << c.a;
}

TEST(PathNameUtility, CanonicalizePath)
{
    // A ".." removes the named part before it and is kept if there is none. In "a/../../b/.." the
    // first cancels a, the second stays and the last cancels b, leaving "..". With makeRelative,
    // leading ".." parts and the root slash are dropped too. A trailing slash survives only if a
    // name remains.
    const struct
    {
        const char* path;
        bool makeRelative;
        const char* expected;
    } cases[] = {
        {"/a/./b/../c", false, "/a/c"},
        {"../x", true, "x"},
        {"../x", false, "../x"},
        {"a/b/", false, "a/b/"},
        {"/", false, ""},
        {"", false, ""},
        {"a/../..", false, ".."},
        // A ".." never cancels another "..": climbing twice stays twice.
        {"../..", false, "../.."},
        {"../../x", false, "../../x"},
        {"a/../../b/..", false, ".."},
        {"../..", true, ""},
        {"a/../../x", true, "x"},
        {"/a/b", true, "a/b"},
        {"a//b///c", false, "a/b/c"},
        {"./.", false, ""},
        {"C:\\data\\..\\x\\", false, "/x/"},
        {"a/b/../../..", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalizePath(c.path, c.makeRelative), c.expected)
            << c.path << " makeRelative=" << c.makeRelative;
}

TEST(PathNameUtility, NormalizePathNameShowsWhereAPathLeads)
{
    // Climbing above the start remains visible: in "a\..\..\x" one ".." cancels a and the other is
    // kept.
    const TwoArgCase cases[] = {
        {"dir\\sub//file", nullptr, "dir/sub/file"},
        {"a\\..\\..\\x", nullptr, "../x"},
        {"\\abs\\x", nullptr, "/abs/x"},
        {"D:\\x", nullptr, "/x"},
        {"./a/./b", nullptr, "a/b"},
        {".", nullptr, ""},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(NormalizePathName(c.a), c.expected) << c.a;
}

TEST(PathNameUtility, SkipPathPrefix)
{
    // An anchored prefix must start the text, otherwise the text comes back unchanged; without
    // anchoring it may stand further in. Slashes directly after the prefix are skipped, while
    // later doubled ones stay.
    const struct
    {
        const char* text;
        const char* prefix;
        bool anchored;
        const char* rest;
    } cases[] = {
        {"archive:/a/b", "archive:/", true, "a/b"},
        {"archive://a/b", "archive:/", true, "a/b"},
        {"archive:/a//b", "archive:/", true, "a//b"},
        {"x/archive:/a", "archive:/", true, "x/archive:/a"},
        {"x/mem:/a", "mem:", false, "a"},
        {"mem:", "mem:", false, ""},
        {"plain", "mem:", false, "plain"},
        {"//plain", "mem:", false, "plain"},
    };
    for (const auto& c : cases)
    {
        const char* rest = SkipPathPrefix(c.text, c.prefix, std::strlen(c.prefix), c.anchored);
        EXPECT_STREQ(rest, c.rest) << c.text;
        // The result points into the text itself.
        EXPECT_GE(rest, c.text);
        // Equality is allowed: for "mem:" nothing is left and the result points at the terminating
        // zero.
        EXPECT_LE(rest, c.text + std::strlen(c.text));
    }
}

TEST(PathNameUtility, IsPathUnderFolder)
{
    // A match must end at a component border: "Assets/ResourcesX" begins with the folder's text,
    // but an X follows where a slash or the end is needed. The folder counts as under itself, and
    // an empty folder contains any path.
    const struct
    {
        const char* path;
        const char* folder;
        bool under;
    } cases[] = {
        {"Assets/Resources/x", "assets/resources", true},
        {"Assets/ResourcesX", "Assets/Resources", false},
        {"Assets/Resources", "Assets/Resources", true},
        {"anything", "", true},
        {"Assets/Resourcesx", "Assets/Resources/", false},
        {"Assets/Resources/x", "Assets/Resources/", true},
        {"Assets", "Assets/Resources", false},
        // Only A-Z fold; other bytes must match exactly.
        {"\xC3\x84/x", "\xC3\xA4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathUnderFolder(c.path, c.folder), c.under) << c.path << " in " << c.folder;
}
}  // namespace
