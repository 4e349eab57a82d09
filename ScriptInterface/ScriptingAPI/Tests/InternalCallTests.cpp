/*
 * Checks how script methods reach engine functions that are registered under text keys. An entry
 * type supplies a key and a function type, and the call macro resolves the key on first use and
 * keeps the result in a slot belonging to that entry. Registrations and bound slots outlast a
 * single test, so the tests use names of their own, put back what they replace and assert a slot's
 * state before relying on it. The last tests check the real call table, two math calls bound
 * through it, and a repeated start of the runtime.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <latch>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
// Engine functions registered only by these tests, under names of their own.
int32_t MeshSetVertices(int32_t count)
{
    // The functions in this group add different amounts, so a result shows which one ran.
    // Different bodies also keep a linker from folding them into one address, which the pointer
    // comparisons depend on.
    return count + 1;
}
int32_t MeshSetVerticesReplacement(int32_t count)
{
    return count + 100;
}
int32_t ExactKeyFunction(int32_t count)
{
    return count + 1000;
}
int32_t ThreadedFunction(int32_t value)
{
    return value * 2;
}

// The key is matched only as text, while Function is the type the call is made with; that is why a
// key naming a vector array can stand over a function taking a count. The tests register only the
// bare name, so binding this entry goes through the fallback.
struct MeshSetVerticesEntry
{
    using Function = int32_t (*)(int32_t);
    static constexpr const char* kKey =
        "TavixEngine.TestShape::set_vertices(TavixEngine.Vector3[])";
};
// Has a slot of its own, which stays unbound until the thread test runs.
struct ThreadedEntry
{
    using Function = int32_t (*)(int32_t);
    static constexpr const char* kKey = "TavixTests.Threaded::Call(System.Int32)";
};
// No test here registers this key or its bare name.
struct MissingEntry
{
    using Function = int32_t (*)(int32_t);
    static constexpr const char* kKey = "TavixTests.Missing::Call(System.Int32)";
};

// Two managed methods that call the same internal call.
int32_t FirstWrapper(int32_t count)
{
    return TAVIX_INTERNAL_CALL(MeshSetVerticesEntry)(count);
}
int32_t SecondWrapper(int32_t count)
{
    // The factor makes the two wrappers' results differ: 4 gives 4 * 10 + 1 = 41 here and 5 in the
    // first.
    return TAVIX_INTERNAL_CALL(MeshSetVerticesEntry)(count * 10);
}

std::string_view BareName(std::string_view key)
{
    // Without a parenthesis, find returns npos and the whole key is kept. The result is a view
    // into the caller's text and must not outlive it.
    return key.substr(0, key.find('('));
}

std::string ClassPathLower(std::string_view key)
{
    std::string path(key.substr(0, key.find("::")));
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}
}  // namespace

TEST(InternalCalls, ResolveByKeyThenByBareName)
{
    // One name is registered bare only, the other both bare and with its parameters, each time
    // with a different function. That makes the order of the two lookups visible.
    RegisterInternalCall("TavixEngine.TestShape::set_vertices",
                         reinterpret_cast<const void*>(&MeshSetVertices));
    RegisterInternalCall("TavixEngine.TestShape::set_triangles(System.Int32[])",
                         reinterpret_cast<const void*>(&ExactKeyFunction));
    RegisterInternalCall("TavixEngine.TestShape::set_triangles",
                         reinterpret_cast<const void*>(&MeshSetVerticesReplacement));

    struct Case
    {
        const char* key;
        const void* expected;
    };
    // The fallback cuts the key at the parenthesis and trims nothing, so a space before it stays
    // in the name and prevents a match.
    const Case cases[] = {
        {"TavixEngine.TestShape::set_vertices(TavixEngine.Vector3[])",
         reinterpret_cast<const void*>(&MeshSetVertices)},
        {"TavixEngine.TestShape::set_vertices", reinterpret_cast<const void*>(&MeshSetVertices)},
        {"TavixEngine.TestShape::set_vertices()", reinterpret_cast<const void*>(&MeshSetVertices)},
        // The whole key wins over the bare name.
        {"TavixEngine.TestShape::set_triangles(System.Int32[])",
         reinterpret_cast<const void*>(&ExactKeyFunction)},
        {"TavixEngine.TestShape::set_triangles(System.Int16[])",
         reinterpret_cast<const void*>(&MeshSetVerticesReplacement)},
        // Letter case counts; no prefix or partial match.
        {"TavixEngine.TestShape::Set_vertices(TavixEngine.Vector3[])", nullptr},
        {"tavixengine.testshape::set_vertices", nullptr},
        {"TavixEngine.TestShape::set_vertice(TavixEngine.Vector3[])", nullptr},
        {"TavixEngine.TestShape::set_vertices (TavixEngine.Vector3[])", nullptr},
        {"(TavixEngine.Vector3[])", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveInternalCall(c.key), c.expected) << c.key;
}

TEST(InternalCalls, SlotBindsOnceAndIsSharedByEveryCallerOfTheName)
{
    // Registering again here keeps this test independent of whether the previous one ran.
    RegisterInternalCall("TavixEngine.TestShape::set_vertices",
                         reinterpret_cast<const void*>(&MeshSetVertices));
    EXPECT_EQ(FirstWrapper(4), 5);
    ASSERT_TRUE(InternalCallSlot<MeshSetVerticesEntry>::IsBound());

    // A new function under the name is not seen: neither caller resolves again.
    RegisterInternalCall("TavixEngine.TestShape::set_vertices",
                         reinterpret_cast<const void*>(&MeshSetVerticesReplacement));
    // The replacement would have given 104, so 5 shows that the slot still holds the first
    // function.
    EXPECT_EQ(FirstWrapper(4), 5);
    EXPECT_EQ(SecondWrapper(4), 41);
    RegisterInternalCall("TavixEngine.TestShape::set_vertices",
                         reinterpret_cast<const void*>(&MeshSetVertices));
}

TEST(InternalCalls, UnregisteredKeyRaisesMissingMethodAndStaysUnbound)
{
    ASSERT_EQ(ResolveInternalCall(MissingEntry::kKey), nullptr);
    // The second attempt shows that a failed lookup is not remembered as a binding: it must
    // resolve again and raise the same exception.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::string message;
        bool missingMethod = false;
        try
        {
            TAVIX_INTERNAL_CALL(MissingEntry)(1);
        }
        catch (const ScriptingThrownException& e)
        {
            // As gives null for an exception of another type, so the message stays empty and both
            // expectations below fail instead of the test crashing.
            auto* exception = As<System::MissingMethodException>(e.GetException());
            missingMethod = exception != nullptr;
            if (exception != nullptr)
                message = ScriptingStringToStdString(exception->get_Message()).c_str();
        }
        EXPECT_TRUE(missingMethod);
        EXPECT_EQ(message,
                  "Internal call TavixTests.Missing::Call(System.Int32) is not registered");
        EXPECT_FALSE(InternalCallSlot<MissingEntry>::IsBound());
    }
}

TEST(InternalCalls, EightThreadsBindingOneSlotAllReachTheFunction)
{
    RegisterInternalCall("TavixTests.Threaded::Call",
                         reinterpret_cast<const void*>(&ThreadedFunction));
    // The race under test is the first binding, so it means nothing if the slot is already bound.
    ASSERT_FALSE(InternalCallSlot<ThreadedEntry>::IsBound());
    constexpr int kThreads = 8;
    // The count equals the number of threads, so none proceeds until all have arrived and the
    // first calls overlap as much as possible.
    std::latch start(kThreads);
    // Workers only count successes and the main thread does the checking after the joins.
    std::atomic<int> reached{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                start.arrive_and_wait();
                if (TAVIX_INTERNAL_CALL(ThreadedEntry)(i) == i * 2)
                    reached.fetch_add(1);
            });
    // Joining comes before the total is read, and before the latch and counter that the threads
    // hold by reference go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(reached.load(), kThreads);
    EXPECT_TRUE(InternalCallSlot<ThreadedEntry>::IsBound());
}

TEST(InternalCalls, TableIsWellFormedOrderedAndRegistered)
{
    size_t count = 0;
    const InternalCallEntry* table = GetInternalCallTable(&count);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(count, 0u);
    // Holds views into the table's own key text, which must stay in place while the loop runs.
    std::set<std::string_view> names;
    std::string previousClass;
    for (size_t i = 0; i < count; ++i)
    {
        std::string_view key = table[i].key;
        SCOPED_TRACE(std::string(key));
        EXPECT_TRUE(key.starts_with("TavixEngine."));
        EXPECT_NE(key.find("::"), std::string_view::npos);
        ASSERT_NE(key.find('('), std::string_view::npos);
        EXPECT_TRUE(key.ends_with(")"));
        EXPECT_EQ(key.find(' '), std::string_view::npos);
        // Uniqueness is required of the bare name, not the whole key: two overloads would register
        // under the same name and one would hide the other.
        EXPECT_TRUE(names.insert(BareName(key)).second) << "registered twice";
        // Classes come in the order of their paths, ignoring letter case.
        std::string klass = ClassPathLower(key);
        // Equal paths are allowed, since a class can have several entries in a row.
        EXPECT_LE(previousClass, klass);
        previousClass = klass;
        // Registered under the bare name; the key binds to the implementation.
        EXPECT_EQ(ResolveInternalCall(std::string(BareName(key)).c_str()), table[i].function);
        EXPECT_EQ(ResolveInternalCall(table[i].key), table[i].function);
    }
}

TEST(InternalCalls, ManagedMathCallsBindThroughTheTable)
{
    using namespace TavixEngine;
    Bounds bounds{};
    bounds.ctor(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    EXPECT_TRUE(bounds.Contains(Vector3{1, 1, 1}));
    // Checked after the call, because it is the first call that binds the slot.
    EXPECT_TRUE(InternalCallSlot<InternalCalls::Bounds_INTERNAL_CALL_Internal_Contains>::IsBound());
    Matrix4x4 ortho = Matrix4x4::Ortho(-1, 1, -1, 1, 0.5f, 10);
    EXPECT_TRUE(InternalCallSlot<InternalCalls::Matrix4x4_Ortho>::IsBound());
    // The x scale is 2 / (right - left) = 2 / (1 - -1) = 1.
    EXPECT_FLOAT_EQ(ortho.m00, 1.0f);
}

TEST(ScriptRuntimeStartup, RuntimeRunsInItsRootDomainAndLeavesNumberFormattingAlone)
{
    EXPECT_TRUE(ScriptRuntimeIsInitialized());
    EXPECT_STREQ(ScriptingDomainGet()->name, kScriptRootDomainName);

    // snprintf follows the process locale, so a runtime that switched it to one with a decimal
    // comma would change this text to 1234,50.
    auto format = []
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", 1234.5f);
        return std::string(text);
    };
    std::string before = format();
    // A null locale only queries the current one. The answer is copied because a later setlocale
    // call may overwrite the returned buffer.
    std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    // Starting again over a running runtime answers true and changes nothing.
    const char* const arguments[] = {""};
    EXPECT_TRUE(InitializeScriptRuntime("Managed", "Managed", 1, arguments));
    EXPECT_EQ(format(), before);
    EXPECT_EQ(before, "1234.50");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
    EXPECT_TRUE(ScriptRuntimeIsInitialized());
}
