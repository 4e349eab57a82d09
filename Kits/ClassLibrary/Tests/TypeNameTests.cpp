// Classes found by assembly-qualified name, and replacements by pattern.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemRegex.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using System::String;
using System::Text::RegularExpressions::Regex;

// Compares the class found with the expected class pointer, where null in a row means that GetType
// returns null and does not throw for an unknown name.
TEST(TypeNames, AClassIsFoundByItsAssemblyQualifiedName)
{
    // Obtains the class of a concrete List first, so the bare generic name in the table has to
    // give null even though an instance of it exists.
    System::Collections::Generic::List<int32_t>::GetScriptingClassStatic();
    ScriptingClass* text = String::GetScriptingClassStatic();
    struct Row
    {
        const char* name;
        ScriptingClass* found;
    };
    const Row rows[] = {
        {"System.String", text},
        {"System.String, mscorlib", text},
        {" System.String ,  mscorlib.dll , Version=9.9.9.9, Culture=neutral", text},
        {"System.Type, mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         System::Type::GetScriptingClassStatic()},
        {"System.String, NoSuchImage", nullptr},
        {"System.Nothing", nullptr},
        {"String", nullptr},
        {"System.Collections.Generic.List`1", nullptr},  // a generic definition
        {"", nullptr},
        {", mscorlib", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        System::Type* type = System::Type::GetType(String::New(row.name));
        EXPECT_EQ(type != nullptr ? type->GetScriptingClassOfType() : nullptr, row.found);
    }
    // A null name is the one input here that throws; an empty one just finds nothing.
    EXPECT_EQ(ClassLibraryTests::ThrownClass([] { System::Type::GetType(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}

TEST(TypeNames, ReplaceRemovesEveryMatch)
{
    struct Row
    {
        const char* input;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    // An empty replacement deletes the match. $1 and $2 stand for the captured groups, so
    // key=value matches whole and comes back with its sides swapped. Input without a match, or
    // empty input, is returned with its text unchanged.
    const Row rows[] = {
        {"A, B, Version=1.2.3.4, C", ", Version=[0-9.]+", "", "A, B, C"},
        {"aaa", "a", "b", "bbb"},
        {"key=value", "(\\w+)=(\\w+)", "$2=$1", "value=key"},
        {"none", "x", "y", "none"},
        {"", "x", "y", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(Regex::Replace(String::New(row.input), String::New(row.pattern),
                                 String::New(row.replacement))
                      ->ToUTF8(),
                  row.result);
    }
    // The pattern leaves a group and a character class open, so it is refused as an argument.
    // ThrownClass reports the exact class, so the ArgumentNullException expected for a null input
    // below would not pass for this one.
    EXPECT_EQ(ClassLibraryTests::ThrownClass(
                  [] { Regex::Replace(String::New("a"), String::New("(["), String::New("")); }),
              System::ArgumentException::GetScriptingClassStatic());
    EXPECT_EQ(ClassLibraryTests::ThrownClass(
                  [] { Regex::Replace(nullptr, String::New("a"), String::New("")); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}
}  // namespace
