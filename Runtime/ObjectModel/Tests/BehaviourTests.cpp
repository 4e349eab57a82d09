/*
 * Tests when behaviours are in the update lists and in which order a pass calls them, including
 * passes during which behaviours are enabled, disabled or destroyed. The fixture makes each
 * behaviour on its own game object, and enabling it is what joins it to the lists. Tests then run
 * a pass and compare the shared call log, using onCall to change the lists from inside a running
 * pass. The last test covers how the enabled flag is serialized.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Tests/BehaviourTestClasses.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"

namespace
{
using Log = std::vector<std::string>;

// Remembers the game objects it makes and destroys them after each test, because the update lists
// are global and a leftover behaviour would be called in the next test's passes.
class BehaviourTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // An object the test has already destroyed is no longer found by its ID and is skipped,
        // where a stored pointer would dangle.
        for (int instanceID : m_GameObjects)
            if (Object* gameObject = Object::IDToPointer(instanceID))
                DestroyTestHierarchy(*static_cast<GameObject*>(gameObject));
        TakeBehaviourLog();
    }

    // A behaviour on a game object of its own, joined (when enabled and active)
    // with the execution order.
    TestBehaviour& NewBehaviour(const char* label, int executionOrder, bool enabled = true,
                                bool active = true)
    {
        GameObject& gameObject = NewGameObject(label, active);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        auto& behaviour = AddTestComponent<TestBehaviour>(gameObject, kTestBehaviourClassID);
        behaviour.label = label;
        // The lists take the execution order when a behaviour joins, and adding the component may
        // already have joined it with order 0. It is therefore disabled, given its order and only
        // then enabled.
        behaviour.SetEnabled(false);
        behaviour.executionOrder = executionOrder;
        behaviour.SetEnabled(enabled);
        // Clears what the setup above counted, so tests see only the adds and removes they cause
        // themselves.
        behaviour.adds = behaviour.removes = 0;
        return behaviour;
    }

    // Runs the Update list alone and returns the calls it made, leaving the log empty for the next
    // pass.
    static Log UpdatePass()
    {
        GetBehaviourManager().Update();
        return TakeBehaviourLog();
    }

    std::vector<int> m_GameObjects;  // instance IDs: a test may destroy one
};

TEST_F(BehaviourTest, ExecutionOrderDecidesWhateverTheOrderOfEnabling)
{
    // The numbers are indices into the behaviours array below, not execution orders.
    const std::vector<std::vector<int>> enablingOrders = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 4, 0, 3, 1}, {3, 0, 4, 2, 1}};
    for (const std::vector<int>& order : enablingOrders)
    {
        TestBehaviour* behaviours[] = {
            &NewBehaviour("10", 10, false), &NewBehaviour("0a", 0, false),
            &NewBehaviour("-5", -5, false), &NewBehaviour("0b", 0, false),
            &NewBehaviour("-1", -1, false)};
        for (int index : order)
            behaviours[index]->SetEnabled(true);
        // Indices 1 and 3 are the two behaviours with order 0, whose tie is settled by which was
        // enabled first. Only the first row enables "0a" first; in {2, 4, 0, 3, 1}, for example,
        // index 3 precedes index 1, so "0b" is called first.
        const bool aBeforeB =
            std::find(order.begin(), order.end(), 1) < std::find(order.begin(), order.end(), 3);
        Log expected = {"-5 update", "-1 update", aBeforeB ? "0a update" : "0b update",
                        aBeforeB ? "0b update" : "0a update", "10 update"};
        EXPECT_EQ(UpdatePass(), expected);
        // The order stays the same pass after pass.
        EXPECT_EQ(UpdatePass(), expected);
        // Each round needs empty lists, so the cleanup is run by hand. The IDs are dropped too,
        // since the framework calls TearDown again after the test.
        TearDown();
        m_GameObjects.clear();
    }
}

TEST_F(BehaviourTest, EachListCallsItsOwnOperation)
{
    TestBehaviour& b = NewBehaviour("b", 0);
    // Joined through a node that RemoveFromManager does not know, so the test has to take it out
    // itself before the behaviour is destroyed. This list also calls Update, hence the second "b
    // update".
    GetUpdateManager().AddBehaviour(b.laterUpdateNode, 0);
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetBehaviourManager().Update();
    GetUpdateManager().Update();
    EXPECT_EQ(TakeBehaviourLog(), (Log{"b fixed", "b late", "b update", "b update"}));
    GetUpdateManager().RemoveBehaviour(b.laterUpdateNode);
}

TEST_F(BehaviourTest, DisablingItselfDuringItsUpdate)
{
    NewBehaviour("a", 0);
    TestBehaviour& b = NewBehaviour("b", 0);
    NewBehaviour("c", 0);
    // Removes the node the pass is standing on; the pass must still go on to "c".
    b.onCall = [](TestBehaviour& self, const std::string&) { self.SetEnabled(false); };
    EXPECT_EQ(UpdatePass(), (Log{"a update", "b update", "c update"}));
    EXPECT_EQ(UpdatePass(), (Log{"a update", "c update"}));
    b.onCall = nullptr;
    b.SetEnabled(true);
    // Joined again: at the end of its key.
    EXPECT_EQ(UpdatePass(), (Log{"a update", "c update", "b update"}));
}

TEST_F(BehaviourTest, BehavioursEnabledDuringAPassAreFirstCalledInTheNext)
{
    TestBehaviour& a = NewBehaviour("a", 0);
    NewBehaviour("b", 0);
    TestBehaviour& early = NewBehaviour("early", -3, false);
    TestBehaviour& later = NewBehaviour("later", 5, false);  // a key the lists do not have yet
    TestBehaviour& same = NewBehaviour("same", 0, false);
    // The three joins cover a key before the current one, a new key after it and the end of the
    // current key. The last two lie ahead of the pass and would be reached at once if additions
    // were not held back.
    a.onCall = [&](TestBehaviour&, const std::string&)
    {
        early.SetEnabled(true);
        later.SetEnabled(true);
        same.SetEnabled(true);
    };
    EXPECT_EQ(UpdatePass(), (Log{"a update", "b update"}));
    a.onCall = nullptr;
    EXPECT_EQ(UpdatePass(),
              (Log{"early update", "a update", "b update", "same update", "later update"}));
}

TEST_F(BehaviourTest, RemovedBeforeItsTurnIsNotCalledAndRejoiningWaits)
{
    TestBehaviour& a = NewBehaviour("a", 0);
    TestBehaviour& b = NewBehaviour("b", 0);
    TestBehaviour& c = NewBehaviour("c", 0);
    TestBehaviour& d = NewBehaviour("d", 0);
    b.onCall = [&](TestBehaviour&, const std::string&)
    {
        c.SetEnabled(false);  // before its turn
        a.SetEnabled(false);  // after its turn
        d.SetEnabled(false);
        d.SetEnabled(true);  // removed and added again: pending
    };
    EXPECT_EQ(UpdatePass(), (Log{"a update", "b update"}));
    b.onCall = nullptr;
    // "d" kept its place behind "b" only because "a" and "c" were gone. These two rejoin below in
    // the order of enabling, so they end up behind "d".
    EXPECT_EQ(UpdatePass(), (Log{"b update", "d update"}));
    a.SetEnabled(true);
    c.SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (Log{"b update", "d update", "a update", "c update"}));
}

TEST_F(BehaviourTest, DestroyingTheNextInLineStopsItsCall)
{
    TestBehaviour& a = NewBehaviour("a", 0);
    TestBehaviour& b = NewBehaviour("b", 0);
    NewBehaviour("c", 0);
    // Destroys the neighbour the pass would visit next, so the pass cannot rely on a next position
    // it noted before the call.
    a.onCall = [&](TestBehaviour&, const std::string&) { DestroyTestHierarchy(b.GetGameObject()); };
    EXPECT_EQ(UpdatePass(), (Log{"a update", "c update"}));
    a.onCall = nullptr;
    EXPECT_EQ(UpdatePass(), (Log{"a update", "c update"}));
}

TEST_F(BehaviourTest, RegisteredExactlyWhileEnabledAndActive)
{
    TestBehaviour& b = NewBehaviour("b", 0);
    // Setting the flag to its value does nothing.
    b.SetEnabled(true);
    EXPECT_EQ(b.adds + b.removes, 0);

    b.GetGameObject().SetActive(false);
    EXPECT_EQ(b.removes, 1);
    EXPECT_FALSE(b.IsAddedToManager());
    // Enabled on an inactive game object: stored, not added.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_TRUE(b.GetEnabled());
    EXPECT_EQ(b.adds, 0);
    EXPECT_EQ(b.removes, 1);
    EXPECT_EQ(UpdatePass(), Log{});

    b.GetGameObject().SetActive(true);
    EXPECT_EQ(b.adds, 1);
    EXPECT_TRUE(b.IsAddedToManager());
    EXPECT_EQ(UpdatePass(), Log{"b update"});

    // Created inactive and disabled; activation does not add a disabled one.
    TestBehaviour& c = NewBehaviour("c", 0, false, false);
    c.GetGameObject().SetActive(true);
    EXPECT_EQ(c.adds, 0);
    c.SetEnabled(true);
    EXPECT_EQ(c.adds, 1);

    // Without a game object a behaviour is never added.
    auto& detached = NewTestObject<TestBehaviour>(kTestBehaviourClassID);
    // Toggled so that enabling really changes the flag; setting it to the value it has would prove
    // nothing. This object is not in m_GameObjects and is destroyed by hand.
    detached.SetEnabled(false);
    detached.SetEnabled(true);
    EXPECT_EQ(detached.adds, 0);
    DestroySingleObject(&detached);
}

TEST_F(BehaviourTest, TheEnabledFlagIsStoredAsOneAlignedByte)
{
    auto& source = NewTestObject<TestBehaviour>(kTestBehaviourClassID);
    auto& target = NewTestObject<TestBehaviour>(kTestBehaviourClassID);
    source.SetEnabled(false);
    StreamBytes bytes = WriteObjectStream(source);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // The reader must consume the padding after the flag as well, or whatever followed in a stream
    // would be read from the wrong position.
    EXPECT_EQ(ReadObjectStream(bytes, target), bytes.size());
    EXPECT_FALSE(target.GetEnabled());

    TypeTree tree;
    GenerateObjectTypeTree(source, tree, 0);
    // The flag is the last field written, so its node is the last in the tree.
    int node = tree.GetNodeCount() - 1;
    EXPECT_STREQ(tree.GetFieldName(node), "m_Enabled");
    EXPECT_STREQ(tree.GetTypeName(node), "UInt8");
    // The size is that of the flag alone; the padding is expressed by the align flag checked
    // below.
    EXPECT_EQ(tree.GetNode(node).byteSize, 1);
    // Masking and comparing with the whole mask requires both bits, where a test for non-zero
    // would accept either one.
    EXPECT_EQ(tree.GetNode(node).metaFlags & 0x101u, 0x101u);
    EXPECT_NE(tree.GetNode(node).metaFlags & kFieldAlignAfter, 0u);
    DestroySingleObject(&source);
    DestroySingleObject(&target);
}
}  // namespace
