#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeObjectBlock.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"
#include "Runtime/Testing/Sanitizers.h"

using namespace RuntimeTests;

namespace CollectorTests
{
// Objects that tell when they are finalized, and on which thread.
struct Finalized
{
    int32_t id;
    pthread_t thread;
};
std::mutex s_FinalizedLock;
std::vector<Finalized> s_Finalized;

std::vector<Finalized> TakeFinalized()
{
    std::lock_guard<std::mutex> lock(s_FinalizedLock);
    std::vector<Finalized> taken;
    taken.swap(s_Finalized);
    return taken;
}

void RecordFinalized(int32_t id)
{
    std::lock_guard<std::mutex> lock(s_FinalizedLock);
    s_Finalized.push_back(Finalized{id, pthread_self()});
}

#define TRACKED_MEMBERS(X)                                                                         \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, check,                                                                       \
      kScriptingFieldPublic) /* id * 7, to see that the memory was not reused */                   \
    X(Field, Tracked*, next, kScriptingFieldPublic)                                                \
    X(Static, Tracked*, s_Static, kScriptingFieldPublic)

class Tracked : public System::Object
{
    TAVIX_MANAGED_CLASS(Tracked, System::Object)

    void Finalize() override { RecordFinalized(id); }

    TAVIX_MANAGED_MEMBERS(TRACKED_MEMBERS)
};
Tracked* Tracked::s_Static = nullptr;

#define TRACKED_EXCEPTION_MEMBERS(X) X(Field, int32_t, id, kScriptingFieldPublic)

class TrackedException : public System::Exception
{
    TAVIX_MANAGED_CLASS(TrackedException, System::Exception)

    void Finalize() override { RecordFinalized(id); }

    TAVIX_MANAGED_MEMBERS(TRACKED_EXCEPTION_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Tracked, "RuntimeTests", "CollectorTests", "Tracked",
                                 TRACKED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TrackedException, "RuntimeTests", "CollectorTests",
                                 "TrackedException", TRACKED_EXCEPTION_MEMBERS);

#define LINKED_MEMBERS(X)                                                                          \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, check, kScriptingFieldPublic) /* id * 7 */                                   \
    X(Field, Linked*, next, kScriptingFieldPublic)                                                 \
    X(Static, Linked*, s_Static, kScriptingFieldPublic)

// Tracked without a finalizer, so that its objects can share a block.
class Linked : public System::Object
{
    TAVIX_MANAGED_CLASS(Linked, System::Object)

    TAVIX_MANAGED_MEMBERS(LINKED_MEMBERS)
};
Linked* Linked::s_Static = nullptr;

TAVIX_MANAGED_CLASS_REGISTRATION(Linked, "RuntimeTests", "CollectorTests", "Linked",
                                 LINKED_MEMBERS);

// A new object of a class with id and check fields, and the test that its
// memory still holds them.
template <class T>
T* MakeChecked(int32_t id)
{
    T* t = New<T>();
    t->id = id;
    t->check = id * 7;
    return t;
}

template <class T>
bool Intact(const T* t, int32_t id)
{
    return t != nullptr && t->GetScriptingClass() == T::GetScriptingClassStatic() && t->id == id &&
           t->check == id * 7;
}

Tracked* MakeTracked(int32_t id)
{
    return MakeChecked<Tracked>(id);
}

Linked* MakeLinked(int32_t id)
{
    return MakeChecked<Linked>(id);
}

TEST(ScriptRuntimeHandles, PinnedHandlesHoldTheirTargetUntilFreed)
{
    Tag* tag = New<Tag>();
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(tag);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ScriptRuntimeGCHandleGetTarget(handle), tag);
    uint32_t other = ScriptRuntimeGCHandleNewPinned(tag);
    EXPECT_NE(other, handle);

    ScriptRuntimeGCHandleFree(handle);
    EXPECT_EQ(ScriptRuntimeGCHandleGetTarget(handle), nullptr);
    ScriptRuntimeGCHandleFree(handle);      // free twice: ignored
    ScriptRuntimeGCHandleFree(other ^ 1u);  // another kind: ignored
    EXPECT_EQ(ScriptRuntimeGCHandleGetTarget(other), tag);
    EXPECT_EQ(ScriptRuntimeGCHandleGetTarget(0), nullptr);
    EXPECT_EQ(ScriptRuntimeGCHandleGetTarget(0xFFFFFFF3u), nullptr);  // past the table
    ScriptRuntimeGCHandleFree(other);

