/*
 * Joins two path parts and gives the result forward slashes throughout. Combine decides how the
 * parts meet and passes the joined text to Normalize, which can also be called alone and does the
 * optional trimming.
 */
#include "Game/Board/Shared/PathUtil.h"

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
const char* const kPathSeparator = "/";
const char* const kPathSeparatorToReplace = "\\";

using System::String;

System::String* PathUtil::Combine(String* first, String* second)
{
    if (first == nullptr)
        System::ThrowArgumentNullException("path1");
    if (second == nullptr)
        System::ThrowArgumentNullException("path2");
    String* joined;
    const int32_t length = first->get_Length();
    // The empty second part must be ruled out first, since the next test reads its first
    // character. For example, "a" and "b" give "a/b", while "a" and "/b" give "/b".
    if (second->get_Length() == 0)
        joined = first;
    else if (length == 0 || second->GetChars()[0] == u'/' || second->GetChars()[0] == u'\\')
        joined = second;
    else
    {
        const char16_t last = first->GetChars()[length - 1];
        joined = last == u'/' || last == u'\\'
                     ? String::Concat(first, second)
                     : String::Concat(String::Concat(first, String::New(kPathSeparator)), second);
    }
    return Normalize(joined, false, false);
}

System::String* PathUtil::Normalize(String* path, bool trimEnd, bool trimStart)
{
    if (path == nullptr)
        return nullptr;
    // Works on a copy, so the caller's string is left unchanged.
    std::u16string text(path->GetChars(), static_cast<size_t>(path->get_Length()));
    const char16_t separator = static_cast<char16_t>(kPathSeparator[0]);
    for (char16_t& c : text)
        if (c == static_cast<char16_t>(kPathSeparatorToReplace[0]))
            c = separator;
    // Removes one separator at most, so "a//" becomes "a/".
    if (trimEnd && !text.empty() && text.back() == separator)
        text.pop_back();
    // Tests for empty again, because the trim above may have taken the only character, as with
    // "/".
    if (trimStart && !text.empty() && text.front() == separator)
        text.erase(0, 1);
    return String::New(text.data(), static_cast<int32_t>(text.size()));
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PathUtil, "Game.Board", "Game.Puzzle", "PathUtil",
                                 PATH_UTIL_MEMBERS);
