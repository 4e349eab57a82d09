/*
 * Exercises the tag manager's tables of tags, layers and sorting layers, and the searches for game
 * objects by tag. Most tests put a manager in its slot with ScopedManager, fill it through
 * SetDefaults, ApplyStoredNames or a stream, then look names up in both directions and compare the
 * logged lines. The storage tests write the current and the first layout and read them back,
 * partly into a manager that already holds names. The closing tests use real game objects and
 * check which one a search picks as they are deactivated or retagged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/BehaviourTestClasses.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
TagManager::NameList Names(std::initializer_list<const char*> names)
{
    TagManager::NameList list;
    for (const char* name : names)
        list.emplace_back(name);
    return list;
}

// Gives a full-length list in which layers not mentioned have an empty name. An index is used
// unchecked, so it must lie from 0 to kLayerCount - 1.
TagManager::NameList ThirtyTwoLayers(std::initializer_list<std::pair<int, const char*>> named)
{
    TagManager::NameList layers(kLayerCount);
    for (const auto& [index, name] : named)
        layers[index] = name;
    return layers;
}

// Keeps plain log messages in the order reported and leaves out other report types. Callers
// compare the whole list, so an unexpected extra line fails as well as a missing one.
std::vector<std::string> LoggedLines()
{
    std::vector<std::string> lines;
    for (const TestLog::Report& report : TestLog::Reports())
        if (report.type == kLogTypeLog)
            lines.push_back(report.message);
    return lines;
}

TEST(TagManager, DefaultsNameTheBuiltInTagsAndLayers)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // Made from code, the tables are empty.
    EXPECT_EQ(GetTagManager().FindTagNumber("Untagged"), -1);
    // Even the "Default" sorting layer is absent until SetDefaults or ApplyStoredNames has run.
    EXPECT_TRUE(GetTagManager().GetSortingLayers().empty());

    tags->SetDefaults();
    // The numbers skip 4. Lookup minds case, so "untagged" is unknown, and both an unknown and an
    // empty name give -1.
    const std::pair<const char*, int> tagCases[] = {
        {"Untagged", 0},       {"Respawn", 1},    {"Finish", 2},
        {"EditorOnly", 3},     {"MainCamera", 5}, {"Player", 6},
        {"GameController", 7}, {"untagged", -1},  {"", -1},
    };
    for (const auto& [name, number] : tagCases)
        EXPECT_EQ(tags->FindTagNumber(name), number) << name;

    // Layers 3, 6 and 7 are built in but have no name.
    const char* const layerNames[8] = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(tags->GetLayerName(i), layerNames[i]);
        // Several layers share the empty name, so it cannot lead back to one index; looking it up
        // gives -1, as checked after the loop.
        if (layerNames[i][0] != '\0')
        {
            EXPECT_EQ(tags->FindLayerNumber(layerNames[i]), i);
        }
    }
    EXPECT_EQ(tags->FindLayerNumber(""), -1);
    EXPECT_STREQ(tags->GetLayerName(31), "");
    ASSERT_EQ(tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags->GetSortingLayers()[0].name, "Default");
    // Registering the defaults must be silent, although more than one layer has an empty name.
    EXPECT_TRUE(LoggedLines().empty());
}

TEST(TagManager, StoredTagsAreNumberedFrom20000AndBuiltInLayersKeepTheirNames)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->ApplyStoredNames(
        Names({"A", "", "B", "Player"}),
        ThirtyTwoLayers({{3, "Mine"}, {5, "Other"}, {8, "Ground"}, {9, "Water"}, {31, "Top"}}), {});

    // Empty entries use up no number: "A" gets 20000, the empty tag is passed over and "B" gets
    // 20001, not 20002.
    EXPECT_EQ(tags->FindTagNumber("A"), 20000);
    EXPECT_EQ(tags->FindTagNumber("B"), 20001);
    // A stored tag repeating a built-in name keeps the built-in number.
    EXPECT_EQ(tags->FindTagNumber("Player"), 6);
    EXPECT_EQ(tags->FindTagNumber("GameController"), 7);

    // Stored names for layers 0 to 7 are ignored, even where the built-in name is empty as for 3.
    // From 8 on the stored names count.
    EXPECT_STREQ(tags->GetLayerName(3), "");
    EXPECT_STREQ(tags->GetLayerName(5), "UI");
    EXPECT_EQ(tags->FindLayerNumber("Mine"), -1);
    EXPECT_STREQ(tags->GetLayerName(8), "Ground");
    EXPECT_EQ(tags->FindLayerNumber("Ground"), 8);
    // The layer keeps the repeated name; the name keeps its first layer.
    EXPECT_STREQ(tags->GetLayerName(9), "Water");
    EXPECT_EQ(tags->FindLayerNumber("Water"), 4);
    EXPECT_STREQ(tags->GetLayerName(31), "Top");

    // Tags are registered before layers, which fixes the order of the lines. The ignored names
    // "Mine" and "Other" leave no message.
    EXPECT_EQ(LoggedLines(),
              (std::vector<std::string>{"Default GameObject Tag: Player already registered",
                                        "Default GameObject BitMask: Water already registered"}));

    // A shorter stored list leaves the remaining user layers unnamed.
    tags->ApplyStoredNames({}, Names({"", "", "", "", "", "", "", "", "Ground"}), {});
    // The list has nine entries, so its last index is 8, and layers 9 to 31 lose the names of the
    // earlier call.
    EXPECT_STREQ(tags->GetLayerName(8), "Ground");
    EXPECT_STREQ(tags->GetLayerName(31), "");
    // Applying names replaces the stored tags and does not add to them.
    EXPECT_EQ(tags->FindTagNumber("A"), -1);
}

TEST(TagManager, RepeatedRegistrationsKeepTheFirstAndAreLogged)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    // Number 5 already belongs to "MainCamera". The new name still leads to 5, so two names share
    // one number, and the message says "for name", unlike the one for a repeated name.
    tags->AddTag(5, "Camera2");
    tags->AddTag(40, "");
    tags->AddTag(41, "");
    // The two directions now differ: index 1 still gives "TransparentFX", while both that name and
    // "Glass" belong to index 1.
    tags->AddLayer(1, "Glass");
    EXPECT_EQ(tags->FindTagNumber("MainCamera"), 5);
    EXPECT_EQ(tags->FindTagNumber("Camera2"), 5);
    EXPECT_STREQ(tags->GetLayerName(1), "TransparentFX");
    EXPECT_EQ(tags->FindLayerNumber("Glass"), 1);
    // An empty name repeated is not logged.
    EXPECT_EQ(LoggedLines(), (std::vector<std::string>{
                                 "Default GameObject Tag for name: Camera2 already registered",
                                 "Default GameObject BitMask for name: Glass already registered"}));
}

TEST(TagManager, SortingLayerValuesAreRelativeToTheDefaultLayer)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // The default entry stands third on purpose, so that layers before it get negative values.
    TagManager::SortingLayerList stored = {{EngineString("A"), 1},
                                           {EngineString("B"), 2},
                                           {EngineString("Default"), 0},
                                           {EngineString("C"), 3}};
    tags->ApplyStoredNames({}, {}, stored);
    EXPECT_EQ(tags->GetDefaultSortingLayerIndex(), 2);

    // A value is the layer's position minus the default's position, 2: ID 1 at position 0 gives -2
    // and ID 3 at position 3 gives 1. The unknown ID 99 gives 0, the same as the default layer.
    const std::pair<uint32_t, int> values[] = {{1, -2}, {2, -1}, {0, 0}, {3, 1}, {99, 0}};
    for (const auto& [id, value] : values)
        EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(id), value) << id;

    // The argument is a unique ID and not a position: 0 gives "Default", which is at position 2,
    // and 2 gives "B", which is at position 1.
    EXPECT_STREQ(tags->GetSortingLayerName(0), "Default");
    EXPECT_STREQ(tags->GetSortingLayerName(2), "B");
    EXPECT_STREQ(tags->GetSortingLayerName(99), "<unknown layer>");
    // A name that is not found gives 0, the default layer's ID, so the result alone does not tell
    // "Nope" from "Default". The lower-case "c" shows that case counts.
    const std::pair<const char*, uint32_t> ids[] = {
        {"C", 3}, {"c", 0}, {"", 0}, {"Default", 0}, {"Nope", 0}};
    for (const auto& [name, id] : ids)
        EXPECT_EQ(tags->GetSortingLayerIDByName(name), id) << name;

    // Without a default entry one is put first.
    tags->ApplyStoredNames({}, {}, {{EngineString("Back"), 11}, {EngineString("Front"), 12}});
    // Two stored layers plus the inserted default make three. This moves "Front" from position 1
    // to 2, hence its value of 2 below.
    ASSERT_EQ(tags->GetSortingLayers().size(), 3u);
    EXPECT_EQ(tags->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(tags->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tags->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(12), 2);
}

TEST(TagManager, LayerNamesOutOfBoundsAreReported)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    for (int index : {32, 1000, -1})
    {
        // The expectation is set before each call, since the error is reported during the call.
        // The caller still gets an empty string and not null.
        TestLog::ExpectError("Layer index out of bounds");
        EXPECT_STREQ(tags->GetLayerName(index), "");
    }
}

TEST(TagManager, StoredFormRoundTrips)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->ApplyStoredNames(Names({"A", "", "B"}), ThirtyTwoLayers({{8, "Ground"}, {31, "Top"}}),
                           {{EngineString("Back"), 7}});
    tags->AddTag(30001, "Beyond");  // outside the stored range
    StreamBytes bytes = WriteObjectStream(*tags);

    Object* object =
        CreateObjectFromClassID(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault);
    TagManager& loaded = *static_cast<TagManager*>(object);
    // The read must use up exactly the bytes written; a field handled differently on the two sides
    // would show here or in the names below.
    EXPECT_EQ(ReadObjectStream(bytes, loaded), bytes.size());
    EXPECT_EQ(loaded.FindTagNumber("A"), 20000);
    EXPECT_EQ(loaded.FindTagNumber("B"), 20001);
    EXPECT_EQ(loaded.FindTagNumber("Beyond"), -1);
    // SetDefaults was not called on this object, so reading alone must bring back the built-in
    // names.
    EXPECT_EQ(loaded.FindTagNumber("MainCamera"), 5);
    EXPECT_STREQ(loaded.GetLayerName(4), "Water");
    EXPECT_STREQ(loaded.GetLayerName(8), "Ground");
    EXPECT_STREQ(loaded.GetLayerName(31), "Top");
    // Only "Back" was given; the default layer was put in front of it before writing, so "Back" is
    // at position 1 with value 1.
    ASSERT_EQ(loaded.GetSortingLayers().size(), 2u);
    EXPECT_EQ(loaded.GetSortingLayerValueFromUniqueID(7), 1);
    DestroySingleObject(object);

    TypeTree tree;
    GenerateObjectTypeTree(*tags, tree, 0);
    std::vector<std::string> fields;
    // Level 1 holds the direct children of the root. Their names and order are the stored format,
    // and deeper nodes, such as the vectors' elements, are left out.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).level == 1)
            fields.push_back(std::string(tree.GetFieldName(i)) + ":" + tree.GetTypeName(i));
    EXPECT_EQ(fields,
              (std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}));
}

// The first stored layout: one field per layer.
struct FirstTagManagerLayout
{
    std::vector<EngineString> tags;
    EngineString layers[kLayerCount];
    // Off by default, so the data made below has no field for layer 30.
    bool withLayer30 = false;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the data as the first version, which lets the reader tell it from the current
        // layout.
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags");
        char field[32];
        for (int i = 0; i < kLayerCount; ++i)
        {
            if (i == 30 && !withLayer30)
                continue;
            // The field name carries the index, for example "Builtin Layer 4" and "User Layer 9";
            // the prefix changes at 8, the first user layer.
            std::snprintf(field, sizeof(field), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], field);
        }
    }
};

TEST(TagManager, TheFirstLayoutStoresOneFieldPerLayer)
{
    FirstTagManagerLayout old;
    old.tags = {EngineString("Enemy")};
    // Layer 4 is built in, so this stored name must give way to "Water" on reading.
    old.layers[4] = "Lava";
    old.layers[9] = "Glass";
    old.layers[31] = "Sky";
    TypeTree tree;
    // The tree and the bytes both come from the same Transfer method on the same unchanged object.
    // Changing withLayer30 between the two passes would make the tree describe bytes that are not
    // there.
    TypeTreeTransfer generator(tree, kNoTransferOptions, nullptr, 0);
    generator.Transfer(old, "Base");
    StreamBytes bytes =
        WriteStreamBytes([&](BinaryWriteTransfer& transfer) { transfer.Transfer(old, "Base"); });

    ScopedManager<TagManager> tags(kTagManagerSlot);
    // Names are set beforehand to separate two cases: layer 9 has a field in the data and is
    // overwritten, layer 30 has none and must keep its name.
    tags->ApplyStoredNames({}, ThirtyTwoLayers({{30, "Kept"}, {9, "Replaced"}}), {});
    ReadObjectByTypeTree(tree, bytes, *tags);
    EXPECT_EQ(tags->FindTagNumber("Enemy"), 20000);
    EXPECT_STREQ(tags->GetLayerName(4), "Water");
    EXPECT_STREQ(tags->GetLayerName(9), "Glass");
    EXPECT_STREQ(tags->GetLayerName(31), "Sky");
    // A layer the data does not hold keeps its name.
    EXPECT_STREQ(tags->GetLayerName(30), "Kept");
    // Layer 10 does have a field, but its text is empty.
    EXPECT_STREQ(tags->GetLayerName(10), "");
    // The first layout has no sorting layers at all, yet the default one must exist after reading.
    ASSERT_EQ(tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags->GetSortingLayers()[0].name, "Default");

    // The current layout, read by its own type tree.
    ScopedManager<TagManager> current(kTagManagerSlot);
    current->ApplyStoredNames(Names({"X"}), ThirtyTwoLayers({{12, "Twelve"}}),
                              {{EngineString("Top"), 3}});
    TypeTree currentTree;
    GenerateObjectTypeTree(*current, currentTree, 0);
    StreamBytes currentBytes = WriteObjectStream(*current);
    EXPECT_EQ(ReadObjectByTypeTree(currentTree, currentBytes, *tags), currentBytes.size());
    EXPECT_EQ(tags->FindTagNumber("X"), 20000);
    // The second read goes into the same manager and replaces what the first one left there.
    EXPECT_EQ(tags->FindTagNumber("Enemy"), -1);
    EXPECT_STREQ(tags->GetLayerName(12), "Twelve");
    // The current layout stores all layers as one list, so layer 30 is now present with an empty
    // name and "Kept" is cleared, unlike in the first read.
    EXPECT_STREQ(tags->GetLayerName(30), "");
    EXPECT_EQ(tags->GetSortingLayerValueFromUniqueID(3), 1);
}

TEST(TagManager, TagSearchesFindTheOldestActiveMatch)
{
    GameObject& untagged = NewGameObject("untagged");
    GameObject& player = NewGameObject("player");
    GameObject& laterPlayer = NewGameObject("later player");
    GameObject& inactivePlayer = NewGameObject("inactive player", false);
    player.SetTag(kPlayerTag);
    laterPlayer.SetTag(kPlayerTag);
    inactivePlayer.SetTag(kPlayerTag);
    EXPECT_EQ(FindActiveGameObjectWithTag(kPlayerTag), &player);
    // Untagged game objects are kept apart and never searched.
    EXPECT_EQ(FindActiveGameObjectWithTag(kUntagged), nullptr);
    EXPECT_EQ(FindActiveGameObjectWithTag(kRespawnTag), nullptr);
    // The object keeps its tag but is no longer found, so the search moves on to the next active
    // one.
    player.SetActive(false);
    EXPECT_EQ(FindActiveGameObjectWithTag(kPlayerTag), &laterPlayer);
    laterPlayer.SetTag(kUntagged);
    // The inactive player still has the tag here, which shows that being inactive alone keeps it
    // out of the result.
    EXPECT_EQ(FindActiveGameObjectWithTag(kPlayerTag), nullptr);
    for (GameObject* each : {&untagged, &player, &laterPlayer, &inactivePlayer})
        DestroyTestHierarchy(*each);
}

TEST(TagManager, TheMainCameraIsTheOldestEnabledCameraTaggedSo)
{
    GameObject& disabledCamera = NewGameObject("disabled camera");
    GameObject& notACamera = NewGameObject("behaviour");
    GameObject& camera = NewGameObject("camera");
    GameObject& laterCamera = NewGameObject("later camera");
    // All four share the tag, so the outcome depends only on the component, whether it is enabled
    // and whether its game object is active.
    for (GameObject* each : {&disabledCamera, &notACamera, &camera, &laterCamera})
        each->SetTag(kMainCameraTag);
    AddTestComponentOfClass(disabledCamera, ClassID(Camera));
    // The cast is unchecked and relies on the class registered for Camera deriving from Behaviour.
    static_cast<Behaviour*>(disabledCamera.QueryComponentExactClass(ClassID(Camera)))
        ->SetEnabled(false);
    // Derives from Behaviour like a camera, but is not one.
    AddTestComponent<TestBehaviour>(notACamera, kTestBehaviourClassID);
    Component& main = AddTestComponentOfClass(camera, ClassID(Camera));
    Component& later = AddTestComponentOfClass(laterCamera, ClassID(Camera));
    // The disabled camera and the plain behaviour were created earlier, but both are passed over.
    EXPECT_EQ(FindMainCamera(), &main);
    // Deactivating the game object is enough; the camera component itself stays enabled.
    camera.SetActive(false);
    EXPECT_EQ(FindMainCamera(), &later);
    laterCamera.SetTag(kUntagged);
    EXPECT_EQ(FindMainCamera(), nullptr);
    // Objects made by NewGameObject are destroyed by hand, so that none stay behind with the tag
    // for later searches.
    for (GameObject* each : {&disabledCamera, &notACamera, &camera, &laterCamera})
        DestroyTestHierarchy(*each);
}
}  // namespace
