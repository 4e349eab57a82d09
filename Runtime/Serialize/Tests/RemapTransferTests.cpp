/*
 * Checks the two uses of the reference walk: remapping, where a functor is asked about each
 * reference an object transfers, and dependency collection, which gathers the IDs reachable
 * through followed references. A test builds a small graph of TestReferrer objects, runs the walk
 * and compares what was visited, rewritten or collected. The remapping tests need the functor set
 * on the transfer before VirtualTransfer runs. The collection tests share the static counter
 * s_RemapWalks, so they zero it just before the calls they measure.
 */
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// Records every reference handed to it; answers from a table (the ID itself
// when it is not in the table).
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int RemapID(int instanceID, uint32_t metaFlags) override
    {
        // Recorded before the lookup and without filtering, so null references (ID 0) and repeated
        // ones show up in the list too.
        visits.push_back({instanceID, metaFlags});
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }

    std::vector<std::pair<int, uint32_t>> visits;
    std::map<int, int> table;
};

// A fresh fixture is built for each test, so write-back in one test cannot leak into another. The
// graph holds a followed reference, an unfollowed one, a list with a null in the middle and a
// nested struct.
struct RemapFixture : ::testing::Test
{
    TestReferrer* a = NewTestObject<TestReferrer>();
    TestReferrer* b = NewTestObject<TestReferrer>();
    TestReferrer* c = NewTestObject<TestReferrer>();
    TestReferrer* d = NewTestObject<TestReferrer>();
    TestReferrer* walked = NewTestObject<TestReferrer>();

    void SetUp() override
    {
        walked->number = 5;
        walked->followed = a;
        walked->notFollowed = b;
        walked->list.push_back(c);
        walked->list.push_back(nullptr);
        walked->list.push_back(a);
        walked->link.tag = 3;
        walked->link.target = d;
        walked->label = "unchanged";
    }
    void TearDown() override { DestroyTestObjects({a, b, c, d, walked}); }
};

TEST_F(RemapFixture, VisitsEveryReferenceInOrderWithTheFlagsInForce)
{
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&functor);
    walked->VirtualTransfer(transfer);

    const uint32_t follow = kFieldFollowReference;
    // The object a appears twice because this walk does not merge duplicates, and the null list
    // entry is reported as ID 0. Only notFollowed arrives with flags 0.
    std::vector<std::pair<int, uint32_t>> expected = {
        {a->GetInstanceID(), follow}, {b->GetInstanceID(), 0},
        {c->GetInstanceID(), follow}, {0, follow},
        {a->GetInstanceID(), follow}, {d->GetInstanceID(), follow},
    };
    EXPECT_EQ(functor.visits, expected);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    // Without write-back nothing changes.
    EXPECT_EQ(walked->followed, a);
    EXPECT_EQ(walked->list[0], c);
    EXPECT_EQ(walked->link.target, d);
}

TEST_F(RemapFixture, WriteBackReplacesEachReferenceByTheObjectOfTheAnsweredID)
{
    RecordingFunctor functor;
    // The answer is applied once: a becomes b wherever it is referenced, while b and c are not in
    // the table and keep their IDs.
    functor.table[a->GetInstanceID()] = b->GetInstanceID();
    functor.table[d->GetInstanceID()] = -999998;  // names no object
    PPtrRemapTransfer transfer(kIsCloningObject, true);
    transfer.SetGenerateIDFunctor(&functor);
    walked->VirtualTransfer(transfer);

    EXPECT_EQ(walked->followed, b);
    EXPECT_EQ(walked->notFollowed, b);
    ASSERT_EQ(walked->list.size(), 3u);
    EXPECT_EQ(walked->list[0], c);
    EXPECT_EQ(walked->list[1], nullptr);
    EXPECT_EQ(walked->list[2], b);
    EXPECT_EQ(walked->link.target, nullptr);
    EXPECT_EQ(walked->link.tag, 3);
    EXPECT_EQ(walked->number, 5);
    EXPECT_EQ(walked->label, "unchanged");
}

