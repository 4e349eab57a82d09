/*
 * Checks the untyped list and table through the interfaces they implement: access by index on one,
 * lookup by key on the other. Items and values may be null, while an index outside the list or a
 * null key raises a managed exception, whose class ThrownClass hands back for comparison.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/ObjectCollections.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace ObjectCollectionsTests
{
using ClassLibraryTests::ThrownClass;
using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;
using System::Collections::IDictionary;
using System::Collections::IList;

// Through its interface, as the engine and other managed code reach it.
TEST(ArrayList, AddsReadsAndReplacesByIndexAndRefusesIndicesOutside)
{
    IList* list = As<IList>(New<ArrayList>());
    String* a = String::New("a");
    String* b = String::New("b");
    EXPECT_EQ(list->Add(a), 0);
    EXPECT_EQ(list->Add(nullptr), 1);  // null is an item like any other
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->get_Item(0), a);
    list->set_Item(1, b);
    EXPECT_EQ(list->get_Item(1), b);
    // With two items the valid indices are 0 and 1, so 2, equal to the count, is the nearest one
    // refused above.
    for (int32_t index : {-1, 2})
        EXPECT_EQ(ThrownClass([&] { list->get_Item(index); }),
                  System::ArgumentOutOfRangeException::GetScriptingClassStatic())
            << index;
}

TEST(Hashtable, KeysCompareByValueAMissingKeyReadsAsNullAndANullKeyIsRefused)
{
    IDictionary* table = As<IDictionary>(New<Hashtable>());
    String* one = String::New("one");
    table->set_Item(String::New("key"), one);
    // Another string of the same text finds the entry; setting it again replaces.
    EXPECT_TRUE(table->Contains(String::New("key")));
    EXPECT_EQ(table->get_Item(String::New("key")), one);
    table->set_Item(String::New("key"), nullptr);
    // Still 1, because the null replaced the value under the same key instead of adding or
    // removing an entry.
    EXPECT_EQ(table->get_Count(), 1);
    EXPECT_EQ(table->get_Item(String::New("key")), nullptr);
    // An absent key reads just like the null stored above, so the result of get_Item alone does
    // not tell the two apart.
    EXPECT_EQ(table->get_Item(String::New("other")), nullptr);
    EXPECT_FALSE(table->Contains(String::New("other")));
    ScriptingClass* argumentNull = System::ArgumentNullException::GetScriptingClassStatic();
    EXPECT_EQ(ThrownClass([&] { table->get_Item(nullptr); }), argumentNull);
    EXPECT_EQ(ThrownClass([&] { table->set_Item(nullptr, one); }), argumentNull);
    EXPECT_EQ(ThrownClass([&] { table->Contains(nullptr); }), argumentNull);
}
}  // namespace ObjectCollectionsTests
