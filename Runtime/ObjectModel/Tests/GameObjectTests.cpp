/*
 * Exercises game objects through their life: activation, active lists, layers, attaching and
 * querying components, messages, repair after loading, replacing transforms and cloning. Test
 * components write what happens to them into a shared scene log, and TakeSceneLog returns that log
 * and empties it, so a test drains it after its setup and then compares only what the tested call
 * caused. Callbacks on these components let a test act in the middle of a walk, for example to
 * destroy the object being visited. The repair tests build inconsistent component lists on purpose
 * and announce each expected error before running CheckConsistency.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Log = std::vector<std::string>;

// Walks a circular list whose head is a sentinel without an entry of its own, so an empty list
// ends at once because its `next` is the head. Only the address of `gameObject` is compared, which
// allows asking about one that is already destroyed.
bool InList(const ActiveGameObjectNode& head, const GameObject& gameObject)
{
    for (const ActiveGameObjectNode* node = head.next; node != &head; node = node->next)
        if (node->owner == &gameObject)
            return true;
    return false;
}

// A (root) with children B and D; B has child C. Each carries a TestComponent
// logging under its game object's name.
struct SmallHierarchy
{
    // Components are added in the order A, B, C, D, which Of() relies on for its indices. The log
    // is emptied at the end, so a test doesn't see the messages of this setup.
    SmallHierarchy()
    {
        a = &NewTransform("A").GetGameObject();
        b = &NewTransform("B", a->GetTransform()).GetGameObject();
        c = &NewTransform("C", b->GetTransform()).GetGameObject();
        d = &NewTransform("D", a->GetTransform()).GetGameObject();
        for (GameObject* g : {a, b, c, d})
            components.push_back(&AddTestComponent<TestComponent>(*g));
        TakeSceneLog();
    }
    // Destroying the root takes B, C and D along, so a test must leave the hierarchy connected and
    // A alive.
    ~SmallHierarchy() { DestroyTestHierarchy(*a); }
    TestComponent& Of(GameObject* g)
    {
        // The index is the position in the constructor's loop. Any pointer other than A, B or C
        // ends up at D's component.
        return *components[g == a ? 0 : g == b ? 1 : g == c ? 2 : 3];
    }

    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* d;
    std::vector<TestComponent*> components;
};

TEST(GameObject, ActivationVisitsTheSubtreeFirstAndWakesWhenAllAreActive)
{
    // `prepare` brings the hierarchy into its starting state and `act` is the step whose log is
    // compared. The numbers in the log are the modes passed along, such as 0 for a plain
    // deactivation and 8 for waking through activation.
    struct Case
    {
        const char* name;
        std::function<void(SmallHierarchy&)> prepare;  // not logged
        std::function<void(SmallHierarchy&)> act;
        Log expected;
    } cases[] = {
        {"deactivating the root: deepest first, each in sibling order",
         nullptr,
         [](SmallHierarchy& h) { h.a->SetActive(false); },
         {"C deactivate 0", "B deactivate 0", "D deactivate 0", "A deactivate 0"}},
        {"reactivating: every component wakes with 8 in the same order",
         [](SmallHierarchy& h) { h.a->SetActive(false); },
         [](SmallHierarchy& h) { h.a->SetActive(true); },
         {"C awake 8", "B awake 8", "D awake 8", "A awake 8"}},
        {"a child inactive by itself is left out of both",
         [](SmallHierarchy& h) { h.b->SetActive(false); },
         [](SmallHierarchy& h)
         {
             // B is inactive by itself, so it and C below it are not active to begin with. Turning
             // A off and on again reaches only D and A.
             h.a->SetActive(false);
             h.a->SetActive(true);
         },
         {"D deactivate 0", "A deactivate 0", "D awake 8", "A awake 8"}},
        {"activating below an inactive parent changes nothing",
         [](SmallHierarchy& h)
         {
             // With A off, activating B only sets B's own flag. Its parent keeps it inactive, so
             // nothing wakes and the log stays empty.
             h.a->SetActive(false);
             h.b->SetActive(false);
         },
         [](SmallHierarchy& h) { h.b->SetActive(true); },
         {}},
        {"deactivation for destruction passes its mode",
         nullptr,
         [](SmallHierarchy& h) { h.b->Deactivate(kWillDestroyGameObjectDeactivate); },
         {"C deactivate 2", "B deactivate 2"}},
        {"deactivating an inactive object only clears its flag",
         [](SmallHierarchy& h) { h.a->SetActive(false); },
         [](SmallHierarchy& h) { h.b->SetActive(false); },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new hierarchy for each case, so the flags left behind by one don't influence the next.
        SmallHierarchy h;
        // An empty std::function throws when called, and cases without preparation pass nullptr.
        if (c.prepare)
            c.prepare(h);
        // Drops what the preparation logged, so only the effect of `act` is compared.
        TakeSceneLog();
        c.act(h);
        EXPECT_EQ(TakeSceneLog(), c.expected);
    }
}

TEST(GameObject, AWakingComponentSeesTheWholeSubtreeActive)
{
    SmallHierarchy h;
    h.a->SetActive(false);
    std::vector<bool> seen;
    // Activation has to mark the whole subtree before it wakes the first component. If it did both
    // object by object, C would wake while its ancestors or D still looked inactive.
    h.Of(h.c).onAfterLoad = [&](TestComponent&, int)
    {
        // C is the first to wake: its ancestors and their other children are active already.
        for (GameObject* g : {h.a, h.b, h.c, h.d})
            seen.push_back(g->IsActive());
    };
    h.a->SetActive(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true}));
    for (GameObject* g : {h.a, h.b, h.c, h.d})
    {
        EXPECT_TRUE(g->IsActive());
        // The cached answer and the one computed afresh have to agree once the activation is over.
        EXPECT_TRUE(g->IsActiveUncached());
    }
}

TEST(GameObject, ActivatingFromInsideItsOwnDeactivationIsRefused)
{
    SmallHierarchy h;
    // A is the last to be told in its own deactivation, so this call arrives when B, C and D have
    // already been handled but the operation as a whole is still running.
    h.Of(h.a).onDeactivate = [&](TestComponent&, int) { h.a->SetActive(true); };
    TestLog::ExpectError("GameObject is already being activated or deactivated.");
    h.a->SetActive(false);
    // The refused call leaves no trace in the log: the deactivation finishes in its normal order
    // and nothing wakes in between.
    EXPECT_EQ(TakeSceneLog(),
              (Log{"C deactivate 0", "B deactivate 0", "D deactivate 0", "A deactivate 0"}));
    // The refusal must not set the flag for later either. A stays off, and so does C below it, and
    // A has left the active list.
    EXPECT_FALSE(h.a->IsActive());
    EXPECT_FALSE(h.c->IsActive());
    EXPECT_FALSE(InList(GetActiveGameObjectLists().untagged, *h.a));
}

TEST(GameObject, ActiveObjectsAreInTheListOfTheirTag)
{
    GameObject& tagged = NewGameObject("Tagged");
    GameObject& untagged = NewGameObject("Untagged");
    // Set while the object is already active, so the change of tag has to move it from the
    // untagged to the tagged list at once.
    tagged.SetTag(5);
    // A reference to the live lists, so later checks see each change without fetching them again.
    const ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    EXPECT_TRUE(InList(lists.tagged, tagged));
    EXPECT_FALSE(InList(lists.untagged, tagged));
    EXPECT_TRUE(InList(lists.untagged, untagged));
    EXPECT_FALSE(InList(lists.tagged, untagged));
    EXPECT_EQ(lists.untagged.next->owner, &untagged);  // newest first

    tagged.SetActive(false);
    EXPECT_FALSE(InList(lists.tagged, tagged));
    EXPECT_FALSE(InList(lists.untagged, tagged));
    tagged.SetActive(true);
    EXPECT_TRUE(InList(lists.tagged, tagged));

    // Persistent game objects (assets) are never active.
    GameObject& asset = NewGameObject("Asset", false);
    // The object starts inactive and becomes persistent before it is activated. Its own flag then
    // turns on, but it neither counts as active nor enters a list.
    asset.SetIsPersistent(true);
    asset.SetActive(true);
    EXPECT_TRUE(asset.IsSelfActive());
    EXPECT_FALSE(asset.IsActive());
    EXPECT_FALSE(InList(lists.untagged, asset));

    for (GameObject* g : {&tagged, &untagged, &asset})
        DestroyTestHierarchy(*g);
    // Destruction has to unlink the object, or the list would keep a node of freed memory.
    // `tagged` is only used for its address here.
    EXPECT_FALSE(InList(lists.tagged, tagged));
}

TEST(GameObject, LayerIsRangeCheckedAndEverySetIsAnnounced)
{
    GameObject& g = NewGameObject("G");
    AddTestComponent<TestComponent>(g);
    TakeSceneLog();
    // The second call sets the value already present and is announced all the same, hence two
    // equal lines in the log.
    g.SetLayer(31);
    g.SetLayer(31);
    EXPECT_EQ(g.GetLayer(), 31u);
    TestLog::ExpectError(
        "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    // 31 is the highest layer. The refused value changes nothing and sends no message, so the log
    // holds just the two entries from before.
    g.SetLayer(32);
    EXPECT_EQ(g.GetLayer(), 31u);
    EXPECT_EQ(TakeSceneLog(), (Log{"G OnLayersChanged", "G OnLayersChanged"}));
    DestroyTestHierarchy(g);
}

TEST(GameObject, AttachingWakesTheComponentAndTellsTheOthers)
{
    GameObject& active = NewGameObject("Active");
    GameObject& inactive = NewGameObject("Inactive", false);
    // Set before attaching, because a new component takes over the hide flags its game object has
    // at that moment.
    active.SetHideFlags(1);
    TestComponent& first = AddTestComponent<TestComponent>(active);
    // Three steps in a fixed order: the component wakes with 8 as part of an active game object,
    // the components are told of it, and the helper then wakes it with 4.
    EXPECT_EQ(TakeSceneLog(),
              (Log{"Active awake 8", "Active OnDidAddComponent TestComponent", "Active awake 4"}));
    EXPECT_EQ(first.GetHideFlags(), 1);
    EXPECT_EQ(&first.GetGameObject(), &active);
    EXPECT_EQ(active.GetComponentClassIDAtIndex(1), kTestComponentClassID);

    // The earlier component hears of the later one; the later one hears of itself.
    first.label = "first";
    auto& second = NewTestObject<TestComponent>(kTestComponentClassID);
    second.label = "second";
    // Attached directly and not through the helper, so the log shows no wake with 4. The new
    // component is already in the list when the message goes out and therefore receives it too.
    active.AttachComponentAndNotify(second);
    EXPECT_EQ(TakeSceneLog(), (Log{"second awake 8", "first OnDidAddComponent TestComponent",
                                   "second OnDidAddComponent TestComponent"}));

    AddTestComponent<TestComponent>(inactive);
    // On an inactive game object the first wake carries 0 instead of 8, since the component isn't
    // active.
    EXPECT_EQ(TakeSceneLog().front(), "Inactive awake 0");

    // Removal: later entries move down, the removed one is detached and not told.
    active.RemoveComponentAtIndex(1);
    EXPECT_EQ(TakeSceneLog(), (Log{"second OnDidRemoveComponent TestComponent"}));
    EXPECT_EQ(first.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(active.GetComponentCount(), 2);
    EXPECT_EQ(&active.GetComponentAtIndex(1), &second);
    // The removed component belongs to no game object any more, so destroying the hierarchy below
    // would not reach it.
    DestroySingleObject(&first);

    DestroyTestHierarchy(active);
    DestroyTestHierarchy(inactive);
}

TEST(GameObject, ComponentQueries)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child");
    child.GetTransform()->SetParent(root.GetTransform());
    Component& quiet = AddTestComponent<Component>(root, kTestQuietComponentClassID);
    Component& rigidbody = AddTestComponent<Component>(root, ClassID(Rigidbody));
    Component& box = AddTestComponent<Component>(child, ClassID(BoxCollider2D));
    Component& childQuiet = AddTestComponent<Component>(child, kTestQuietComponentClassID);

    // The index is the position in the full list, where the transform takes 0 and the quiet
    // component 1. A component of another game object gives -1.
    EXPECT_EQ(root.GetComponentIndex(&rigidbody), 2);
    EXPECT_EQ(root.GetComponentIndex(&box), -1);
    EXPECT_EQ(root.GetTransform(), &root.GetComponentAtIndex(0));
    EXPECT_EQ(root.QueryComponentExactClass(kTestQuietComponentClassID), &quiet);
    // An exact query does not accept subclasses, so asking for Component finds nothing. The
    // derived query takes the first match in list order, which is the transform.
    EXPECT_EQ(root.QueryComponentExactClass(ClassID(Component)), nullptr);
    EXPECT_EQ(root.QueryComponentDerivedFrom(ClassID(Component)), root.GetTransform());
    EXPECT_EQ(child.QueryComponentDerivedFrom(ClassID(Collider2D)), &box);
    EXPECT_EQ(root.CountDerivedComponents(ClassID(Component)), 3);
    EXPECT_EQ(child.CountDerivedComponents(ClassID(Behaviour)), 1);

    // The search starts at the game object itself and then climbs. The child's own quiet component
    // therefore wins over the one on Root, the rigidbody is found one level up, and a component on
    // the child is not found from Root.
    EXPECT_EQ(child.FindComponentExactInParents(kTestQuietComponentClassID), &childQuiet);
    EXPECT_EQ(child.FindComponentExactInParents(ClassID(Rigidbody)), &rigidbody);
    EXPECT_EQ(root.FindComponentExactInParents(ClassID(BoxCollider2D)), nullptr);

    // Inactive game objects contribute only when asked; the walk always descends.
    child.SetActive(false);
    dynamic_array<Component*> found;
    root.CollectComponentsInChildren(false, kTestQuietComponentClassID, found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()),
              (std::vector<Component*>{&quiet}));
    found.clear();
    // The result runs through Root's list first and then the child's, each in component order,
    // with subclasses of the requested class included.
    root.CollectComponentsInChildren(true, ClassID(Component), found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()),
              (std::vector<Component*>{root.GetTransform(), &quiet, &rigidbody,
                                       child.GetTransform(), &box, &childQuiet}));
    DestroyTestHierarchy(root);
}

TEST(GameObject, SendMessageReadsTheListAgainAfterEveryHandler)
{
    GameObject& g = NewGameObject("G");
    TestComponent& first = AddTestComponent<TestComponent>(g);
    first.label = "first";
    first.onMessage = [&](TestComponent&, const char* message)
    {
        // Attaching a component sends messages of its own, so the handler looks at the name. The
        // count of 2, the transform and this component, lets it add just one, or each layer change
        // would add another.
        if (std::string(message) == "OnLayersChanged" && g.GetComponentCount() == 2)
            AddTestComponent<TestComponent>(g).label = "added";
    };
    TakeSceneLog();
    g.SetLayer(3);
    Log log = TakeSceneLog();
    // The added component was appended during the walk and still got the message.
    EXPECT_EQ(log.front(), "first OnLayersChanged");
    EXPECT_EQ(log.back(), "added OnLayersChanged");
    DestroyTestHierarchy(g);
}

TEST(GameObject, SendMessageStopsWhenAHandlerDestroysTheGameObject)
{
    GameObject& g = NewGameObject("G");
    TestComponent& first = AddTestComponent<TestComponent>(g);
    TestComponent& second = AddTestComponent<TestComponent>(g);
    first.label = "first";
    second.label = "second";
    first.onMessage = [&](TestComponent&, const char* message)
    {
        // Frees the game object together with the component whose handler is running. The loop in
        // SendMessage must then notice that its object is gone and not read the list again.
        if (std::string(message) == "OnLayersChanged")
            DestroyObjectImmediate(&g);
    };
    TakeSceneLog();
    MessageData data;
    g.SendMessage(kOnLayersChanged, data);
    Log log = TakeSceneLog();
    EXPECT_EQ(log.front(), "first OnLayersChanged");
    // The handlers after the destroying one are never called. No teardown follows, since the game
    // object no longer exists.
    EXPECT_EQ(std::find(log.begin(), log.end(), "second OnLayersChanged"), log.end());
}

TEST(GameObject, SendMessageGoesOnPastAnotherObjectDestroyedAndStopsAtItsOwnEnd)
{
    GameObject& other = NewGameObject("Other");
    GameObject& g = NewGameObject("G");
    // The first destroys another object, the second this one.
    Object* doomed[] = {&other, &g, nullptr};
    const char* labels[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i)
    {
        TestComponent& component = AddTestComponent<TestComponent>(g);
        component.label = labels[i];
        Object* target = doomed[i];
        // The target is captured by value, because the local variable is gone by the time the
        // handler runs.
        component.onMessage = [target](TestComponent&, const char* message)
        {
            if (target != nullptr && std::string(message) == "OnLayersChanged")
                DestroyObjectImmediate(target);
        };
    }
    TakeSceneLog();
    MessageData data;
    g.SendMessage(kOnLayersChanged, data);
    Log log = TakeSceneLog();
    // 'second' in the log shows that the walk went on after Other died. The missing 'third' shows
    // that it stopped after G died.
    EXPECT_NE(std::find(log.begin(), log.end(), "first OnLayersChanged"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "second OnLayersChanged"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "third OnLayersChanged"), log.end());
}

TEST(GameObject, SupportedMessagesAreTheUnionAndChangesAreAnnounced)
{
    GameObject& g = NewGameObject("G");
    auto& a = AddTestComponent<TestComponent>(g);
    auto& b = AddTestComponent<TestComponent>(g);
    a.label = "a";
    b.label = "b";
    // The components report the supported messages only on request, which keeps these lines out of
    // the logs of other tests.
    a.logSupportedMessages = b.logSupportedMessages = true;
    a.supportedMessages = 2;
    b.supportedMessages = 16;
    TakeSceneLog();
    // The mask is the bitwise union over the components, here 2 | 8 | 16 = 26. Each component is
    // told the union and not its own share.
    g.UpdateSupportedMessages();
    // The transform adds 8: the test components handle "OnTransformChanged".
    EXPECT_EQ(g.GetSupportedMessages(), 2u | 8u | 16u);
    EXPECT_EQ(TakeSceneLog(), (Log{"a supported 26", "b supported 26"}));
    g.UpdateSupportedMessages();
    EXPECT_TRUE(TakeSceneLog().empty());  // unchanged: nobody is told

    g.MarkBeingDestroyed();
    EXPECT_EQ(TakeSceneLog(), (Log{"a will destroy", "b will destroy"}));
    // Once marked as being destroyed, the object supports no messages. The mask changes from 26 to
    // 0 here, yet the components are not told.
    g.UpdateSupportedMessages();
    EXPECT_EQ(g.GetSupportedMessages(), 0u);
    EXPECT_TRUE(TakeSceneLog().empty());
    DestroyTestHierarchy(g);
}

TEST(Component, NameAndMessagesGoThroughTheGameObject)
{
    auto& detached = NewTestObject<TestQuietComponent>(kTestQuietComponentClassID);
    // Without a game object there is no name to show, so the class name stands in for it and a new
    // name has nowhere to go.
    EXPECT_STREQ(detached.GetName(), "TestQuietComponent");
    detached.SetName("ignored");
    MessageData data;
    detached.SendMessage(kOnLayersChanged, data);  // nothing while detached

    GameObject& g = NewGameObject("Named");
    // From here on the component reads and writes the game object's name: renaming it renames G,
    // and the name given while detached has left no trace.
    g.AttachComponentSilently(detached);
    EXPECT_STREQ(detached.GetName(), "Named");
    detached.SetName("Renamed");
    EXPECT_STREQ(g.GetName(), "Renamed");
    DestroyTestHierarchy(g);
}

TEST(Component, ConsistencyCheckAttachesAComponentItsGameObjectDoesNotList)
{
    GameObject& g = NewGameObject("G");
    auto& stray = NewTestObject<TestComponent>(kTestComponentClassID);
    g.AttachComponentSilently(stray);
    // Removes the list entry but leaves the component's reference to G, so the link exists from
    // one side only.
    g.GetComponentContainerInternal().pop_back();
    TakeSceneLog();
    TestLog::ExpectError(
        "CheckConsistency: GameObject does not reference component TestComponent. Fixing.");
    stray.CheckConsistency();
    // The component is listed again after the transform, at index 1, where it had been.
    EXPECT_EQ(g.GetComponentIndex(&stray), 1);
    EXPECT_EQ(TakeSceneLog().front(), "G check");
    DestroyTestHierarchy(g);
}

// Load-time repair. A loaded game object: reset and named, its list filled by
// the reader, not yet awake.
struct LoadedGameObject
{
    // The reference member is bound to a new object before the body runs. No transform is added,
    // so each test decides which entries the list starts with.
    LoadedGameObject() : g(NewTestObject<GameObject>(ClassID(GameObject)))
    {
        g.Reset();
        g.SetName("Loaded");
    }
    // Destroys the game object with the components listed at that moment. Tests that link it into
    // another hierarchy have to undo that before the scope ends.
    ~LoadedGameObject() { DestroyTestHierarchy(g); }
    template <class T>
    T& Attach(int classID)
    {
        // Links both sides, the list entry and the component's reference to the game object,
        // without waking it or telling the others.
        auto& component = NewTestObject<T>(classID);
        g.AttachComponentSilently(component);
        return component;
    }
    void AddEntry(int classID, Component* component)
    {
        // Writes only the list entry. The component may be null, be owned by another game object
        // or have a class other than `classID`, which is how the broken lists of the tests below
        // come about.
        g.GetComponentContainerInternal().push_back(ComponentPair{classID, component});
    }
    // Reports the class stored in each entry and does not follow the component pointer, so it
    // works on lists with null entries as well.
    std::vector<int> ClassIDs() const
    {
        std::vector<int> ids;
        for (const ComponentPair& entry : g.GetComponentContainer())
            ids.push_back(entry.classID);
        return ids;
    }
    GameObject& g;
};

TEST(GameObject, ConsistencyCheckRemovesDuplicatesAndUnloadableEntries)
{
    LoadedGameObject loaded;
    Transform& transform = loaded.Attach<Transform>(ClassID(Transform));
    auto& component = loaded.Attach<TestComponent>(kTestComponentClassID);
    // The list now reads Transform, TestComponent, the same component as TestQuietComponent, the
    // same component again, and a null entry.
    loaded.AddEntry(kTestQuietComponentClassID, &component);  // twice, and under a wrong class
    loaded.AddEntry(kTestComponentClassID, &component);
    loaded.AddEntry(kTestQuietComponentClassID, nullptr);  // could not be loaded

    // Both duplicates are reported with the class of the component itself, TestComponent, even
    // though one entry claims another class. For the null entry only the stored class is
    // available.
    TestLog::ExpectError(
        "Object GameObject (named 'Loaded') has multiple entries of the same TestComponent "
        "component. Removing it!");
    TestLog::ExpectError(
        "Object GameObject (named 'Loaded') has multiple entries of the same TestComponent "
        "component. Removing it!");
    TestLog::ExpectError(
        "Component TestQuietComponent could not be loaded when loading game object. Cleaning up!");
    loaded.g.CheckConsistency();
    // Of five entries two remain: of the three for the same component the first is kept, with its
    // correct class.
    EXPECT_EQ(loaded.ClassIDs(), (std::vector<int>{ClassID(Transform), kTestComponentClassID}));
    EXPECT_EQ(&loaded.g.GetComponentAtIndex(0), &transform);
}

TEST(GameObject, ConsistencyCheckRepairsBackReferences)
{
    LoadedGameObject loaded;
    LoadedGameObject other;
    loaded.Attach<Transform>(ClassID(Transform));
    other.Attach<Transform>(ClassID(Transform));
    auto& broken = NewTestObject<TestComponent>(kTestComponentClassID);
    // A missing reference can be repaired without doubt, so the component is adopted and keeps its
    // entry.
    loaded.AddEntry(kTestComponentClassID, &broken);  // its game object reference is null
    auto& foreign = other.Attach<TestQuietComponent>(kTestQuietComponentClassID);
    loaded.AddEntry(kTestQuietComponentClassID, &foreign);  // belongs to another game object

    TestLog::ExpectError("Component (TestComponent) has a broken GameObject reference. Fixing!");
    TestLog::ExpectError("Failed to load component (TestQuietComponent)! Removing it!");
    loaded.g.CheckConsistency();
    // The foreign component loses its entry here, while its link to the other game object stays
    // intact.
    EXPECT_EQ(loaded.ClassIDs(), (std::vector<int>{ClassID(Transform), kTestComponentClassID}));
    EXPECT_EQ(broken.GetGameObjectPtr(), &loaded.g);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other.g);
    // The component that was turned away is also left with changed hide flags.
    EXPECT_EQ(foreign.GetHideFlags(), 61);
}

TEST(GameObject, ConsistencyCheckAddsAMissingTransformFirst)
{
    LoadedGameObject loaded;
    loaded.Attach<TestQuietComponent>(kTestQuietComponentClassID);
    loaded.Attach<TestComponent>(kTestComponentClassID);
    TestLog::ExpectError("Transform component could not be found on game object. Adding one!");
    // The transform has to be at index 0. It is appended to the two existing entries and then
    // swapped with the first, which turns TestQuietComponent, TestComponent, Transform into
    // Transform, TestComponent, TestQuietComponent.
    loaded.g.CheckConsistency();
    // The new transform swaps places with the first entry.
    EXPECT_EQ(loaded.ClassIDs(), (std::vector<int>{ClassID(Transform), kTestComponentClassID,
                                                   kTestQuietComponentClassID}));
    EXPECT_EQ(loaded.g.GetTransform()->GetGameObjectPtr(), &loaded.g);
}

TEST(GameObject, ConsistencyCheckMergesATransformIntoALaterRectTransform)
{
    LoadedGameObject loaded;
    auto& component = loaded.Attach<TestComponent>(kTestComponentClassID);
    auto& transform = loaded.Attach<Transform>(ClassID(Transform));
    auto& rect = loaded.Attach<RectTransform>(ClassID(RectTransform));
    transform.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 1, 0, 0), Vector3f(2, 2, 2));
    // The transform's place among its parent's children and its child go to the rect transform.
    Transform& parent = NewTransform("Parent");
    Transform& sibling = NewTransform("Sibling", &parent);
    Transform& child = NewTransform("Child");
    // Linked behind Sibling and then moved to index 0, so the check below can tell a kept place
    // from one appended at the end.
    transform.LinkToParent(&parent);
    transform.SetSiblingIndex(0, false);
    child.LinkToParent(&transform);

    TestLog::ExpectError("GameObject has multiple Transform components! Merged into single one.");
    loaded.g.CheckConsistency();
    // The plain transform disappears and the rect transform moves to the front, ahead of the
    // component that was listed first.
    EXPECT_EQ(loaded.ClassIDs(), (std::vector<int>{ClassID(RectTransform), kTestComponentClassID}));
    EXPECT_EQ(&loaded.g.GetComponentAtIndex(1), &component);
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rect.GetLocalRotation(), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2, 2, 2));
    // The scale type has to match the copied scale: 2 on each axis is a uniform scale.
    EXPECT_EQ(rect.GetLocalScaleType(), kUniformScaleTransform);
    // The anchored position follows from x and y of the merged position (1, 2, 3).
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(1, 2));
    EXPECT_EQ(rect.GetParent(), &parent);
    EXPECT_EQ(&parent.GetChild(0), &rect);
    EXPECT_EQ(&parent.GetChild(1), &sibling);
    EXPECT_EQ(child.GetParent(), &rect);
    EXPECT_EQ(rect.GetChildrenCount(), 1);
    // Both links are cut before the teardown. Otherwise destroying Parent would take the rect
    // transform's game object along, and the destructor of `loaded` would then work on a destroyed
    // object.
    child.LinkToParent(nullptr);
    rect.LinkToParent(nullptr);
    DestroyTestHierarchy(parent.GetGameObject());
    DestroyTestHierarchy(child.GetGameObject());
}

TEST(GameObject, ConsistencyCheckLeavesAPrefabWithTwoTransformsAlone)
{
    LoadedGameObject loaded;
    loaded.Attach<Transform>(ClassID(Transform));
    loaded.Attach<RectTransform>(ClassID(RectTransform));
    // Being persistent is what turns the merge into a mere report: the two transforms stay in the
    // list, in their order.
    loaded.g.SetIsPersistent(true);
    TestLog::ExpectError(
        "Prefab has multiple Transform components! Removing them automatically would not be safe.");
    loaded.g.CheckConsistency();
    EXPECT_EQ(loaded.ClassIDs(), (std::vector<int>{ClassID(Transform), ClassID(RectTransform)}));
    // Turned back into an ordinary object before the destructor tears it down.
    loaded.g.SetIsPersistent(false);
}

// Objects read from a file are repaired before the first of them wakes: a
// component wakes to a list without entries that did not load, with the
// components that name the game object, its transform first.
TEST(GameObject, ALoadRepairsTheComponentListsBeforeAnyObjectWakes)
{
    // The same damage is repaired along two paths, waking objects singly and as a queue. Both must
    // give the same errors, the same list and the same view for the waking component.
    for (bool alone : {false, true})
    {
        SCOPED_TRACE(alone ? "awoken one by one" : "awoken as a queue");
        LoadedGameObject loaded;
        loaded.AddEntry(ClassID(Transform), nullptr);  // did not load
        auto& listed = loaded.Attach<TestComponent>(kTestComponentClassID);
        // Both name the game object, which does not list them.
        auto& transform = NewTestObject<Transform>(ClassID(Transform));
        transform.Reset();
        // Sets the component's reference only. The game object's list still holds the null entry
        // in the transform's place.
        transform.SetGameObjectInternal(&loaded.g);
        auto& unlisted = NewTestObject<TestQuietComponent>(kTestQuietComponentClassID);
        unlisted.SetGameObjectInternal(&loaded.g);
        std::vector<std::vector<int>> seenAtWake;
        // Records the list as it stands at the moment this component wakes, which is the state the
        // test is about. A check after the load would not notice a repair that came too late.
        listed.onAfterLoad = [&](TestComponent&, int) { seenAtWake.push_back(loaded.ClassIDs()); };

        TestLog::ExpectError(
            "CheckConsistency: GameObject does not reference component Transform. Fixing.");
        TestLog::ExpectError(
            "CheckConsistency: GameObject does not reference component TestQuietComponent. "
            "Fixing.");
        TestLog::ExpectError(
            "Component Transform could not be loaded when loading game object. Cleaning up!");
        const std::vector<Object*> objects = {&listed, &loaded.g, &transform, &unlisted};
        if (alone)
        {
            // In the order a reader hands them over: the unlisted ones first.
            for (Object* object : {objects[2], objects[3], objects[1], objects[0]})
                AwakeFromLoadQueue::AwakeObject(*object, kDidLoadFromDisk);
        }
        else
        {
            // The listed component is added first and the unlisted ones last. The repair must
            // therefore cover all objects in the queue before the first one wakes.
            AwakeFromLoadQueue queue(kMemTempAlloc);
            for (Object* object : objects)
                queue.Add(*object);
            queue.AwakeInOrder(kDidLoadFromDisk, false);
        }
        const std::vector<int> repaired = {ClassID(Transform), kTestComponentClassID,
                                           kTestQuietComponentClassID};
        // One recorded list means the component woke exactly once, and it saw the finished order:
        // the real transform first, then itself, then the component that had not been listed.
        EXPECT_EQ(seenAtWake, (std::vector<std::vector<int>>{repaired}));
        EXPECT_EQ(loaded.ClassIDs(), repaired);
        EXPECT_EQ(loaded.g.GetTransform(), &transform);
        TakeSceneLog();
    }
}

TEST(GameObject, ATransformAddedFromCodeReplacesTheOldOneAndTakesItsValues)
{
    GameObject& g = NewGameObject("G");
    Transform& old = *g.GetTransform();
    old.SetLocalPosition(Vector3f(5, 6, 7));
    Transform& child = NewTransform("Child", &old);
    AddTestComponent<TestQuietComponent>(g, kTestQuietComponentClassID);

    auto& rect = AddTestComponent<RectTransform>(g, ClassID(RectTransform));
    // The count stays at 2 because the rect transform takes the place of the old transform, next
    // to the quiet component.
    EXPECT_EQ(g.GetComponentCount(), 2);
    EXPECT_EQ(g.GetTransform(), &rect);
    EXPECT_EQ(child.GetParent(), &rect);
    // Position (5, 6, 7) was set on the old transform, and its x and y come back as the anchored
    // position.
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(5, 6));

    // Back to a plain transform: it wins as the added one.
    Transform& plain = AddTestComponent<Transform>(g, ClassID(Transform));
    EXPECT_EQ(g.GetTransform(), &plain);
    EXPECT_EQ(&g.GetComponentAtIndex(0), &plain);
    EXPECT_EQ(child.GetParent(), &plain);

    EngineString error;
    // Skipping the checks does not lift these limits: a second plain transform is refused, and so
    // are classes from which no component can be made, whether abstract like Behaviour or no
    // component at all like GameObject.
    EXPECT_EQ(AddComponentWithoutChecks(g, ClassID(Transform), &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    EXPECT_EQ(AddComponentWithoutChecks(g, ClassID(Behaviour), &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'Behaviour' can't be produced.");
    EXPECT_EQ(AddComponentWithoutChecks(g, ClassID(GameObject), &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'GameObject' can't be produced.");
    EXPECT_EQ(g.GetComponentCount(), 2);
    DestroyTestHierarchy(g);
}

TEST(GameObject, ASecondRectTransformAddedWithoutChecksIsMergedAway)
{
    GameObject& g = NewGameObject("G", true, ClassID(RectTransform));
    Transform* kept = g.GetTransform();
    // Unlike the refused plain transform, this one is merged into the present rect transform. Null
    // is returned since the new component doesn't survive, so a caller can't assume that a null
    // result comes with a failure to create.
    EXPECT_EQ(AddComponentWithoutChecks(g, ClassID(RectTransform), nullptr), nullptr);
    EXPECT_EQ(g.GetComponentCount(), 1);
    EXPECT_EQ(g.GetTransform(), kept);
    DestroyTestHierarchy(g);
}

TEST(GameObject, CopyFieldsForClone)
{
    GameObject& source = NewGameObject("Source");
    source.SetLayer(4);
    source.SetTag(7);
    GameObject& clone = NewGameObject("Clone", false);
    EXPECT_FALSE(clone.IsActive());  // the cache is filled
    // The clone had itself computed as inactive just before. Copying the active flag must also
    // discard that cached answer, or IsActive would go on returning false.
    source.CopyFieldsForClone(clone);
    EXPECT_STREQ(clone.GetName(), "Source");
    EXPECT_EQ(clone.GetLayer(), 4u);
    EXPECT_EQ(clone.GetTag(), 7);
    EXPECT_TRUE(clone.IsSelfActive());
    EXPECT_TRUE(clone.IsActive());  // computed again
    DestroyTestHierarchy(source);
    DestroyTestHierarchy(clone);
}
}  // namespace

// Placed outside the unnamed namespace but still part of the same test suite.
TEST(GameObject, AComponentIndexOutOfRangeIsCaughtWhenAssertionsAreCompiledIn)
{
    // Without assertions the calls below would read outside the list with no defined result, so
    // the test is skipped instead of run.
    if (!TAVIX_ASSERTIONS_ENABLED)
        GTEST_SKIP() << "assertions are compiled out of this build";
    GameObject& gameObject = NewGameObject("G");
    const int count = gameObject.GetComponentCount();
    // The count is the first index past the end and -1 the last one before the start. Both stop at
    // the same assertion, whose text begins with the lower bound.
    EXPECT_DEATH(gameObject.GetComponentAtIndex(count), "Assertion failed: index >= 0");
    EXPECT_DEATH(gameObject.GetComponentClassIDAtIndex(-1), "Assertion failed: index >= 0");
    // The deaths happen in child processes, so the game object is still intact here and has to be
    // destroyed as usual.
    DestroyTestHierarchy(gameObject);
}