TEST(RemapTransfer, MetaFlagsOfEnclosingFieldsCombine)
{
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PushMetaFlags(0x40);
    transfer.PushMetaFlags(0x1);
    transfer.PushMetaFlags(0x10000);
    transfer.PushMetaFlags(0x800);  // deeper than the four the stack starts with
    // The flags are joined by OR: 0x40 | 0x1 | 0x10000 | 0x800 = 0x10841. Two pops drop 0x800 and
    // 0x10000, leaving 0x41.
    EXPECT_EQ(transfer.GetMetaFlags(), 0x10841u);
    transfer.PopMetaFlags();
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), 0x41u);
    transfer.PopMetaFlags();
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST(DependencyCollection, GathersWhatFollowedReferencesReachOnceThroughCycles)
{
    TestReferrer* a = NewTestObject<TestReferrer>();
    TestReferrer* b = NewTestObject<TestReferrer>();
    TestReferrer* c = NewTestObject<TestReferrer>();
    TestReferrer* unreached = NewTestObject<TestReferrer>();
    TestReferrer* other = NewTestObject<TestReferrer>();
    a->followed = b;
    b->list.push_back(a);  // a cycle
    b->link.target = c;
    c->notFollowed = unreached;  // not followed
    c->followed = c;             // onto itself
    other->followed = a;

    for (TestReferrer* start : {a, b})
    {
        IDCollectorFunctor::IDSet set;
        TestReferrer::s_RemapWalks = 0;
        CollectReferencedObjectIDs(start, set);
        EXPECT_EQ(set, (IDCollectorFunctor::IDSet{a->GetInstanceID(), b->GetInstanceID(),
                                                  c->GetInstanceID()}));
        // Three objects are reached and each is walked once, although a and b refer to each other
        // and c to itself.
        EXPECT_EQ(TestReferrer::s_RemapWalks, 3);
    }

    // From a set of objects into one set: what is in it already is not walked again.
    IDCollectorFunctor::IDSet set;
    // This fills the set with a, b and c. Starting from other then costs one walk, its own, since
    // a is already there; b and null cost none, so the set ends with four IDs.
    CollectReferencedObjectIDs(a, set);
    TestReferrer::s_RemapWalks = 0;
    CollectReferencedObjectIDs(other, set);
    CollectReferencedObjectIDs(b, set);
    CollectReferencedObjectIDs(nullptr, set);
    EXPECT_EQ(TestReferrer::s_RemapWalks, 1);
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(set.count(unreached->GetInstanceID()), 0u);
    EXPECT_EQ(set.count(0), 0u);
    // The collector writes nothing back.
    EXPECT_EQ(c->notFollowed, unreached);
    EXPECT_EQ(b->list[0], a);
    DestroyTestObjects({a, b, c, unreached, other});
}

TEST(DependencyCollection, LongChainsNeedNoDeepStack)
{
    // Deep enough that one nested walk per link would overflow the stack.
    const int kLength = 100000;
    std::vector<TestReferrer*> chain(kLength);
    for (int i = 0; i < kLength; ++i)
        chain[size_t(i)] = NewTestObject<TestReferrer>();
    for (int i = 0; i + 1 < kLength; ++i)
        chain[size_t(i)]->followed = chain[size_t(i) + 1];
    // Closing the ring lets a start in the middle reach everything: from 50000 up to 99999, then
    // from 0 up to 49999.
    chain.back()->followed = chain.front();

    IDCollectorFunctor::IDSet set;
    TestReferrer::s_RemapWalks = 0;
    CollectReferencedObjectIDs(chain[kLength / 2], set);
    EXPECT_EQ(set.size(), size_t(kLength));
    EXPECT_EQ(TestReferrer::s_RemapWalks, kLength);
    for (TestReferrer* link : chain)
        DestroySingleObject(link);
}
}  // namespace
