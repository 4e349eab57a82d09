/*
 * Checks how game objects and transforms are stored, loaded, remapped and collected. The fixture
 * builds a two-level hierarchy in memory, and the tests compare its serialized bytes with forms
 * assembled by hand, then load files holding those forms and inspect the resulting objects. The
 * same forms serve as the expected output of the writer and as the input of the reader, in either
 * byte order. Further tests cover which hierarchy references are followed or left out when
 * cloning, an older game object version read through its type tree, and the layout of rect
 * transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
// The cast is unchecked, so T::kClassID has to be the ID of T itself.
template <class T>
T* New()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

GameObject* NewGameObjectWithTransform(const char* name)
{
    GameObject* gameObject = New<GameObject>();
    // Reset comes before the name is set, so that defaults it puts in place cannot replace the
    // name.
    gameObject->Reset();
    gameObject->SetName(name);
    EngineString error;
    AddComponentWithoutChecks(*gameObject, ClassID(Transform), &error);
    return gameObject;
}

// A board game object with a gem child; in files the objects are, in order,
// path IDs 1 to 4: board, its transform, gem, its transform.
struct SceneFixture : FileLoadTest
{
    GameObject* parentObject = NewGameObjectWithTransform("Board");
    GameObject* childObject = NewGameObjectWithTransform("Gem");
    // Members are initialized in declaration order, so the game objects above must stay declared
    // before the transforms taken from them.
    Transform* parent = parentObject->GetTransform();
    Transform* child = childObject->GetTransform();

    void SetUp() override
    {
        FileLoadTest::SetUp();
        // The hierarchy is linked before the local values are set, so the values the tests expect
        // are the last ones written.
        child->SetParent(parent, kLocalPositionStays);
        parentObject->SetLayer(5);
        parent->SetLocalPosition(Vector3f(1, 2, 3));
        // This is a unit quaternion (0.36 + 0.64 = 1) with two unequal parts, so swapped
        // components would show in the comparison.
        child->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
        child->SetLocalScale(Vector3f(2, 2, 2));
    }
    void TearDown() override
    {
        // The explicit casts give the braced list a single element type, which the loop needs. The
        // transforms go first, the child before its parent, and the base fixture is torn down
        // after the objects are gone.
        for (Object* object :
             {static_cast<Object*>(child), static_cast<Object*>(parent),
              static_cast<Object*>(childObject), static_cast<Object*>(parentObject)})
            DestroySingleObject(object);
        FileLoadTest::TearDown();
    }

    // A little-endian file of objects whose data are the given stored forms.
    void WriteBuiltFile(const std::string& name, const std::vector<Bytes>& forms,
                        const std::vector<int>& classIDs, bool bigEndian,
                        const TypeTree* gameObjectTree = nullptr)
    {
        // The flag sets only the byte order of the built file. The forms are copied in as they
        // are, so the caller must have made them in that same order.
        BuiltFile built;
        built.bigEndian = bigEndian;
        built.hasTypeTrees = gameObjectTree != nullptr;
        // Only the game object gets a type entry with a tree; other classes in the file have none.
        if (gameObjectTree != nullptr)
            built.types.push_back({ClassID(GameObject), gameObjectTree, {}, {}});
        for (size_t i = 0; i < forms.size(); ++i)
        {
            // Each object starts on a multiple of 8, with zero padding before it: a data size of
            // 37 becomes 40, and 40 stays 40. This must come before the offset is recorded below,
            // and the recorded size leaves the padding out.
            built.data.resize((built.data.size() + 7) & ~size_t(7), 0);
            // Path IDs are the position in forms plus one, so references inside the forms must
            // count from 1.
            built.objects.push_back({int64_t(i) + 1, uint32_t(built.data.size()),
                                     uint32_t(forms[i].size()), classIDs[i],
                                     uint16_t(classIDs[i])});
            built.data.insert(built.data.end(), forms[i].begin(), forms[i].end());
        }
        WriteFileBytes(Path(name), BuildSerializedFile(built));
    }
};

// The stored forms, from the format tables, in either byte order.
Bytes GameObjectForm(bool big, int64_t transform, uint32_t layer, const char* name)
{
    // One component is stored: the count 1, then its class ID 4 (a transform) and the reference to
    // it. The zero byte at the end reads back as a game object that is not active itself.
    return ByteBuilder(big)
        .U32(1)
        .I32(4)
        .Reference(0, transform)
        .U32(layer)
        .String(name)
        .U16(0)
        .U8(0)
        .Get();
}

Bytes TransformForm(bool big, int64_t gameObject, const Quaternionf& r, const Vector3f& p,
                    const Vector3f& s, std::vector<int64_t> children, int64_t father)
{
    // Rotation is stored before position and scale, unlike the usual order of naming them.
    // References have 0 as their first part, which makes the path ID name an object of the same
    // file; a father of 0 means no parent.
    ByteBuilder b(big);
    b.Reference(0, gameObject).F32(r.x).F32(r.y).F32(r.z).F32(r.w);
    b.F32(p.x).F32(p.y).F32(p.z).F32(s.x).F32(s.y).F32(s.z);
    b.U32(uint32_t(children.size()));
    for (int64_t path : children)
        b.Reference(0, path);
    b.Reference(0, father);
    return b.Get();
}

TEST_F(SceneFixture, GameObjectWithATransformAndAChildRoundTripsInBothByteOrders)
{
    Quaternionf identity(0, 0, 0, 1);
    // The forms are functions of the byte order, so one description yields both the little-endian
    // bytes expected from the writer and the big-endian file built further down. Their order
    // matches path IDs 1 to 4.
    std::vector<std::function<Bytes(bool)>> forms = {
        [](bool big) { return GameObjectForm(big, 2, 5, "Board"); },
        [&](bool big)
        { return TransformForm(big, 1, identity, Vector3f(1, 2, 3), Vector3f(1, 1, 1), {4}, 0); },
        [](bool big) { return GameObjectForm(big, 4, 0, "Gem"); },
        [&](bool big)
        {
            return TransformForm(big, 3, Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(0, 0, 0),
                                 Vector3f(2, 2, 2), {}, 2);
        },
    };
    // Written through the serialized-file writer, each object's data is its form.
    Write({{Path("scene"), {{1, parentObject}, {2, parent}, {3, childObject}, {4, child}}}});
    std::ifstream in(Path("scene"), std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SerializedFile* written = SerializedFile::Create();
    ASSERT_EQ(written->InitializeRead(Path("scene").c_str(), ResourceImageGroup(), 7168, 0), 0);
    for (const ObjectInfo& info : written->GetObjects())
    {
        // Here byteStart counts from the beginning of the whole file, so it can index the bytes
        // just read. Path ID 3, for example, is compared with forms[2].
        Bytes data(file.begin() + info.byteStart, file.begin() + info.byteStart + info.byteSize);
        EXPECT_EQ(data, forms[size_t(info.pathID - 1)](false)) << "path ID " << info.pathID;
    }
    written->Release();

    // Read back from that file, and from the same forms stored big-endian.
    WriteBuiltFile(
        "scene-big", {forms[0](true), forms[1](true), forms[2](true), forms[3](true)},
        {ClassID(GameObject), ClassID(Transform), ClassID(GameObject), ClassID(Transform)}, true);
    // Both files must give the same objects, so the checks are shared and the trace names the file
    // that failed.
    for (const char* name : {"scene", "scene-big"})
    {
        SCOPED_TRACE(name);
        std::vector<int> ids = LoadFile(Path(name));
        // Stops the test before the indexing below if an object is missing. The IDs come in path
        // ID order, so ids[0] is the board and ids[3] the gem's transform.
        ASSERT_EQ(ids.size(), 4u);
        auto* board = static_cast<GameObject*>(Object::IDToPointer(ids[0]));
        auto* boardTransform = static_cast<Transform*>(Object::IDToPointer(ids[1]));
        auto* gem = static_cast<GameObject*>(Object::IDToPointer(ids[2]));
        auto* gemTransform = static_cast<Transform*>(Object::IDToPointer(ids[3]));
        ASSERT_TRUE(board && boardTransform && gem && gemTransform);

        ASSERT_EQ(board->GetComponentCount(), 1);
        EXPECT_EQ(board->GetComponentClassIDAtIndex(0), ClassID(Transform));
        // Compares addresses: the component has to be the very object loaded for path ID 2, not an
        // equal copy.
        EXPECT_EQ(&board->GetComponentAtIndex(0), boardTransform);
        EXPECT_STREQ(board->GetName(), "Board");
        EXPECT_EQ(board->GetLayer(), 5u);
        EXPECT_EQ(boardTransform->GetGameObjectPtr(), board);
        EXPECT_EQ(boardTransform->GetLocalPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(boardTransform->GetParent(), nullptr);
        ASSERT_EQ(boardTransform->GetChildren().size(), 1u);
        EXPECT_EQ(boardTransform->GetChildren()[0], gemTransform);

        EXPECT_EQ(&gem->GetComponentAtIndex(0), gemTransform);
        EXPECT_STREQ(gem->GetName(), "Gem");
        EXPECT_EQ(gemTransform->GetGameObjectPtr(), gem);
        EXPECT_EQ(gemTransform->GetParent(), boardTransform);
        EXPECT_EQ(gemTransform->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
        EXPECT_EQ(gemTransform->GetLocalScale(), Vector3f(2, 2, 2));
        EXPECT_EQ(gemTransform->GetLocalScaleType(),
                  kUniformScaleTransform);  // recalculated after reading
    }
}

TEST_F(SceneFixture, HierarchyReferencesAreRemappedAndFollowedByTheirFlags)
{
    // From the parent game object: its transform, the child transform through
    // m_Children, and the child's game object through m_GameObject.
    IDCollectorFunctor::IDSet set;
    CollectReferencedObjectIDs(parentObject, set);
    EXPECT_EQ(set,
              (IDCollectorFunctor::IDSet{parentObject->GetInstanceID(), parent->GetInstanceID(),
                                         childObject->GetInstanceID(), child->GetInstanceID()}));
    // m_Father is not followed: from the child nothing above it is reached.
    set.clear();
    CollectReferencedObjectIDs(childObject, set);
    EXPECT_EQ(set,
              (IDCollectorFunctor::IDSet{childObject->GetInstanceID(), child->GetInstanceID()}));

    // Cloning leaves the hierarchy links out of the transfer.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<std::pair<int, uint32_t>> visits;
        int RemapID(int id, uint32_t flags) override
        {
            visits.push_back({id, flags});
            return id;
        }
    } recorder;
    PPtrRemapTransfer all(kNoTransferOptions, false);
    all.SetGenerateIDFunctor(&recorder);
    child->VirtualTransfer(all);
    // The child has no children of its own, so just two references are visited. Their flags differ
    // only in 0x40, which is set on the game object that collection follows and clear on the
    // father that it does not.
    EXPECT_EQ(recorder.visits,
              (std::vector<std::pair<int, uint32_t>>{{childObject->GetInstanceID(), 0x10041},
                                                     {parent->GetInstanceID(), 0x10001}}));
    recorder.visits.clear();
    PPtrRemapTransfer cloning(kIsCloningObject, true);
    cloning.SetGenerateIDFunctor(&recorder);
    child->VirtualTransfer(cloning);
    // The parent covers the other links: its component entry is left out when cloning as well. One
    // recorder serves both calls, so a single visit from either object fails the check.
    parentObject->VirtualTransfer(cloning);
    EXPECT_TRUE(recorder.visits.empty());
}

TEST_F(SceneFixture, MatchedReadingOfAnOldGameObjectActivatesAPersistentOne)
{
    // The stored tree of version 3 (the layout itself unchanged), and the data.
    TypeTree tree;
    GenerateObjectTypeTree(*parentObject, tree, kReadWriteFromSerializedFile);
    // Pins the current version before it is lowered, so that a later version change is noticed
    // here instead of silently altering what the test covers.
    EXPECT_EQ(tree.GetNode(0).version, 4);
    tree.GetNode(0).version = 3;
    Quaternionf identity(0, 0, 0, 1);
    // The stored active byte is 0 in this form, so an active object after loading can only come
    // from the handling of the old version.
    WriteBuiltFile("old",
                   {GameObjectForm(false, 2, 5, "Board"),
                    TransformForm(false, 1, identity, Vector3f(), Vector3f(1, 1, 1), {}, 0)},
                   {ClassID(GameObject), ClassID(Transform)}, false, &tree);

    // A scene load (fresh IDs) reads objects that are not persistent.
    for (bool persistent : {false, true})
    {
        std::vector<int> ids =
            LoadFile(Path("old"), persistent ? 0 : PersistentManager::kLoadFlagFreshInstanceIDs);
        ASSERT_EQ(ids.size(), 2u);
        auto* copy = static_cast<GameObject*>(Object::IDToPointer(ids[0]));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->GetName(), "Board");
        EXPECT_EQ(copy->GetLayer(), 5u);
        ASSERT_EQ(copy->GetComponentCount(), 1);
        EXPECT_EQ(copy->GetComponentAtIndex(0).GetInstanceID(), ids[1]);
        EXPECT_EQ(copy->IsPersistent(), persistent);
        EXPECT_EQ(copy->IsSelfActive(), persistent);
        // Copies loaded with fresh IDs are destroyed here, the transform before its game object,
        // before the file is loaded a second time.
        if (!persistent)
        {
            DestroySingleObject(Object::IDToPointer(ids[1]));
            DestroySingleObject(copy);
        }
    }
}

TEST(SceneTransfer, ReferencesByInstanceIDAndRectTransforms)
{
    // A PPtr keeps the instance ID read; only remapping with write-back resolves it.
    GameObject* gameObject = NewGameObjectWithTransform("Target");
    PPtr<GameObject> reference(gameObject);
    Bytes bytes = WriteValue(reference);
    // Outside a serialized file the first part of a reference carries the instance ID itself and
    // the second part is 0.
    EXPECT_EQ(bytes, ByteBuilder().Reference(gameObject->GetInstanceID(), 0).Get());
    PPtr<GameObject> back;
    // Big-endian input is read by the swapping transfer. The ID must survive although no object
    // has it, which shows that reading does not look the object up.
    ReadValue<SwappedBinaryReadTransfer>(ByteBuilder(true).Reference(-777776, 0).Get(), back);
    EXPECT_EQ(back.GetInstanceID(), -777776);
    struct Same : GenerateIDFunctor
    {
        int RemapID(int id, uint32_t) override { return id; }
    } same;
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&same);
    // The functor returns -777776 unchanged, but write-back looks up the object for that ID, finds
    // none and stores a null reference. The reference to a live object keeps its ID below.
    remap.Transfer(back, "back");
    EXPECT_EQ(back.GetInstanceID(), 0);  // names no object
    remap.Transfer(reference, "reference");
    EXPECT_EQ(reference.GetInstanceID(), gameObject->GetInstanceID());

    // A rect transform stores the transform part, then its five vectors.
    TypeTree tree;
    RectTransform* rect = New<RectTransform>();
    GenerateObjectTypeTree(*rect, tree, 0);
    std::vector<std::string> names;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).level == 1)
            names.push_back(tree.GetFieldName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition",
                                               "m_LocalScale", "m_Children", "m_Father",
                                               "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition",
                                               "m_SizeDelta", "m_Pivot"}));
    EXPECT_STREQ(tree.GetTypeName(0), "RectTransform");
    EXPECT_EQ(
        WriteStream(0, [&](BinaryWriteTransfer& transfer) { rect->VirtualTransfer(transfer); })
            .size(),
        12u + 40u + 4u + 12u + 40u);
    DestroySingleObject(rect);
    // The transform is reached through its game object, so it has to be destroyed while that
    // object still exists.
    DestroySingleObject(gameObject->GetTransform());
    DestroySingleObject(gameObject);
}
}  // namespace