    // The table grows and reuses freed slots.
    std::vector<uint32_t> handles;
    std::set<uint32_t> distinct;
    for (int i = 0; i < 5000; ++i)
    {
        handles.push_back(ScriptRuntimeGCHandleNewPinned(i % 2 == 0 ? tag : nullptr));
        distinct.insert(handles.back());
    }
    EXPECT_EQ(distinct.size(), handles.size());
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(ScriptRuntimeGCHandleGetTarget(handles[i]), i % 2 == 0 ? tag : nullptr);
    for (uint32_t h : handles)
        ScriptRuntimeGCHandleFree(h);
    uint32_t again = ScriptRuntimeGCHandleNewPinned(tag);
    EXPECT_NE(distinct.count(again), 0u);
    ScriptRuntimeGCHandleFree(again);
}

TEST(ScriptRuntimeThreads, AttachOnceDetachOnceAndTheMainThreadStays)
{
    ScriptingThread* main = ScriptRuntimeThreadCurrent();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet()), main);
    ScriptRuntimeThreadDetach(main);
    EXPECT_EQ(ScriptRuntimeThreadCurrent(), main);
    EXPECT_EQ(ScriptRuntimeDomainGet(), ScriptRuntimeDomainGet());

    std::thread(
        [main]
        {
            EXPECT_EQ(ScriptRuntimeThreadCurrent(), nullptr);
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            ASSERT_NE(thread, nullptr);
            EXPECT_NE(thread, main);
            EXPECT_EQ(ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet()), thread);
            EXPECT_EQ(ScriptRuntimeThreadCurrent(), thread);
            EXPECT_NE(New<Tag>(), nullptr);
            ScriptRuntimeThreadDetach(main);  // not this thread's: nothing happens
            EXPECT_EQ(ScriptRuntimeThreadCurrent(), thread);
            ScriptRuntimeThreadDetach(thread);
            EXPECT_EQ(ScriptRuntimeThreadCurrent(), nullptr);
        })
        .join();
}

TEST(ScriptRuntimeFinalizers, RunOnlyWhenAskedAndOnTheAskingThread)
{
    ScriptRuntimeRunFinalizers();  // whatever earlier tests left
    TakeFinalized();
    // Made on a thread that then ends: no stack holds them any more.
    OnAttachedThread(
        []
        {
            for (int32_t id = 1; id <= 20; ++id)
                MakeTracked(id);
        });
    ScriptRuntimeCollect();
    ScriptRuntimeCollect();
    EXPECT_TRUE(TakeFinalized().empty());  // finalizers wait for the engine
    ScriptRuntimeRunFinalizers();
    std::vector<Finalized> finalized = TakeFinalized();
    std::multiset<int32_t> ids;
    for (const Finalized& f : finalized)
    {
        if (f.id >= 1 && f.id <= 20)
            ids.insert(f.id);
        EXPECT_TRUE(pthread_equal(f.thread, pthread_self()));
    }
    // The collector scans conservatively: a stale word may keep any one of
    // them alive, so not every one need be finalized; none twice, and the
    // pass frees some.
    EXPECT_FALSE(ids.empty());
    for (int32_t id = 1; id <= 20; ++id)
        EXPECT_LE(ids.count(id), 1u) << id;
    // Classes without a finalizer of their own are not tracked.
    EXPECT_EQ(Tag::GetScriptingClassStatic()->flags & kScriptingClassHasFinalizer, 0u);
    EXPECT_NE(Tracked::GetScriptingClassStatic()->flags & kScriptingClassHasFinalizer, 0u);
}

// Overwrites the stack below this frame, where stale object pointers may linger.
// Not instrumented by the address sanitizer, whose red zones around the array
// (and fake stack, when it detects use after return) no write would reach.
[[gnu::noinline, gnu::no_sanitize_address]] void ScrubStack()
{
    volatile char scratch[64 * 1024];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0;
}

[[gnu::noinline]] void ThrowTracked(int32_t id)
{
    // Collections while the exception unwinds these frames.
    struct AllocatesWhileUnwinding
    {
        ~AllocatesWhileUnwinding()
        {
            for (int i = 0; i < 5; ++i)
                New<Tag>();
        }
    } guard;
    auto* exception = New<TrackedException>(System::String::New("in flight"));
    exception->id = id;
    Throw(exception);
}

