// The content assets' lookups: the achievement table by id and by a clone's
// object, level ranges with their fallback, the charge catalogue by either
// name, keyed texts handed out as copies, and the kind-1 copy of a definition.

#include <gtest/gtest.h>

#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Content/ContentAssets.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Kits/ClassLibrary/SystemException.h"

namespace DataTests
{
using namespace Game::Data;

namespace
{
using ContentAssetsTest = LevelScene;

// Builds a managed list in the order given; the tests rely on that order and on the count.
TextList* Names(std::initializer_list<const char*> names)
{
    auto* list = New<TextList>();
    for (const char* name : names)
        list->Add(Str(name));
    return list;
}

// Sets just the id and the names; a test that needs a count mode or a target assigns it
// afterwards. The names may be null, which is itself a case under test.
AchievementDefinition* Definition(const char* id, TextList* names)
{
    auto* definition = New<AchievementDefinition>();
    definition->achievementId = Str(id);
    definition->objectNames = names;
    return definition;
}

TEST_F(ContentAssetsTest, TheAchievementTableFindsByIdAndByAnObjectWithoutItsCloneSuffix)
{
    auto* table = NewAsset<AchievementTable>();
    // Both lookups must cope with a table whose definitions have not been assigned yet.
    EXPECT_EQ(table->FindById(Str("a")), nullptr);
    EXPECT_EQ(table->FindByObject(Managed(NewGameObject("Gem"))), nullptr);
    table->achievementDefinitions = System::ArrayOf<AchievementDefinition*>::New(3);
    table->achievementDefinitions->Data()[0] = Definition("a", nullptr);
    table->achievementDefinitions->Data()[1] = Definition("b", Names({"Coin", "Gem"}));
    // This row repeats the id "a" of row 0 and the name "Gem" of row 1, so a search that ran on to
    // the last match would return it and fail the checks below.
    table->achievementDefinitions->Data()[2] = Definition("a", Names({"Gem"}));
    EXPECT_EQ(table->FindById(Str("a")), table->achievementDefinitions->Data()[0]);
    EXPECT_EQ(table->FindById(nullptr), nullptr);
    // A null names list does not match; every suffix goes from the clone's name.
    for (const char* name : {"Gem", "Gem(Clone)", "Gem(Clone)(Clone)"})
        EXPECT_EQ(table->FindByObject(Managed(NewGameObject(name))),
                  table->achievementDefinitions->Data()[1])
            << name;
    // A name that is in no list finds nothing, and neither does a null object; there is no
    // fallback to the first definition.
    EXPECT_EQ(table->FindByObject(Managed(NewGameObject("Ruby"))), nullptr);
    EXPECT_EQ(table->FindByObject(nullptr), nullptr);
}

TEST_F(ContentAssetsTest, AKindOneCopyTargetsItsNamesAndOtherKindsKeepTheirTarget)
{
    // Kind 1 replaces the target of 9 with the number of names, here 4; kinds 0 and 2 carry the 9
    // over.
    for (auto [kind, expected] : {std::pair{1, 4}, {0, 9}, {2, 9}})
    {
        AchievementDefinition* source = Definition("a", Names({"A", "B", "C", "D"}));
        source->countMode = kind;
        source->targetCount = 9;
        AchievementDefinition* copy = source->Copy();
        EXPECT_EQ(copy->targetCount, expected) << kind;
        // The copy owns a separate list with the same number of names, so changing one list leaves
        // the other alone.
        EXPECT_NE(copy->objectNames, source->objectNames);
        EXPECT_EQ(copy->objectNames->get_Count(), 4);
        // The counted names start as an empty list rather than null. The assertion ends the test
        // here if they are null, before the next line reads through the pointer.
        ASSERT_NE(copy->countedNames, nullptr);
        EXPECT_EQ(copy->countedNames->get_Count(), 0);
    }
}

// Covers the bounds of each range, the levels outside all ranges, and the two ways a table can
// have no first range to fall back on.
TEST_F(ContentAssetsTest, ALevelTakesTheFirstRangeHoldingItElseTheFirstRange)
{
    auto* table = NewAsset<LevelRangeTable>();
    auto* first = NewAsset<NamedValueTable>();
    auto* second = NewAsset<NamedValueTable>();
    table->Ranges = System::ArrayOf<LevelRange*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        LevelRange* range = table->Ranges->Data()[i] = New<LevelRange>();
        // The ranges become 1 to 10 for i = 0 and 11 to 20 for i = 1, adjacent and without
        // overlap.
        range->Min = 1 + 10 * i;
        range->Max = 10 + 10 * i;
        range->Value = i == 0 ? first : second;
    }
    // Levels 10 and 11 show that both bounds are inclusive. Levels 0 and 21 lie outside both
    // ranges and take the first range's value. Just the first pair spells out its type, because
    // the element type of the braced list is deduced from it.
    for (auto [level, value] : {std::pair<int32_t, TavixEngine::Object*>{0, first},
                                {1, first},
                                {10, first},
                                {11, second},
                                {15, second},
                                {20, second},
                                {21, first}})
        EXPECT_EQ(table->GetForLevel(level), value) << level;
    // The fallback needs a first range: an empty array raises an index error instead of giving
    // null, and a null array raises a null reference.
    table->Ranges = System::ArrayOf<LevelRange*>::New(0);
    BoardTests::ExpectManagedException([&] { table->GetForLevel(3); },
                                       System::IndexOutOfRangeException::GetScriptingClassStatic());
    table->Ranges = nullptr;
    BoardTests::ExpectManagedException([&] { table->GetForLevel(3); },
                                       System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(ContentAssetsTest, TheChargeCatalogFindsTheFirstPrefabByNameOrAlternativeName)
{
    auto* catalog = NewAsset<ChargeElementCatalog>();
    EXPECT_EQ(catalog->FindByName(Str("a")), nullptr);
    ChargeElement* prefabs[] = {AddNew<ChargeElement>("One"), AddNew<ChargeElement>("Two"),
                                AddNew<ChargeElement>("Three")};
    // Each row is a name and an alternative name. "bolt" is the name of rows 0 and 2 and the
    // alternative of row 1, while "fire" is the name of row 1 and the alternative of row 2. A
    // lookup that read the wrong column or took the last match would therefore return another
    // prefab.
    const char* names[][2] = {{"bolt", "x"}, {"fire", "bolt"}, {"bolt", "fire"}};
    catalog->Entries = System::ArrayOf<ElementPrefabEntry*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ElementPrefabEntry* entry = catalog->Entries->Data()[i] = New<ElementPrefabEntry>();
        entry->Name = Str(names[i][0]);
        entry->AltName = Str(names[i][1]);
        entry->Prefab = prefabs[i];
    }
    EXPECT_EQ(catalog->FindByName(Str("bolt")), prefabs[0]);
    EXPECT_EQ(catalog->FindByName(Str("fire")), prefabs[1]);
    EXPECT_EQ(catalog->FindByAltName(Str("bolt")), prefabs[1]);
    EXPECT_EQ(catalog->FindByAltName(Str("fire")), prefabs[2]);
    EXPECT_EQ(catalog->FindByName(Str("Bolt")), nullptr);  // ordinal
    EXPECT_EQ(catalog->FindByName(nullptr), nullptr);
    // A null entry met on the way is a fault of the content.
    catalog->Entries->Data()[0] = nullptr;
    // "fire" is the name at index 1, so the search has to pass the null at index 0 before it can
    // match.
    BoardTests::ExpectManagedException([&] { catalog->FindByName(Str("fire")); },
                                       System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(ContentAssetsTest, AKeyedTextIsACopyAndAMissingKeyAnEmptyRecord)
{
    auto* table = NewAsset<KeyedTextTable>();
    // Items is not assigned yet, and Find still hands out a record. Callers therefore cannot
    // detect a missing key by testing for null; they see Key 0 and null texts.
    KeyedText* none = table->Find(3);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Key, 0);
    EXPECT_EQ(none->Text, nullptr);
    table->Items = New<System::Collections::Generic::List<KeyedText*>>();
    // Two items share the key 3, so the lookup has to choose between them.
    for (int32_t key : {3, 3})
    {
        auto* item = New<KeyedText>();
        item->Key = key;
        // The count is read before the item is added: it is 0 for the first item and 1 for the
        // second, which gives the texts "first" and "second".
        item->Text = Str(table->Items->get_Count() == 0 ? "first" : "second");
        item->Detail = Str("detail");
        table->Items->Add(item);
    }
    KeyedText* found = table->Find(3);
    // The record found is a different object from the stored item although its fields are equal.
    EXPECT_NE(found, table->Items->get_Item(0));
    EXPECT_EQ(found->Key, 3);
    EXPECT_EQ(Utf8(found->Text), "first");
    EXPECT_EQ(Utf8(found->Detail), "detail");
    // Writing to the copy must not reach the table, which the second lookup confirms by still
    // reading "first".
    found->Text = Str("changed");
    EXPECT_EQ(Utf8(table->Find(3)->Text), "first");
    KeyedText* missing = table->Find(7);
    EXPECT_EQ(missing->Key, 0);
    EXPECT_EQ(missing->Text, nullptr);
    EXPECT_EQ(missing->Detail, nullptr);
}

// Checks three asset types side by side, first without content and then with a single element
// each.
TEST_F(ContentAssetsTest, ANullKeyOrNoEntriesFindNothingAndPrefabsOutsideRaise)
{
    auto* values = NewAsset<NamedValueTable>();
    auto* displays = NewAsset<ProductDisplayTable>();
    auto* prefabs = NewAsset<PrefabList>();
    EXPECT_EQ(values->Find(Str("a")), nullptr);
    EXPECT_EQ(values->GetKeys(), nullptr);
    EXPECT_EQ(displays->Find(Str("a")), nullptr);
    EXPECT_EQ(prefabs->GetAt(0), nullptr);
    values->Entries = System::ArrayOf<NamedValue*>::New(1);
    values->Entries->Data()[0] = New<NamedValue>();
    values->Entries->Data()[0]->Key = Str("a");
    // Value and the prefab slots accept any engine object, so the two assets simply hold each
    // other and the checks compare pointers.
    values->Entries->Data()[0]->Value = prefabs;
    displays->Entries = System::ArrayOf<ProductDisplay*>::New(1);
    displays->Entries->Data()[0] = New<ProductDisplay>();
    displays->Entries->Data()[0]->ProductId = Str("p");
    prefabs->Prefabs = System::ArrayOf<TavixEngine::Object*>::New(1);
    prefabs->Prefabs->Data()[0] = values;
    EXPECT_EQ(values->GetValue(Str("a")), prefabs);
    EXPECT_EQ(values->GetValue(nullptr), nullptr);
    EXPECT_EQ(values->GetKeys()->get_Count(), 1);
    EXPECT_EQ(displays->Find(Str("p")), displays->Entries->Data()[0]);
    EXPECT_EQ(displays->Find(nullptr), nullptr);
    EXPECT_EQ(prefabs->GetAt(0), values);
    // Index 1 is one past the end of the single-element array and raises, whereas the same list
    // without an array returned null for index 0 above.
    BoardTests::ExpectManagedException([&] { prefabs->GetAt(1); },
                                       System::IndexOutOfRangeException::GetScriptingClassStatic());
}
}  // namespace
}  // namespace DataTests
