/*
 * Checks the stored bytes, the type trees and the class lookup of text assets and script assets.
 * The byte tests build the expected stream by hand with a small writer, compare it with what an
 * object writes, and read it back in both byte orders. The type tree tests read such streams
 * through a generated tree, then through a tree with a renamed field that imitates differently
 * stored data. The last two tests use no streams: they take a script asset from Init to its class
 * and cache, and look scripts up through the manager. Each test destroys the objects it creates.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
using TestWorld::GameClass;

// The caller owns the result and ends it with DestroySingleObject. The cast is unchecked and holds
// because the class ID comes from T itself.
template <class T>
T* Create()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Stored forms in either byte order.
class Stored
{
public:
    explicit Stored(bool bigEndian) : m_BigEndian(bigEndian) {}
    Stored& U32(uint32_t value)
    {
        // Shifting makes the output independent of the host's byte order. The value 5 becomes 05
        // 00 00 00 in little-endian form and 00 00 00 05 in big-endian form.
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(value >> (8 * (m_BigEndian ? 3 - i : i))));
        return *this;
    }
    Stored& Bytes(const std::string& bytes)
    {
        // Appends the bytes as they are, with no length and no padding, and the byte order has no
        // effect on them.
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Length, bytes, zero padding to 4.
    Stored& String(const std::string& text)
    {
        U32(uint32_t(text.size())).Bytes(text);
        // Padding follows the size of the whole stream, not of this string, so it aligns whatever
        // comes next. At the start of a stream "Notes" takes 4 + 5 = 9 bytes and gets three zeros,
        // 12 in all. An empty string at an aligned position is just its four length bytes.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const StreamBytes& Get() const { return m_Bytes; }

private:
    bool m_BigEndian;
    StreamBytes m_Bytes;
};

// The length is given because a constructor taking only the pointer would stop at the first zero
// and keep just "a". The zeros show that the text is handled by its size and not as a C string.
const std::string kZeroed("a\0b\0c", 5);

TEST(TextAssetStoredForm, NameTextAndPathInBothByteOrders)
{
    TextAsset* asset = Create<TextAsset>();
    asset->SetName("Notes");
    EXPECT_TRUE(asset->SetScript(EngineString(kZeroed.data(), kZeroed.size())));
    asset->SetPathName("levels/one.txt");
    EXPECT_EQ(asset->GetScriptName(), "");

    // Five bytes: length 5, the bytes (zeros included), three padding bytes.
    StreamBytes little =
        Stored(false).String("Notes").String(kZeroed).String("levels/one.txt").Get();
    // Writing is checked in little-endian form only; the big-endian form is covered by the read
    // below.
    EXPECT_EQ(WriteObjectStream(*asset), little);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "byte-swapped" : "native");
        TextAsset* copy = Create<TextAsset>();
        StreamBytes bytes =
            Stored(bigEndian).String("Notes").String(kZeroed).String("levels/one.txt").Get();
        size_t end = bigEndian ? ReadObjectStream<SwappedBinaryReadTransfer>(bytes, *copy)
                               : ReadObjectStream(bytes, *copy);
        // The read must also consume the padding after the last string. The three strings take 12
        // + 12 + 20 = 44 bytes, the last 20 being 4 for the length, 14 for the text and 2 of
        // padding.
        EXPECT_EQ(end, bytes.size());
        EXPECT_STREQ(copy->GetName(), "Notes");
        // Built from data and size, since a comparison as C strings would end at the first
        // embedded zero.
        EXPECT_EQ(std::string(copy->GetScript().data(), copy->GetScript().size()), kZeroed);
        EXPECT_EQ(copy->GetPathName(), "levels/one.txt");
        DestroySingleObject(copy);
    }
    DestroySingleObject(asset);
}

TEST(TextAssetStoredForm, TypeTreeAndMatchedRead)
{
    TextAsset* asset = Create<TextAsset>();
    asset->SetName("Data");
    asset->SetScript(EngineString(kZeroed.data(), kZeroed.size()));
    TypeTree tree;
    GenerateObjectTypeTree(*asset, tree, 0);
    ASSERT_GE(tree.GetNodeCount(), 10);
    EXPECT_STREQ(tree.GetTypeName(0), "TextAsset");
    struct Field
    {
        const char* name;
        uint32_t metaFlags;
    };
    // The checks sit inside a condition and would pass silently if a field were absent, so the
    // matches are counted and compared with two afterwards.
    int found = 0;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        for (Field f : {Field{"m_Script", 0x4000001u}, Field{"m_PathName", 0x1u}})
            if (tree.GetNode(i).level == 1 && std::string(tree.GetFieldName(i)) == f.name)
            {
                ++found;
                EXPECT_STREQ(tree.GetTypeName(i), "string");
                // The two alignment flags are masked out, so the expected values cover only the
                // remaining bits.
                EXPECT_EQ(tree.GetNode(i).metaFlags &
                              ~uint32_t(kFieldAlignAfter | kFieldAnyChildAligned),
                          f.metaFlags)
                    << f.name;
            }
    EXPECT_EQ(found, 2);

    TextAsset* copy = Create<TextAsset>();
    // Set before the read, so that a path left alone can be told apart from one reset to empty.
    copy->SetPathName("kept");
    // A stored tree without the path: the path keeps its value.
    TypeTree withoutPath;
    TextAsset* shape = Create<TextAsset>();
    GenerateObjectTypeTree(*shape, withoutPath, 0);
    int pathNode = -1;
    for (int i = 0; i < withoutPath.GetNodeCount(); ++i)
        if (std::string(withoutPath.GetFieldName(i)) == "m_PathName")
            pathNode = i;
    ASSERT_GE(pathNode, 0);
    // Renaming the node keeps the layout of the stream but leaves the reader no field called
    // m_PathName. The empty string at the end of the bytes below is the data for the renamed
    // field, which the reader has to pass over.
    withoutPath.SetFieldName(pathNode, "m_Unused");
    ReadObjectByTypeTree(withoutPath, Stored(false).String("Data").String(kZeroed).String("").Get(),
                         *copy);
    EXPECT_STREQ(copy->GetName(), "Data");
    EXPECT_EQ(std::string(copy->GetScript().data(), copy->GetScript().size()), kZeroed);
    EXPECT_EQ(copy->GetPathName(), "kept");
    DestroySingleObject(asset);
    DestroySingleObject(copy);
    DestroySingleObject(shape);
}

StreamBytes ScriptBytes(bool bigEndian, const std::string& assembly)
{
    // Writes the name, the execution order, sixteen hash bytes counting from 1 to 16, the class
    // name, the namespace, the assembly and one byte for the editor flag. The hash goes in byte by
    // byte and is therefore the same in both byte orders. Nothing pads the stream after the flag.
    Stored stored(bigEndian);
    stored.String("Mover").U32(uint32_t(-3));
    for (int i = 0; i < 16; ++i)
        stored.Bytes(std::string(1, char(i + 1)));
    stored.String("Mover").String("Game").String(assembly).Bytes(std::string(1, '\1'));
    return stored.Get();
}

void FillScript(MonoScript& script)
{
    // These values match ScriptBytes except for the hash, so a change to one function needs the
    // same change in the other.
    script.SetName("Mover");
    script.Init(EngineString("class Mover {}"), "Mover", "Game", "Assembly-Game.dll", true);
    script.SetExecutionOrder(-3);
}

TEST(ScriptAssetStoredForm, FieldsInBothByteOrders)
{
    MonoScript* script = Create<MonoScript>();
    FillScript(*script);
    // The text is not stored; the hash is cleared by Init.
    StreamBytes expected = ScriptBytes(false, "Assembly-Game.dll");
    // The hash starts at offset 16: the name "Mover" takes 4 + 5 + 3 = 12 bytes and the execution
    // order takes 4.
    for (int i = 0; i < 16; ++i)
        expected[16 + size_t(i)] = 0;
    EXPECT_EQ(WriteObjectStream(*script), expected);

    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "byte-swapped" : "native");
        MonoScript* copy = Create<MonoScript>();
        StreamBytes bytes = ScriptBytes(bigEndian, "Assembly-Game.dll");
        size_t end = bigEndian ? ReadObjectStream<SwappedBinaryReadTransfer>(bytes, *copy)
                               : ReadObjectStream(bytes, *copy);
        EXPECT_EQ(end, bytes.size());
        EXPECT_STREQ(copy->GetName(), "Mover");
        EXPECT_EQ(copy->GetExecutionOrder(), -3);
        const auto* hash = reinterpret_cast<const uint8_t*>(copy->GetPropertiesHash().u64);
        // The same sequence is expected in both rounds, so a byte-swapped read must not reorder
        // the hash.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(hash[i], i + 1);
        EXPECT_EQ(copy->GetClassName(), "Mover");
        EXPECT_EQ(copy->GetNameSpace(), "Game");
        EXPECT_EQ(copy->GetAssemblyName(), "Assembly-Game.dll");
        EXPECT_TRUE(copy->IsEditorScript());
        EXPECT_EQ(copy->GetScript(), "");
        DestroySingleObject(copy);
    }
    DestroySingleObject(script);
}

TEST(ScriptAssetStoredForm, TypeTreeRoundTripAndTheVersionOneAssemblyIdentifier)
{
    MonoScript* script = Create<MonoScript>();
    FillScript(*script);
    TypeTree tree;
    GenerateObjectTypeTree(*script, tree, 0);
    EXPECT_STREQ(tree.GetTypeName(0), "MonoScript");
    EXPECT_EQ(tree.GetNode(0).version, 4);
    // Kept for the renaming further down. It stays -1 if the field is not found, and the assert
    // before its use catches that.
    int assemblyNode = -1;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
    {
        std::string name = tree.GetFieldName(i);
        if (name == "m_PropertiesHash")
        {
            EXPECT_STREQ(tree.GetTypeName(i), "Hash128");
            // The sixteen hash bytes are separate nodes directly after their parent, so bytes[0]
            // is at i + 1 and bytes[15] at i + 16.
            EXPECT_STREQ(tree.GetFieldName(i + 1), "bytes[0]");
            EXPECT_STREQ(tree.GetTypeName(i + 1), "UInt8");
            EXPECT_STREQ(tree.GetFieldName(i + 16), "bytes[15]");
        }
        if (tree.GetNode(i).level == 1 && name != "m_Name")
        {
            EXPECT_EQ(tree.GetNode(i).metaFlags &
                          ~uint32_t(kFieldAlignAfter | kFieldAnyChildAligned),
                      name == "m_IsEditorScript" ? 0x1u : 0x10u)
                << name;
        }
        if (name == "m_AssemblyName")
            assemblyNode = i;
    }
    StreamBytes bytes = WriteObjectStream(*script);
    MonoScript* copy = Create<MonoScript>();
    EXPECT_EQ(ReadObjectByTypeTree(tree, bytes, *copy), bytes.size());
    EXPECT_EQ(copy->GetAssemblyName(), "Assembly-Game.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), -3);

    // Class version 1 stored the assembly as an identifier.
    ASSERT_GE(assemblyNode, 0);
    // With the field renamed and the root's version lowered, the same layout is read as old data,
    // and the string in the assembly's place is taken as the identifier.
    tree.SetFieldName(assemblyNode, "m_AssemblyIdentifier");
    tree.GetNode(0).version = 1;
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // ScriptBytes stores the namespace "Game" each time, so the first two rows show that their
    // identifiers replace the namespace as well as the assembly. The last row keeps the namespace
    // and puts the identifier into a name with spaces around the dash: "Game" gives "Assembly -
    // Game.dll", not "Assembly-Game.dll".
    const Case cases[] = {
        {"Tavix Engine Special", "TavixEngine.dll", "TavixEngine"},
        {"Tavix Editor Special", "TavixEditor.dll", "TavixEditor"},
        {"Game", "Assembly - Game.dll", "Game"},
    };
    for (const Case& c : cases)
    {
        MonoScript* old = Create<MonoScript>();
        ReadObjectByTypeTree(tree, ScriptBytes(false, c.identifier), *old);
        EXPECT_EQ(old->GetAssemblyName(), c.assembly) << c.identifier;
        EXPECT_EQ(old->GetNameSpace(), c.nameSpace) << c.identifier;
        DestroySingleObject(old);
    }
    DestroySingleObject(script);
    DestroySingleObject(copy);
}

TEST(ScriptAsset, ResolvesItsClassAndHoldsItsCache)
{
    MonoScript* script = Create<MonoScript>();
    script->Init(EngineString(), "Player", "Game", "Assembly-Game.dll", false);
    // Init only records the names. The class stays unresolved until OnAfterLoadThreaded runs
    // below.
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    script->OnAfterLoad(kDidLoadFromDisk);  // a read object was resolved by the threaded step
    EXPECT_EQ(script->GetClass(), nullptr);
    script->OnAfterLoadThreaded();
    EXPECT_EQ(script->GetClass(), GameClass("Player"));
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);
    EXPECT_EQ(script->GetScriptFullName(), "Game.Player");
    EXPECT_EQ(script->GetScriptName(), "Player");

    MonoScriptCache* cache = script->GetScriptCache();
    EXPECT_EQ(MonoScriptCache::GetRefCount(cache), 2);
    // A missing class and a script not yet initialised both give a null class; only the script
    // type tells them apart.
    script->SetClass(nullptr);  // a missing class
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMissing);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(TestWorld::Manager().FindScriptCache("Assembly-Game:Game:Player"), nullptr);
    DestroySingleObject(script);
    EXPECT_EQ(TestWorld::Manager().FindScriptCache("ClassNotFound"), nullptr);

    // A script made from a class is resolved at once and needs no load step. Its type follows the
    // class, here a scriptable object.
    MonoScript* made = CreateMonoScriptForClass(GameClass("Settings"));
    EXPECT_EQ(made->GetAssemblyName(), "Assembly-Game.dll");
    EXPECT_EQ(made->GetClass(), GameClass("Settings"));
    EXPECT_EQ(made->GetScriptType(), kScriptTypeScriptableObject);
    MonoScript* global = CreateMonoScriptForClass(GameClass("Plain"));
    EXPECT_EQ(global->GetScriptFullName(), "Game.Plain");
    DestroySingleObject(made);
    DestroySingleObject(global);

    MonoScript* bare = Create<MonoScript>();
    // With an empty namespace the full name is the class name alone, without a leading dot.
    bare->Init(EngineString(), "Loose", "", "Assembly-Game.dll", false);
    EXPECT_EQ(bare->GetScriptFullName(), "Loose");
    DestroySingleObject(bare);
}

TEST(ScriptAsset, TheScriptSetFindsTheSmallestInstanceIDAndDropsDeadEntries)
{
    MonoManager& manager = TestWorld::Manager();
    ScriptingClassPtr player = GameClass("Player");
    MonoScript* first = CreateMonoScriptForClass(player);
    MonoScript* second = CreateMonoScriptForClass(player);  // run-time IDs go down
    // Both scripts match the class, so the lookups below show which one is chosen only if the
    // second really has the smaller ID.
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(manager.FindScriptForClass(player), second);
    EXPECT_EQ(manager.FindScriptByClassName("Player"), second);
    // A null class finds nothing, even though scripts are registered.
    EXPECT_EQ(manager.FindScriptForClass(nullptr), nullptr);
    EXPECT_EQ(manager.FindScriptByClassName("Nobody"), nullptr);

    // Saved now because the object cannot be asked once it is destroyed.
    int32_t secondID = second->GetInstanceID();
    DestroySingleObject(second);
    // Destroying a script leaves its ID in the set, and the next lookup by class removes it. Code
    // that reads the set directly can therefore meet IDs whose objects are gone.
    EXPECT_EQ(manager.GetScripts().count(secondID), 1u);
    EXPECT_EQ(manager.FindScriptForClass(player), first);
    EXPECT_EQ(manager.GetScripts().count(secondID), 0u);
    DestroySingleObject(first);
}
}  // namespace
