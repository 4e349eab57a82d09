/*
 * Exercises a list that holds each element once and keeps a map from element to index beside it,
 * so lookups need no search. Strings serve as elements, which makes equal text the same element
 * even in another object. Most tests change the list and then read it back through one helper that
 * also checks the map against the list. Removal fills the gap with the last element, so order is
 * not kept, and removing many has to test the moved element too. A last group uses elements whose
 * hash changes after they were added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "ScriptInterface/UI/UniqueIndexedList.h"

namespace UniqueIndexedListTests
{
using ClassLibraryTests::ThrownClass;
using System::String;
using TavixEngine::UI::UniqueIndexedList;
using List = UniqueIndexedList<String*>;

// The list's elements as text, each checked against the index it maps to.
std::string Contents(List* list)
{
    std::string text;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        String* item = list->get_Item(i);
        // The map must lead each element back to the place it was read from.
        EXPECT_EQ(list->IndexOf(item), i) << item->ToUTF8();
        text += item->ToUTF8();
    }
    // The loop proves that every listed element is mapped; equal counts then prove that no entry
    // is left over for an element that has gone.
    EXPECT_EQ(list->m_Indices->get_Count(), list->get_Count());
    return text;
}

class UniqueIndexedListTest : public ::testing::Test
{
protected:
    // Builds a new list of a, b and c and drops the old one, so tests can call it again in mid-run
    // to start afresh.
    void SetUp() override
    {
        list = New<List>();
        for (String* item : {a, b, c})
            list->Add(item);
    }

    String* a = String::New("a");
    String* b = String::New("b");
    String* c = String::New("c");
    String* d = String::New("d");
    List* list = nullptr;
};

TEST_F(UniqueIndexedListTest, AddingAPresentElementChangesNothing)
{
    list->Add(b);
    list->Add(String::New("a"));  // equal text is the same element
    EXPECT_EQ(Contents(list), "abc");
}

// Removing a from "abc" moves c to index 0 and gives "cb"; removing b gives "ac". Removing c,
// itself the last, needs no move and must not map it again.
TEST_F(UniqueIndexedListTest, RemovalMovesTheLastElementIntoTheFreedPlace)
{
    struct Case
    {
        const char* removed;
        const char* left;
    };
    const Case cases[] = {{"a", "cb"}, {"b", "ac"}, {"c", "ab"}};
    for (const Case& k : cases)
    {
        SetUp();
        // A new string with equal text is passed, so the element must be found by value and not by
        // address.
        EXPECT_TRUE(list->Remove(String::New(k.removed)));
        EXPECT_EQ(Contents(list), k.left) << "removing " << k.removed;
        EXPECT_FALSE(list->Contains(String::New(k.removed)));
    }
}

TEST_F(UniqueIndexedListTest, AnAbsentElementIsNeitherFoundNorRemoved)
{
    EXPECT_FALSE(list->Remove(d));
    EXPECT_EQ(list->IndexOf(d), -1);
    EXPECT_FALSE(list->Contains(d));
    EXPECT_EQ(Contents(list), "abc");
}

// Replacing b at index 1 must take b out of the map as well as enter d, or b would still be found
// at a place that is no longer its own.
TEST_F(UniqueIndexedListTest, SettingAnIndexUnmapsTheOldElement)
{
    list->set_Item(1, d);
    EXPECT_EQ(Contents(list), "adc");
    EXPECT_FALSE(list->Contains(b));
    EXPECT_EQ(list->IndexOf(d), 1);
    // The element is present, but at the very index being set, so this is not the duplicate that
    // raises.
    list->set_Item(1, d);  // the element already there
    EXPECT_EQ(Contents(list), "adc");
}

// c sits at index 2; setting it at 0 too would give one element two indices, which the map cannot
// hold.
TEST_F(UniqueIndexedListTest, SettingAnElementPresentElsewhereRaisesAndChangesNothing)
{
    EXPECT_EQ(ThrownClass([&] { list->set_Item(0, c); }),
              System::ArgumentException::GetScriptingClassStatic());
    EXPECT_EQ(Contents(list), "abc");
    // Index 3 is one past the end. The error must come before d enters the map, or the counts
    // compared in Contents would differ.
    EXPECT_EQ(ThrownClass([&] { list->set_Item(3, d); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
    EXPECT_EQ(Contents(list), "abc");
}

bool Always(String*)
{
    return true;
}
bool IsAOrC(String* item)
{
    return item->ToUTF8() == "a" || item->ToUTF8() == "c";
}

TEST_F(UniqueIndexedListTest, RemoveAllTestsTheMovedElementAtTheSameIndex)
{
    // Removing a moves c to index 0, which must be tested again.
    list->RemoveAll(System::Predicate<String*>::Bind<&IsAOrC>());
    EXPECT_EQ(Contents(list), "b");
    // The first call took a out, then c from the same index, and left b. The next predicate
    // accepts all, so index 0 is tested until nothing is left.
    SetUp();
    list->RemoveAll(System::Predicate<String*>::Bind<&Always>());
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(list->m_Indices->get_Count(), 0);
}

// Shared by the class and its registration at the end of the file, so the field is described in
// one place.
#define DRIFTING_MEMBERS(X) X(Field, int32_t, hash, kScriptingFieldPublic)

// An element whose hash can change while it is in a list, as a destroyed
// engine object's does.
class Drifting : public System::Object
{
    TAVIX_MANAGED_CLASS(Drifting, System::Object)

    int32_t GetHashCode() override { return hash; }

    TAVIX_MANAGED_MEMBERS(DRIFTING_MEMBERS)
};

// Tells a changed element from the others, whose hashes are 1, 2 and 3.
bool HasDrifted(Drifting* item)
{
    return item->hash < 0;
}

// The map filed the element under its old hash, so a lookup with the new one misses the entry.
// Removal must drop that entry all the same, or the map would keep three entries for two elements.
TEST(UniqueIndexedListDrift, ElementsWhoseHashChangedAreStillRemoved)
{
    using Items = UniqueIndexedList<Drifting*>;
    // First, middle and last place: the first two have another element moved into the gap, the
    // last has none.
    for (int32_t drifted : {0, 1, 2})
    {
        SCOPED_TRACE(drifted);
        auto* list = New<Items>();
        Drifting* items[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            items[i] = New<Drifting>();
            items[i]->hash = i + 1;
            list->Add(items[i]);
        }
        // Changed only after Add, so the map entry was made under the old hash.
        items[drifted]->hash = -7;
        list->RemoveAll(System::Predicate<Drifting*>::Bind<&HasDrifted>());
        ASSERT_EQ(list->get_Count(), 2);
        EXPECT_EQ(list->m_Indices->get_Count(), 2);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(list->IndexOf(list->get_Item(i)), i);
        EXPECT_FALSE(list->Contains(items[drifted]));
    }
}

// The operands are swapped, so the larger text comes first.
int32_t Descending(String* x, String* y)
{
    return y->ToUTF8().compare(x->ToUTF8());
}

// Sorting moves the elements without adding or removing any, so each index in the map has to be
// written anew.
TEST_F(UniqueIndexedListTest, SortRemapsEveryIndex)
{
    list->Add(d);
    list->Sort(System::Comparison<String*>::Bind<&Descending>());
    EXPECT_EQ(Contents(list), "dcba");
}

TEST_F(UniqueIndexedListTest, ClearCopyInsertAndEnumeration)
{
    // Five slots with the copy starting at 1: slots 1 to 3 are filled and slot 0 stays null.
    auto* array = System::ArrayOf<String*>::New(5);
    list->CopyTo(array, 1);
    EXPECT_EQ(array->Data()[0], nullptr);
    EXPECT_EQ(array->Data()[1], a);
    EXPECT_EQ(array->Data()[3], c);
    // Three elements from slot 3 would need slots 3 to 5, but the array ends at 4.
    EXPECT_EQ(ThrownClass([&] { list->CopyTo(array, 3); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
    EXPECT_FALSE(list->get_IsReadOnly());

    // Insert and enumeration are called through the interface, where they exist but only raise;
    // neither may alter the list.
    System::Collections::Generic::IList<String*>* asList = list;
    EXPECT_EQ(ThrownClass([&] { asList->Insert(0, d); }),
              System::NotSupportedException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { asList->GetEnumerator(); }),
              System::NotImplementedException::GetScriptingClassStatic());
    EXPECT_EQ(Contents(list), "abc");

    // Clearing has to empty the map too; otherwise a would still be found, and adding it again
    // would change nothing.
    list->Clear();
    EXPECT_EQ(Contents(list), "");
    EXPECT_FALSE(list->Contains(a));
    list->Add(a);
    EXPECT_EQ(Contents(list), "a");
}

TEST(UniqueIndexedList, IsAListOfItsElementClass)
{
    ScriptingClass* klass = UniqueIndexedList<String*>::GetScriptingClassStatic();
    auto* list = New<UniqueIndexedList<String*>>();
    EXPECT_NE(ScriptRuntimeCastTo(
                  list, System::Collections::Generic::IList<String*>::GetScriptingClassStatic()),
              nullptr);
    // The suffix gives the number of type parameters, as in the runtime's names for generic
    // classes.
    EXPECT_STREQ(klass->name, "UniqueIndexedList`1");
}
}  // namespace UniqueIndexedListTests

TAVIX_MANAGED_CLASS_REGISTRATION(UniqueIndexedListTests::Drifting, "RuntimeTests",
                                 "UniqueIndexedListTests", "Drifting", DRIFTING_MEMBERS);