TEST(ScriptRuntimeCollectorStress, NothingReachableIsCollectedWhenEveryAllocationCollects)
{
#if TAVIX_THREAD_SANITIZER
    // The collector stops each registered thread with a signal and restarts it
    // with another, which arrives while the thread waits in the stop handler.
    // The thread sanitizer holds back a signal that comes outside a blocking
    // call until the thread's next intercepted call: a thread waiting for a
    // lock that the collecting thread holds never takes it, and a thread that
    // takes the stop signal that way runs the restart signal nested inside it,
    // after which the sanitizer restores the wrong signal mask and the thread
    // blocks every signal for good. The next collection cannot stop it and
    // aborts ("Signals delivery fails constantly"). Two threads registered with
    // the collector and nothing of this runtime show both, under gcc 12's and
    // clang 14's sanitizer alike.
    GTEST_SKIP() << "the thread sanitizer cannot deliver the collector's stop signals to a "
                    "second running thread";
#endif
    TakeFinalized();
    ScriptRuntimeSetCollectBeforeEveryAllocation(true);

    // Reachable only through a pinned handle, a static field, array elements.
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(MakeTracked(100));
    Tracked::s_Static = MakeTracked(101);
    Tracked::s_Static->next = MakeTracked(102);
    auto* array = System::ArrayOf<Tracked*>::New(3);
    uint32_t arrayHandle = ScriptRuntimeGCHandleNewPinned(array);
    array = nullptr;
    for (int32_t i = 0; i < 3; ++i)
        static_cast<System::ArrayOf<Tracked*>*>(ScriptRuntimeGCHandleGetTarget(arrayHandle))
            ->Data()[i] = MakeTracked(110 + i);

    // Reachable only from the stack of a second attached thread, which
    // allocates and collects too. This thread waits for it blocked, where the
    // second thread's collections can stop it.
    std::mutex stageLock;
    std::condition_variable stageSet;
    bool started = false;
    std::atomic<bool> finish{false};
    bool threadKept = false;
    std::thread second(
        [&]
        {
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            Tracked* local = MakeTracked(120);
            local->next = MakeTracked(121);
            {
                std::lock_guard<std::mutex> lock(stageLock);
                started = true;
            }
            stageSet.notify_one();
            while (!finish.load())
                New<Tag>();
            threadKept = Intact(local, 120) && Intact(local->next, 121);
            ScriptRuntimeThreadDetach(thread);
        });
    {
        std::unique_lock<std::mutex> lock(stageLock);
        stageSet.wait(lock, [&] { return started; });
    }

    // Reachable only from a thrown exception.
    bool exceptionKept = false;
    try
    {
        ThrowTracked(130);
    }
    catch (const ScriptingThrownException& e)
    {
        for (int i = 0; i < 20; ++i)
            New<Tag>();
        auto* exception = As<TrackedException>(e.GetException());
        exceptionKept = exception != nullptr && exception->id == 130 &&
                        exception->m_Message != nullptr && exception->m_Message->get_Length() == 9;
    }

    // Garbage made meanwhile, on a thread that has ended.
    OnAttachedThread(
        []
        {
            for (int32_t id = 200; id < 230; ++id)
                MakeTracked(id)->next = MakeTracked(id + 1000);
        });
    for (int i = 0; i < 50; ++i)
        New<Tag>();
    finish = true;
    second.join();
    ScriptRuntimeSetCollectBeforeEveryAllocation(false);
    // An object that a finalizable object refers to stays alive until that
    // finalizer has run: a chain of two takes two rounds, more when a stale
    // copy of a pointer on this stack holds an object for a round (the
    // collector scans stacks conservatively).
    std::vector<Finalized> finalizedList;
    auto garbageFinalized = [&finalizedList]
    {
        return std::count_if(finalizedList.begin(), finalizedList.end(),
                             [](const Finalized& f) { return f.id >= 200; });
    };
    for (int round = 0; round < 10 && garbageFinalized() < 60; ++round)
    {
        ScrubStack();
        ScriptRuntimeCollect();
        ScriptRuntimeRunFinalizers();
        std::vector<Finalized> more = TakeFinalized();
        finalizedList.insert(finalizedList.end(), more.begin(), more.end());
    }

    EXPECT_TRUE(threadKept);
    EXPECT_TRUE(exceptionKept);
    EXPECT_TRUE(Intact(static_cast<Tracked*>(ScriptRuntimeGCHandleGetTarget(handle)), 100));
    EXPECT_TRUE(Intact(Tracked::s_Static, 101));
    EXPECT_TRUE(Intact(Tracked::s_Static->next, 102));
    auto* kept =
        static_cast<System::ArrayOf<Tracked*>*>(ScriptRuntimeGCHandleGetTarget(arrayHandle));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Intact(kept->Data()[i], 110 + i));

    // What holds under a conservative collector: nothing reachable is
    // finalized and nothing twice. Whether every unreachable one is found is
    // not promised (a stale word may keep one), only that the rounds find some.
    std::set<int32_t> finalized;
    for (const Finalized& f : finalizedList)
    {
        EXPECT_TRUE(finalized.insert(f.id).second) << f.id << " was finalized twice";
        EXPECT_TRUE(pthread_equal(f.thread, pthread_self()))
            << "finalizer of " << f.id << " off the main thread";
    }
    for (int32_t id : {100, 101, 102, 110, 111, 112})
        EXPECT_EQ(finalized.count(id), 0u) << id << " was reachable but finalized";
    EXPECT_GT(garbageFinalized(), 0);
    ScriptRuntimeGCHandleFree(handle);
    ScriptRuntimeGCHandleFree(arrayHandle);
    Tracked::s_Static = nullptr;
}

