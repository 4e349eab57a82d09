#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/ScriptFields/Tests/ScriptFieldTestClasses.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Testing/LogCapture.h"

namespace FieldTests
{
namespace
{
const char* const kDepthError =
    "Serialization depth limit exceeded at 'FieldTests::Node'. There may be an object "
    "composition cycle in one or more of your serialized classes.";
const char* const kUnsupportedEnum =
    "Unsupported enum type 'FieldTests.LongEnum' used for field 'unsupported' in class "
    "'EveryKind'";

ScriptingClassPtr ClassOf(const char* name)
{
    return TestWorld::Class("Assembly-Game", "FieldTests", name);
}

bool Verdict(ScriptingClassPtr klass, const char* fieldName, int32_t depth = 0)
{
    const CommonScriptingClasses& common = *GetCommonScriptingClasses();
    SerializationCommandList list;
    CommandBuildContext context{klass, klass, &common, depth, kCommandListBinaryWrite};
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, fieldName);
    EXPECT_NE(field, nullptr) << fieldName;
    ScriptFieldInfo info = MakeScriptFieldInfo(field, context);
    bool stored = ShouldSerializeScriptField(list, klass, depth, info, common);
    EXPECT_EQ(info.metaFlags, 0x800u);
    return stored;
}

// The field names of a list's commands, nested ones indented by their depth;
// callbacks as "<before>" and "<after>".
std::vector<std::string> CommandNames(const SerializationCommandList& list)
{
    std::vector<std::string> names;
    for (const SerializationCommand& command : list.commands)
    {
        const SerializationCommandPayload& payload = command.payload;
        if (payload.descriptor.field == nullptr)
            names.push_back(payload.callback.isBeforeSerialize ? "<before>" : "<after>");
        else
            names.push_back(payload.descriptor.fieldName);
    }
    return names;
}

SerializationCommandList Build(ScriptingClassPtr klass, CommandListKey key)
{
    SerializationCommandList list;
    BuildScriptCommands(CommandBuildContext{klass, klass, GetCommonScriptingClasses(), 0, key},
                        list, false);
    return list;
}

TEST(ScriptFieldFilter, VerdictsOfEachKindOfField)
{
    struct Case
    {
        const char* klass;
        const char* field;
        bool stored;
    };
    const Case cases[] = {
        {"FilterSubject", "publicField", true},
        {"FilterSubject", "privateField", false},
        {"FilterSubject", "privateMarked", true},  // [SerializeField]
        {"FilterSubject", "protectedField", false},
        {"FilterSubject", "readonlyField", false},
        {"FilterSubject", "notSerialized", false},
        {"FilterSubject", "dotted.Name", false},
        {"FilterSubject", "callback", false},  // a delegate
        {"FilterSubject", "inner", true},
        {"FilterSubject", "sameClass", true},  // its own type, but an engine object
        {"FilterSubject", "anything", true},   // accepted; its kind gives no command
        {"FilterSubject", "list", true},
        {"FilterSubject", "s_Static", false},
        {"FilterSubject", "s_Constant", false},
        {"Node", "value", true},
        {"Node", "next", false},  // its own type: left out without a word
        {"Node", "children", true},
        {"PrivateDerived", "derivedPrivate", true},  // [SerializePrivateVariables]
        {"PrivateBase", "basePrivate", false},       // the attribute does not reach bases
        {"PrivateBase", "basePublic", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verdict(ClassOf(c.klass), c.field), c.stored) << c.klass << "." << c.field;
}

TEST(ScriptFieldFilter, AcceptedFieldsWithoutAStoredKindGetNoCommand)
{
    SerializationCommandList list = Build(ClassOf("FilterSubject"), kCommandListBinaryWrite);
    // inner: a nested run of Inner's value and label.
    EXPECT_EQ(CommandNames(list),
              (std::vector<std::string>{"publicField", "privateMarked", "inner", "value", "label",
                                        "sameClass", "list"}));
}

TEST(ScriptFieldFilter, BaseFieldsComeFirstAndTheWalkStopsAtMonoBehaviour)
{
    SerializationCommandList list = Build(ClassOf("PrivateDerived"), kCommandListBinaryWrite);
    EXPECT_EQ(CommandNames(list), (std::vector<std::string>{"basePublic", "derivedPrivate"}));
}

TEST(ScriptFieldFilter, FieldKindsAndMetaFlags)
{
    TestLog::ExpectError(kUnsupportedEnum);
    SerializationCommandList list = Build(ClassOf("EveryKind"), kCommandListBinaryRead);
    auto command = [&](const char* name) -> const SerializationCommandPayload*
    {
        for (const SerializationCommand& c : list.commands)
            if (c.payload.descriptor.fieldName != nullptr &&
                std::string(c.payload.descriptor.fieldName) == name)
                return &c.payload;
        return nullptr;
    };
    EXPECT_EQ(command("unsupported"), nullptr);
    ASSERT_NE(command("flag"), nullptr);
    EXPECT_EQ(command("flag")->descriptor.metaFlags, 0x800u | 0x100u);
    EXPECT_EQ(command("letter")->descriptor.metaFlags, 0x800u | 0x2000000u);
    EXPECT_EQ(command("intValue")->descriptor.metaFlags, 0x800u);
    EXPECT_EQ(command("flags")->descriptor.metaFlags, 0x800u | 0x100u);
    EXPECT_EQ(command("segments")->descriptor.valueClass, ClassOf("Segment"));
    EXPECT_STREQ(command("segments")->array.elementClassName, "Segment");
    // from and to: a nested run each, of x and y.
    EXPECT_EQ(command("segments")->array.count, 6);
}

TEST(ScriptFieldDepth, ANestingCycleStopsAtTheLimitWithOneReport)
{
    // Tree.root (a Node) nests Node through its list of children: eight levels
    // are built, the ninth is cut, reported once for the whole cache.
    HeldCache cache(ClassOf("Tree"));
    TestLog::ExpectError(kDepthError);
    bool reported = false;
    const SerializationCommandList* list =
        GetCachedSerializationCommands(cache.cache, kCommandListBinaryRead, &reported);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(reported);
    // root's run, then for the levels 1 to 7 value and the children array, and
    // for level 8 value alone.
    EXPECT_EQ(list->Size(), 1u + 2u * 7u + 1u);

    // The uncached byte-swapped list is built, and reports, on every call.
    Tree* tree = NewScript<Tree>();
    for (int call = 0; call < 2; ++call)
    {
        TestLog::ExpectError(kDepthError);
        Bytes bytes = WriteFields(tree, cache.cache);
        ReadFields<SwappedBinaryReadTransfer>(bytes, tree, cache.cache);
    }
}

TEST(ScriptFieldDepth, TwoClassesNestingEachOtherStopAtTheLimitWithOneReport)
{
    // CycleA is walked at the odd depths, CycleB at the even ones; at depth 8
    // CycleB's field is cut.
    HeldCache cache(ClassOf("CycleHolder"));
    TestLog::ExpectError("Serialization depth limit exceeded at 'FieldTests::CycleB'. There may "
                         "be an object composition cycle in one or more of your serialized "
                         "classes.");
    bool reported = false;
    const SerializationCommandList* list =
        GetCachedSerializationCommands(cache.cache, kCommandListBinaryWrite, &reported);
    ASSERT_NE(list, nullptr);
    // start's run; A: value and B's run (4 times); B at depth 8: nothing.
    EXPECT_EQ(list->Size(), 1u + 4u * 2u + 3u);

    // Written, every level gets a new default object; the chain ends there.
    CycleHolder* holder = NewScript<CycleHolder>();
    Bytes bytes = WriteFields(holder, cache.cache);
    EXPECT_EQ(bytes.size(), 4u * 4u);
    ASSERT_NE(holder->start, nullptr);
    EXPECT_NE(holder->start->other->other->other->other->other->other->other, nullptr);
}

TEST(ScriptFieldDepth, StructsNestInStructsAtAnyDepth)
{
    HeldCache cache(ClassOf("DeepStructs"));
    DeepStructs* script = NewScript<DeepStructs>();
    script->deep.inner.inner.inner.inner.inner.inner.inner.inner.inner.value = 0x01020304;
    Bytes bytes = WriteFields(script, cache.cache);
    EXPECT_EQ(bytes, ByteBuilder().I32(0x01020304).Get());
    DeepStructs* copy = NewScript<DeepStructs>();
    ReadFields<SwappedBinaryReadTransfer>(ByteBuilder(true).I32(7).Get(), copy, cache.cache);
    EXPECT_EQ(copy->deep.inner.inner.inner.inner.inner.inner.inner.inner.inner.value, 7);
}

TEST(ScriptFieldCache, ListsAreBuiltOnceAndTheSwappedOneNever)
{
    HeldCache cache(ClassOf("PrivateDerived"));
    bool reported = false;
    const SerializationCommandList* read =
        GetCachedSerializationCommands(cache.cache, kCommandListBinaryRead, &reported);
    ASSERT_NE(read, nullptr);
    SerializationCommandCache* record = cache.cache->GetCommandCache();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 5);
    const CommandListKey order[] = {1, 3, 6, 263, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(record->entries[i].key, order[i]);
    EXPECT_EQ(GetCachedSerializationCommands(cache.cache, kCommandListBinaryRead, &reported), read);
    EXPECT_EQ(GetCachedSerializationCommands(cache.cache, kCommandListSwappedBinaryRead, &reported),
              nullptr);
    EXPECT_EQ(cache.cache->GetCommandCache(), record);
    EXPECT_FALSE(reported);
}

TEST(ScriptFieldCache, TwoThreadsBuildingTheSameClassKeepOneRecord)
{
    for (int round = 0; round < 4; ++round)
    {
        HeldCache cache(ClassOf("PrivateDerived"));
        std::atomic<int> ready{0};
        const SerializationCommandList* seen[2] = {};
        auto build = [&](int index)
        {
            AttachCurrentThreadToScripts(ScriptingDomainGet());
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool reported = false;
            seen[index] =
                GetCachedSerializationCommands(cache.cache, kCommandListBinaryWrite, &reported);
            DetachCurrentThreadFromScripts();
        };
        std::thread first(build, 0), second(build, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(CommandNames(*seen[0]),
                  (std::vector<std::string>{"basePublic", "derivedPrivate"}));
    }
}

TEST(ScriptFieldCallbacks, BeforeWritingAndAfterReadingAroundTheirOwnFields)
{
    HeldCache cache(ClassOf("WithCallbacks"));
    WithCallbacks* script = NewScript<WithCallbacks>();
    script->value = 3;
    script->part = New<Part>();
    script->part->value = 4;
    WithCallbacks::s_Calls.clear();
    Bytes bytes = WriteFields(script, cache.cache);
    EXPECT_EQ(WithCallbacks::s_Calls, (std::vector<std::string>{"before 3", "part before 4"}));

    WithCallbacks* copy = NewScript<WithCallbacks>();
    WithCallbacks::s_Calls.clear();
    ReadFields<BinaryReadTransfer>(bytes, copy, cache.cache);
    // The nested part was null: a new one is made, then read.
    EXPECT_EQ(WithCallbacks::s_Calls, (std::vector<std::string>{"part after 4", "after 3"}));
    ASSERT_NE(copy->part, nullptr);
    EXPECT_EQ(copy->part->before, 0);
    EXPECT_EQ(copy->part->after, 1);

    // The remap list keeps the callbacks although no field holds a reference.
    bool reported = false;
    const SerializationCommandList* remap =
        GetCachedSerializationCommands(cache.cache, kCommandListRemap, &reported);
    ASSERT_NE(remap, nullptr);
    std::vector<std::string> names = CommandNames(*remap);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "<before>");
    EXPECT_EQ(names.back(), "<after>");
}
}  // namespace
}  // namespace FieldTests