// --- The liveness pass ---

#define NODE_MEMBERS(X)                                                                            \
    X(Interface, ICounter)                                                                         \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, Node*, next, kScriptingFieldPublic)                                                   \
    X(Field, System::ArrayOf<Node*>*, children, kScriptingFieldPublic)                             \
    X(Field, System::ArrayOf<Labelled>*, labels,                                                   \
      kScriptingFieldPublic) /* value type elements with a reference each */                       \
    X(Field, ICounter*, counter, kScriptingFieldPublic) /* points into the object it refers to */  \
    X(Field, System::Object*, boxed, kScriptingFieldPublic)                                        \
    X(Static, Node*, s_Root, kScriptingFieldPublic)

class Node : public System::Object, public ICounter
{
    TAVIX_MANAGED_CLASS(Node, System::Object)

    int32_t Count() override { return value; }

    TAVIX_MANAGED_MEMBERS(NODE_MEMBERS)
};
Node* Node::s_Root = nullptr;

TAVIX_MANAGED_CLASS_REGISTRATION(Node, "RuntimeTests", "CollectorTests", "Node", NODE_MEMBERS);

// A node whose class is derived: the filter takes derived classes too.
class LeafNode : public Node
{
    TAVIX_MANAGED_CLASS(LeafNode, Node)
};
TAVIX_MANAGED_CLASS_REGISTRATION(LeafNode, "RuntimeTests", "CollectorTests", "LeafNode",
                                 TAVIX_NO_MEMBERS);

Node* MakeNode(int32_t value)
{
    Node* n = value >= 100 ? New<LeafNode>() : New<Node>();
    n->value = value;
    return n;
}

struct Reported
{
    std::vector<int32_t> values;
    std::vector<int32_t> batchSizes;
};

void Collect(System::Object** objects, int32_t count, void* userData)
{
    auto* reported = static_cast<Reported*>(userData);
    reported->batchSizes.push_back(count);
    for (int32_t i = 0; i < count; ++i)
        reported->values.push_back(static_cast<Node*>(objects[i])->value);
}

std::vector<int32_t> Sorted(std::vector<int32_t> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST(ScriptRuntimeLiveness, ReportsEachReachableObjectOfTheFilterOnceInBatches)
{
    // s_Root(1) -> next(2) -> next back to 1 (a cycle)
    //   children: [3, null, 100(leaf)];  labels[0].label -> a string, labels hold no nodes
    //   counter -> the interface part of 4;  boxed -> a box of Labelled (no node)
    // A separate root 5 -> next 2 (already seen) and children [6].
    Node* root = MakeNode(1);
    root->next = MakeNode(2);
    root->next->next = root;
    root->children = System::ArrayOf<Node*>::New(3);
    root->children->Data()[0] = MakeNode(3);
    root->children->Data()[2] = MakeNode(100);
    root->labels = System::ArrayOf<Labelled>::New(2);
    root->labels->Data()[0].label = System::String::New("label");
    Node* four = MakeNode(4);
    root->counter = four;
    Labelled value{1, nullptr};
    root->boxed = ScriptRuntimeBox(Labelled::GetScriptingClassStatic(), &value);
    Node::s_Root = root;
    Node* other = MakeNode(5);
    other->next = root->next;
    other->children = System::ArrayOf<Node*>::New(1);
    other->children->Data()[0] = MakeNode(6);
    MakeNode(7);  // unreachable

    Reported reported;
    ScriptingLivenessState* state =
        ScriptRuntimeLivenessBegin(Node::GetScriptingClassStatic(), 2, &Collect, &reported);
    ScriptRuntimeLivenessFromStatics(state);
    EXPECT_EQ(Sorted(reported.values), (std::vector<int32_t>{1, 2, 3, 4, 100}));
    EXPECT_EQ(reported.batchSizes, (std::vector<int32_t>{2, 2, 1}));  // reported before it returned

    reported = Reported();
    ScriptRuntimeLivenessFromRoot(other, state);
    EXPECT_EQ(Sorted(reported.values), (std::vector<int32_t>{5, 6}));  // 2 was reported already
    ScriptRuntimeLivenessEnd(state);

    // A new pass starts afresh; the filter narrows to derived classes.
    reported = Reported();
    state =
        ScriptRuntimeLivenessBegin(LeafNode::GetScriptingClassStatic(), 100, &Collect, &reported);
    ScriptRuntimeLivenessFromRoot(root, state);
    ScriptRuntimeLivenessEnd(state);
    EXPECT_EQ(reported.values, (std::vector<int32_t>{100}));
    Node::s_Root = nullptr;
}

TEST(ScriptRuntimeObjectBlocks, TheBlockLivesWhileOneObjectIsHeldAndKeepsWhatEachRefersTo)
{
    // Classes whose objects cannot share a block: nothing is made.
    System::Object* untouched[2] = {nullptr, nullptr};
    EXPECT_FALSE(ScriptRuntimeNewObjectBlock(Tracked::GetScriptingClassStatic(), 2, untouched));
    EXPECT_FALSE(
        ScriptRuntimeNewObjectBlock(AbstractShape::GetScriptingClassStatic(), 2, untouched));
    EXPECT_FALSE(ScriptRuntimeNewObjectBlock(g_ScriptingBuiltinClasses[kScriptingBuiltinString], 2,
                                             untouched));
    EXPECT_FALSE(ScriptRuntimeNewObjectBlock(Linked::GetScriptingClassStatic(), 0, untouched));
    EXPECT_EQ(untouched[0], nullptr);

    // Made on a thread that then ends, each object referring to one made
    // apart; only the last object of the block is held, by a static field.
    // The others' addresses are kept hidden from the collector.
    constexpr int32_t kCount = 40;
    constexpr uintptr_t kHidden = ~uintptr_t(0);
    std::vector<uintptr_t> hidden;
    OnAttachedThread(
        [&hidden]
        {
            System::Object* objects[kCount];
            ASSERT_TRUE(
                ScriptRuntimeNewObjectBlock(Linked::GetScriptingClassStatic(), kCount, objects));
            const size_t size = size_t(Linked::GetScriptingClassStatic()->instanceSize);
            for (int32_t i = 0; i < kCount; ++i)
            {
                auto* linked = static_cast<Linked*>(objects[i]);
                EXPECT_TRUE(linked->id == 0 && linked->next == nullptr) << i;
                if (i > 0)
                {
                    const uintptr_t gap = uintptr_t(objects[i]) - uintptr_t(objects[i - 1]);
                    EXPECT_TRUE(gap >= size && gap % 16 == 0) << i;
                }
                linked->id = i;
                linked->check = i * 7;
                linked->next = MakeLinked(1000 + i);
                hidden.push_back(uintptr_t(objects[i]) ^ kHidden);
            }
            Linked::s_Static = static_cast<Linked*>(objects[kCount - 1]);
        });
    ScrubStack();
    for (int round = 0; round < 3; ++round)
    {
        ScriptRuntimeCollect();
        for (int32_t i = 0; i < 2000; ++i)
            MakeLinked(-1)->next = MakeLinked(-2);
    }
    ASSERT_EQ(hidden.size(), size_t(kCount));
    for (int32_t i = 0; i < kCount; ++i)
    {
        auto* linked = reinterpret_cast<Linked*>(hidden[size_t(i)] ^ kHidden);
        EXPECT_TRUE(Intact(linked, i)) << i;
        EXPECT_TRUE(Intact(linked->next, 1000 + i)) << i;
    }
    Linked::s_Static = nullptr;
}
}  // namespace CollectorTests
