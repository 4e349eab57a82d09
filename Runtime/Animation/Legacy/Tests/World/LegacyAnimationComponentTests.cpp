// The legacy Animation component: its stored form and older data, waking up
// with the default clip, legacy clip checks, manager membership and the
// update pass, culling by renderers, deactivation; playback (cross-fade,
// queues, clones, layer sync); and the network state provider.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Legacy/Tests/World/LegacyAnimationTestSupport.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IAnimationStateNetworkProvider.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassIDs.h"

namespace LegacyComponentTests
{
// The component an event handler disables.
Animation* s_ToDisable = nullptr;

// The list is expanded twice, inside the class and again in the registration below, so a method
// added here reaches both places.
#define LEGACY_COMPONENT_TESTS_DISABLER_MEMBERS(X) X(Method, DisableOther)

// Stands in for a game script whose handler changes the update list while that list is being
// walked. The animation event reaches DisableOther by name, and the target comes from s_ToDisable
// because the method takes no argument.
class Disabler : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Disabler, TavixEngine::MonoBehaviour)
    void DisableOther()
    {
        // A null target makes the event a no-op, so the clip with the event can be played without
        // disabling anything.
        if (s_ToDisable != nullptr)
            s_ToDisable->SetEnabled(false);
    }

    TAVIX_MANAGED_MEMBERS(LEGACY_COMPONENT_TESTS_DISABLER_MEMBERS)
};
}  // namespace LegacyComponentTests

// The name given here, not the C++ class name, is what the test passes to TestWorld::GameClass.
TAVIX_MANAGED_CLASS_REGISTRATION(LegacyComponentTests::Disabler, "Assembly-Game", "Game",
                                 "LegacyDisabler", LEGACY_COMPONENT_TESTS_DISABLER_MEMBERS);

namespace
{
using LegacyComponentTests::s_ToDisable;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class LegacyComponentTest : public LegacyAnimationTest
{
protected:
    void TearDown() override
    {
        // The pointer is static and outlives the test, so a leftover value would have the next
        // event disable a component of an earlier test.
        s_ToDisable = nullptr;
        LegacyAnimationTest::TearDown();
    }
    // Takes a snapshot in list order, so a test can check the order of updates as well as
    // membership.
    std::vector<Animation*> Listed(bool physics)
    {
        AnimationManager& manager = GetAnimationManager();
        BehaviourListNode& head = physics ? manager.GetPhysicsList() : manager.GetFrameList();
        std::vector<Animation*> listed;
        // The list is a ring closed by a head node that carries no component. In an empty list
        // head.next is the head itself, so the loop body never runs and the result is empty.
        for (BehaviourListNode* node = head.next; node != &head; node = node->next)
            listed.push_back(static_cast<Animation*>(node->owner));
        return listed;
    }
    // A renderer on the game object.
    Renderer& AddRenderer(GameObject& gameObject)
    {
        EngineString error;
        Component* added =
            AddComponentWithoutChecks(gameObject, kTestLegacyRendererClassID, &error);
        // ASSERT_NE would not compile here, because it returns nothing and this function returns a
        // reference.
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<Renderer*>(added);
    }
    // Not on a game object (stored forms).
    Animation& Standalone()
    {
        auto* animation = static_cast<Animation*>(
            CreateObjectFromClassID(ClassID(Animation), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(animation->GetInstanceID());
        return *animation;
    }
    // A clip over [0, 1] moving x from 0 to 1.
    AnimationClip& Slide(const char* name)
    {
        AnimationClip& clip = NewClip(name);
        // The slope of 1 at both keys matches the rise from 0 to 1 in one second, so the curve is
        // a straight line and x equals the time: 0.25 s gives 0.25. Flat slopes would give about
        // 0.156 there, and the position checks in the tests rely on the simple value.
        AddPosition(clip, "", {{0, {0, 0, 0}, {1, 0, 0}}, {1, {1, 0, 0}, {1, 0, 0}}});
        Loaded(clip);
        return clip;
    }
};

// Component

TEST_F(LegacyComponentTest, WakingUpPlaysTheDefaultClipAndTheFirstUpdateAdvancesIt)
{
    // Three of the modes build the states and play the default clip. The default mode does
    // neither, which is why it is checked apart and leaves the loop early.
    for (AwakeMode mode : {kDidLoadFromDisk, kInstantiateOrCreateFromCodeAwakeFromLoad,
                           kActivateAwakeFromLoad, kDefaultAwakeFromLoad})
    {
        GameObject& tile = NewGameObject("tile");
        AnimationClip& idle = Slide("idle");
        Animation& animation = AddAnimation(tile, {&Slide("other"), &idle}, &idle);
        animation.OnAfterLoad(mode);
        if (mode == kDefaultAwakeFromLoad)
        {
            EXPECT_EQ(animation.GetStateCount(), 0);
            continue;
        }
        AnimationState& state = *animation.FindStateWithClip(&idle);
        EXPECT_TRUE(state.GetEnabled()) << mode;
        EXPECT_EQ(state.GetWeight(), 1.0f);
        EXPECT_EQ(Listed(false), std::vector<Animation*>{&animation});
        AnimationManager::Update();
        // The argument is a point in time, not a step. The state began at time 0, so an update at
        // 0.25 puts it at 0.25 and moves x to the same value.
        animation.UpdateAnimation(0.25);
        EXPECT_NEAR(state.GetTime(), 0.25, 1e-9);
        EXPECT_TRUE(Near(Position(tile), Vector3f(0.25f, 0, 0)));
        // The next round expects exactly one component in the list, so this one has to be gone
        // before it starts.
        DestroyObjectImmediate(&tile);
    }
}

// One unsuitable clip must not cost the component its other states.
TEST_F(LegacyComponentTest, ANonLegacyClipIsReportedAndGetsNoState)
{
    GameObject& tile = NewGameObject("tile");
    AnimationClip& modern = NewClip("modern", false);
    Loaded(modern);
    Animation& animation = AddAnimation(tile, {&Slide("a"), &modern, &Slide("b")});
    // The expectation has to be set before the call that logs the warning.
    TestLog::ExpectWarning(
        "The AnimationClip 'modern' used by the Animation component 'tile' must be marked as "
        "Legacy.");
    animation.BuildAnimationStates();
    ASSERT_EQ(animation.GetStateCount(), 2);
    EXPECT_STREQ(animation.GetStateAt(0)->GetName().c_str(), "a");
    // The rejected clip leaves no gap: "b" was third in the clip list but has state index 1. State
    // indices are therefore not clip indices.
    EXPECT_STREQ(animation.GetStateAt(1)->GetName().c_str(), "b");
}

TEST_F(LegacyComponentTest, ADefaultClipOutsideTheListIsLoggedAndNothingPlays)
{
    GameObject& tile = NewGameObject("tile");
    // The default clip is a valid legacy clip that is simply missing from the clip list. The state
    // for "a" is still built, but nothing is played in place of the default.
    Animation& animation = AddAnimation(tile, {&Slide("a")}, &Slide("elsewhere"));
    animation.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(animation.GetStateAt(0)->GetEnabled());
    bool logged = false;
    // The message is a plain log entry, not a warning or an error, so it is looked up among the
    // reports. Text and type must match in the same report.
    for (const TestLog::Report& report : TestLog::Reports())
        logged = logged || (report.message ==
                                "Default clip could not be found in attached animations list." &&
                            report.type == kLogTypeLog);
    EXPECT_TRUE(logged);
}

TEST_F(LegacyComponentTest, DisabledInactiveOrStatelessComponentsStayOutOfTheLists)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("a")});
    // Asking to join is not enough: without states the call has no effect, and it is building the
    // states that brings the component in.
    animation.AddToManager();
    EXPECT_TRUE(Listed(false).empty());  // no states yet
    animation.BuildAnimationStates();
    EXPECT_EQ(Listed(false), std::vector<Animation*>{&animation});
    animation.SetEnabled(false);
    EXPECT_TRUE(Listed(false).empty());
    animation.SetEnabled(true);
    animation.SetAnimatePhysics(true);
    // Joining again after the physics setting changed moves the component across. It must leave
    // the per-frame list as it enters the other, or it would be updated by both passes.
    animation.AddToManager();
    EXPECT_TRUE(Listed(false).empty());
    EXPECT_EQ(Listed(true), std::vector<Animation*>{&animation});
    tile.SetActive(false);
    EXPECT_TRUE(Listed(true).empty());
}

// The first component's event removes the second, which is the very next node of the walk. A pass
// that had already saved that node as its next step would update a disabled component or lose its
// way to the third.
TEST_F(LegacyComponentTest, AHandlerThatDisablesAComponentDuringThePassLeavesThePassIntact)
{
    AnimationClip& signal = Slide("signal");
    AnimationEvent event;
    // The event time lies between the start at 0 and the pass at 0.5, so the single update crosses
    // it and fires the event once.
    event.time = 0.1f;
    event.functionName = "DisableOther";
    signal.GetEvents().push_back(event);
    // Slide already loaded the clip before the event was added, so it is loaded again with the
    // event in place.
    Loaded(signal);

    GameObject& first = NewGameObject("first");
    EngineString error;
    // The script sits on the same game object as the animation that plays the event clip, since
    // that is where the event looks for its handler.
    AddComponentWithoutChecks(first, ClassID(MonoBehaviour), TestWorld::GameClass("LegacyDisabler"),
                              nullptr, &error);
    ASSERT_TRUE(error.empty()) << error;
    GameObject& second = NewGameObject("second");
    GameObject& third = NewGameObject("third");
    Animation& a = AddAnimation(first, {&signal});
    Animation& b = AddAnimation(second, {&Slide("b")});
    Animation& c = AddAnimation(third, {&Slide("c")});
    // Waking order decides list order. The component with the event has to come first, so that the
    // other two are still waiting when its handler runs.
    for (Animation* animation : {&a, &b, &c})
        animation->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(Listed(false), (std::vector<Animation*>{&a, &b, &c}));
    s_ToDisable = &b;
    GetAnimationManager().UpdateList(GetAnimationManager().GetFrameList(), 0.5);
    EXPECT_EQ(Listed(false), (std::vector<Animation*>{&a, &c}));
    EXPECT_NEAR(a.GetStateAt(0)->GetTime(), 0.5, 1e-9);
    // Still 0 because the component was taken out before its turn came. The third one reaches 0.5
    // as if nothing had happened.
    EXPECT_EQ(b.GetStateAt(0)->GetTime(), 0.0);
    EXPECT_NEAR(c.GetStateAt(0)->GetTime(), 0.5, 1e-9);

    // One that joins during a pass waits for the next.
    s_ToDisable = nullptr;
    // Enabling again appends at the tail, so the order becomes first, third, second and the old
    // place is not restored.
    b.SetEnabled(true);
    EXPECT_EQ(Listed(false), (std::vector<Animation*>{&a, &c, &b}));
}

TEST_F(LegacyComponentTest, TheFrameHookUpdatesThePerFrameList)
{
    EXPECT_EQ(GetFrameStep(FrameStep::LegacyAnimationUpdate), &AnimationManager::Update);
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);
}

// The component counts as visible while at least one renderer below it is. The visible set goes
// from none to near, to both, to far, and back to none, and membership of the update list changes
// only at the first and last of these steps.
TEST_F(LegacyComponentTest, BasedOnRenderersUpdatesOnlyWhileARendererIsVisible)
{
    GameObject& root = NewGameObject("root");
    // The renderers sit one and two levels below the animation, so collecting them has to go
    // through the whole hierarchy and not just the direct children.
    GameObject& child = NewGameObject("child", &root);
    GameObject& grandchild = NewGameObject("grandchild", &child);
    Renderer& near = AddRenderer(child);
    Renderer& far = AddRenderer(grandchild);
    AnimationClip& slide = Slide("slide");
    Animation& animation = AddAnimation(root, {&slide});
    animation.SetCullingType(kAnimationBasedOnRenderers);
    animation.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(animation.GetCullingRenderers().size(), 2u);
    // No renderer has become visible yet, so the component stays out of the list even though its
    // state is enabled and playing.
    EXPECT_TRUE(Listed(false).empty());
    AnimationState& state = *animation.GetStateAt(0);
    EXPECT_TRUE(state.GetEnabled());
    // Moves the state while it is culled. Nothing writes the pose until a renderer shows up, and
    // then x must be 0.5.
    state.SetTime(0.5);

    // Updated at once: the pose of the current time is written.
    near.RendererBecameVisible();
    EXPECT_EQ(Listed(false), std::vector<Animation*>{&animation});
    EXPECT_TRUE(Near(Position(root), Vector3f(0.5f, 0, 0)));

    far.RendererBecameVisible();
    near.RendererBecameInvisible();
    EXPECT_EQ(Listed(false), std::vector<Animation*>{&animation});
    far.RendererBecameInvisible();
    EXPECT_TRUE(Listed(false).empty());
    EXPECT_EQ(state.GetTime(), 0.5);

    // A destroyed renderer leaves the list.
    DestroyObjectImmediate(&far);
    // The component holds pointers to its renderers, so a destroyed one has to be removed or a
    // later visibility check would follow a dead pointer.
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_EQ(animation.GetCullingRenderers()[0], &near);
}

TEST_F(LegacyComponentTest, DeactivationStopsEverythingAndActivationPlaysTheDefaultClipAgain)
{
    GameObject& tile = NewGameObject("tile");
    AnimationClip& idle = Slide("idle");
    AnimationClip& pop = Slide("pop");
    Animation& animation = AddAnimation(tile, {&idle, &pop}, &idle);
    animation.OnAfterLoad(kDidLoadFromDisk);
    // The update binds the curves, which gives deactivation something to release.
    animation.UpdateAnimation(0.5);
    ASSERT_FALSE(animation.GetBoundCurves().empty());
    // The clip waits behind the playing state, so there is one queue entry that deactivation has
    // to drop.
    animation.PlayQueued(*animation.GetStateAt(1), kQueueModeCompleteOthers, kPlayModeStopSameLayer,
                         0);
    ASSERT_EQ(animation.GetQueue().size(), 1u);

    tile.SetActive(false);
    for (AnimationState* state : animation.GetStates())
    {
        EXPECT_FALSE(state->GetEnabled());
        EXPECT_EQ(state->GetTime(), 0.0);
    }
    EXPECT_TRUE(animation.GetQueue().empty());
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    // The bindings are released and the flag requests new ones, so the first update after
    // activation binds again before it writes a pose.
    EXPECT_NE(animation.GetDirtyFlags() & AnimationState::kRebindDirty, 0u);

    tile.SetActive(true);
    AnimationState& state = *animation.FindStateWithClip(&idle);
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_EQ(state.GetWeight(), 1.0f);
    // The time is earlier than the 0.5 used before deactivation. The result of 0.25 shows that the
    // clip restarted from its beginning and did not resume.
    animation.UpdateAnimation(0.25);
    EXPECT_FALSE(animation.GetBoundCurves().empty());
    EXPECT_TRUE(Near(Position(tile), Vector3f(0.25f, 0, 0)));
}

// The component as version 2 stored it.
struct OldAnimation
{
    // The member order matters, because the test fills the struct by position.
    bool onlyIfVisible = false;
    bool storeCullingType = false;
    int32_t cullingType = 0;

    static const char* GetTypeString() { return "Animation"; }
    // The same function produces the type tree and the bytes, so the two agree on whether
    // m_CullingType is present.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<GameObject> gameObject;
        uint8_t enabled = 1;
        PPtr<AnimationClip> clip;
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        // The wrap mode and the two flags below carry the values the test expects to find in the
        // component after reading.
        int32_t wrapMode = kWrapModeLoop;
        bool play = false, physics = true;
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clip, "m_Animation");
        transfer.Transfer(clips, "m_Animations");
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        transfer.Transfer(play, "m_PlayAutomatically");
        // The older name of the setting that the current form stores as m_AnimatePhysics. The
        // reader has to map one to the other.
        transfer.Transfer(physics, "m_PlayFixedFrameRate");
        transfer.Align();
        if (storeCullingType)
            transfer.Transfer(cullingType, "m_CullingType");
    }
};

TEST_F(LegacyComponentTest, VersionTwoDataReadsTheCullingTypeFromAnimateOnlyIfVisible)
{
    struct Case
    {
        bool onlyIfVisible, storeCullingType;
        int32_t cullingType, expected;
    };
    // Without a stored culling type the old flag decides: true gives 1 and false gives 0. A stored
    // type wins over the flag, so true with a stored 0 gives 0. A stored 3 is read as 1 whatever
    // the flag says.
    for (const Case& c : {Case{true, false, 0, 1}, Case{false, false, 0, 0}, Case{true, true, 0, 0},
                          Case{false, true, 3, 1}})
    {
        OldAnimation old{c.onlyIfVisible, c.storeCullingType, c.cullingType};
        TypeTree tree;
        TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
        generate.Transfer(old, "Base");
        const StreamBytes bytes =
            WriteStreamBytes([&](BinaryWriteTransfer& t) { old.Transfer(t); });
        // A fresh component for each case, so no value can be left over from the case before.
        Animation& animation = Standalone();
        ReadObjectByTypeTree(tree, bytes, animation);
        EXPECT_EQ(animation.GetCullingType(), c.expected) << c.onlyIfVisible << c.cullingType;
        EXPECT_EQ(animation.GetWrapMode(), kWrapModeLoop);
        EXPECT_FALSE(animation.GetPlayAutomatically());
        EXPECT_TRUE(animation.GetAnimatePhysics());
    }
}

TEST_F(LegacyComponentTest, TheStoredFormRoundTripsAndAStoredThreeReadsAsOne)
{
    AnimationClip& a = Slide("a");
    AnimationClip& b = Slide("b");
    Animation& animation = Standalone();
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(&a));
    clips.push_back(PPtr<AnimationClip>(&b));
    animation.SetClips(clips);
    animation.SetClip(PPtr<AnimationClip>(&b));
    animation.SetWrapMode(kWrapModePingPong);
    animation.SetPlayAutomatically(false);
    animation.SetAnimatePhysics(true);
    // The value 3 is set on purpose: after writing and reading it must come back as
    // kAnimationBasedOnRenderers.
    animation.SetCullingType(3);
    TypeTree tree;
    GenerateObjectTypeTree(animation, tree, kNoTransferOptions);
    // The version has to stay above the 2 of the older form, since that is how the reader tells
    // the two apart.
    EXPECT_EQ(tree.GetNode(0).version, 3);
    struct Field
    {
        const char* name;
        const char* type;
        bool scriptFlag, alignedAfter;
    };
    std::vector<std::string> order;
    // Two bools stand next to each other, and the alignment follows the second, so the int after
    // them starts on an aligned position.
    for (const Field& f :
         {Field{"m_Animation", "PPtr<AnimationClip>", true, false},
          Field{"m_Animations", "vector", true, false}, Field{"m_WrapMode", "int", false, false},
          Field{"m_PlayAutomatically", "bool", true, false},
          Field{"m_AnimatePhysics", "bool", false, true},
          Field{"m_CullingType", "int", false, false}})
    {
        int found = -1;
        // Node 0 is the root, so the search starts at 1 and a result of -1 means the field is
        // absent. The level check keeps out nested nodes, such as those inside the vector, that
        // could share a name.
        for (int i = 1; i < tree.GetNodeCount(); ++i)
            if (tree.GetNode(i).level == 1 && std::strcmp(tree.GetFieldName(i), f.name) == 0)
                found = i;
        ASSERT_GT(found, 0) << f.name;
        EXPECT_STREQ(tree.GetTypeName(found), f.type);
        EXPECT_EQ((tree.GetNode(found).metaFlags & 0x800u) != 0, f.scriptFlag) << f.name;
        EXPECT_EQ((tree.GetNode(found).metaFlags & 0x4000u) != 0, f.alignedAfter) << f.name;
    }
    for (int i = 1; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).level == 1)
            order.push_back(tree.GetFieldName(i));
    // Plain binary data carries no field names, so this order is itself part of the format. Moving
    // a field would make existing data read into the wrong members.
    EXPECT_EQ(order, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Animation",
                                               "m_Animations", "m_WrapMode", "m_PlayAutomatically",
                                               "m_AnimatePhysics", "m_CullingType"}));
    const StreamBytes bytes = WriteObjectStream(animation);

    Animation& back = Standalone();
    ReadObjectStream(bytes, back);
    EXPECT_EQ(back.GetClip().GetInstanceID(), b.GetInstanceID());
    ASSERT_EQ(back.GetClips().size(), 2u);
    EXPECT_EQ(back.GetClips()[0].GetInstanceID(), a.GetInstanceID());
    EXPECT_EQ(back.GetWrapMode(), kWrapModePingPong);
    EXPECT_FALSE(back.GetPlayAutomatically());
    EXPECT_TRUE(back.GetAnimatePhysics());
    EXPECT_EQ(back.GetCullingType(), kAnimationBasedOnRenderers);
    // The same bytes are read a second time through the type tree, and both ways must give the
    // same culling type and clip count.
    Animation& viaTree = Standalone();
    ReadObjectByTypeTree(tree, bytes, viaTree);
    EXPECT_EQ(viaTree.GetCullingType(), kAnimationBasedOnRenderers);
    EXPECT_EQ(viaTree.GetClips().size(), 2u);
}

// Playback

TEST_F(LegacyComponentTest, PlayingWithoutFadeStopsTheOtherStatesOfTheLayerAtOnce)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("first"), &Slide("second"), &Slide("upper")});
    animation.SetWrapMode(kWrapModeOnce);
    animation.BuildAnimationStates();
    AnimationState& first = *animation.GetStateAt(0);
    AnimationState& second = *animation.GetStateAt(1);
    AnimationState& upper = *animation.GetStateAt(2);
    // Moves one state out of layer 0, to tell stopping a layer apart from stopping everything.
    upper.SetLayer(1);
    animation.Play(upper, kPlayModeStopSameLayer);
    animation.Play(first, kPlayModeStopSameLayer);
    // Moves the first state off time 0, so the later check for 0 shows that stopping rewinds it.
    animation.UpdateAnimation(0.3);
    animation.Play(second, kPlayModeStopSameLayer);
    EXPECT_FALSE(first.GetEnabled());
    EXPECT_EQ(first.GetWeight(), 0.0f);
    EXPECT_EQ(first.GetTime(), 0.0);
    EXPECT_TRUE(second.GetEnabled());
    EXPECT_EQ(second.GetWeight(), 1.0f);
    EXPECT_TRUE(upper.GetEnabled());  // another layer
    // The state is already playing; the call is made for its mode, which now reaches the other
    // layer too.
    animation.Play(second, kPlayModeStopAll);
    EXPECT_FALSE(upper.GetEnabled());
}

TEST_F(LegacyComponentTest, CrossFadingFadesTheOthersOut)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("first"), &Slide("second")});
    animation.SetWrapMode(kWrapModeLoop);
    animation.BuildAnimationStates();
    AnimationState& first = *animation.GetStateAt(0);
    AnimationState& second = *animation.GetStateAt(1);
    animation.Play(first, kPlayModeStopAll);
    // The fade takes 0.5 s from time 0. At 0.25 it is half done, so one weight has fallen from 1
    // to 0.5 and the other has risen from 0 to 0.5.
    animation.CrossFade(second, kPlayModeStopSameLayer, true, 0.5f);
    EXPECT_TRUE(second.GetEnabled());
    EXPECT_EQ(second.GetFadeTarget(), 1.0f);
    EXPECT_EQ(first.GetFadeTarget(), 0.0f);
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(first.GetWeight(), 0.5f, 1e-6f);
    EXPECT_NEAR(second.GetWeight(), 0.5f, 1e-6f);
    // Past the end of the fade the weights stop at their targets, and the state that faded to 0 is
    // disabled as well.
    animation.UpdateAnimation(0.6);
    EXPECT_FALSE(first.GetEnabled());
    EXPECT_EQ(second.GetWeight(), 1.0f);
}

// The wait ends once the time left in the layer is no longer than the fade. The clips last 1 s and
// the fade 0.5 s: at 0.4 there are 0.6 s left and the clone waits, at 0.5 there are 0.5 s left and
// it starts. A loop never gets there by itself.
TEST_F(LegacyComponentTest, AQueuedCloneStartsWhenTheOthersOfItsLayerAreAboutToEnd)
{
    struct Case
    {
        const char* what;
        int32_t wrapMode;
        double firstUpdate;
        bool startedThen;
    };
    const Case cases[] = {
        {"behind a loop", kWrapModeLoop, 5.0, false},
        {"behind a once state with 0.6 s left", kWrapModeOnce, 0.4, false},
        {"behind a once state with 0.5 s left", kWrapModeOnce, 0.5, true},
    };
    for (const Case& c : cases)
    {
        GameObject& tile = NewGameObject("tile");
        Animation& animation = AddAnimation(tile, {&Slide("walk"), &Slide("wave")});
        animation.SetWrapMode(c.wrapMode);
        animation.BuildAnimationStates();
        AnimationState& walk = *animation.GetStateAt(0);
        AnimationState& wave = *animation.GetStateAt(1);
        animation.Play(walk, kPlayModeStopSameLayer);
        animation.UpdateAnimation(0);  // binds
        AnimationState* clone =
            animation.PlayQueued(wave, kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.5f);
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->GetName().c_str(), "wave - Queued Clone");
        EXPECT_STREQ(clone->GetParentName().c_str(), "wave");
        // Checked for null first, because two missing tables would also compare equal. The clone
        // shares the table of the state it was made from.
        EXPECT_NE(clone->GetCurveTable(), nullptr);
        EXPECT_EQ(clone->GetCurveTable(), wave.GetCurveTable());
        EXPECT_FALSE(clone->GetEnabled());

        animation.UpdateAnimation(c.firstUpdate);
        EXPECT_EQ(clone->GetEnabled(), c.startedThen) << c.what;
        EXPECT_EQ(animation.GetQueue().empty(), c.startedThen) << c.what;
        if (c.startedThen)
            continue;
        // With the state in front stopped, nothing is left to wait for and the next update starts
        // the clone.
        walk.Stop();
        animation.UpdateAnimation(c.firstUpdate + 0.1);
        EXPECT_TRUE(clone->GetEnabled()) << c.what;
        EXPECT_TRUE(animation.GetQueue().empty());
    }
}

TEST_F(LegacyComponentTest, ACloneThatFinishesIsDeletedInTheSameUpdateWithoutAFinalSample)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("base")});
    animation.SetWrapMode(kWrapModeLoop);
    animation.BuildAnimationStates();
    AnimationState& base = *animation.GetStateAt(0);
    animation.Play(base, kPlayModeStopAll);
    // Playing now skips the wait: the clone starts inside the call and stops the original, which
    // shares its layer.
    AnimationState* clone =
        animation.PlayQueued(base, kQueueModePlayNow, kPlayModeStopSameLayer, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(base.GetEnabled());
    EXPECT_EQ(animation.GetStateCount(), 2);
    animation.UpdateAnimation(0.1);
    ASSERT_EQ(animation.GetStates()[0], clone);  // "base - Queued Clone" sorts first
    // The fade runs from 0.1 to 0.2, so the update at 0.3 finds it finished. That update deletes
    // the clone, and the pointer must not be used afterwards.
    clone->FadeTo(0, 0.1f, true);
    // A position the clip can't produce. If the update sampled the clone once more before deleting
    // it, this value would be overwritten.
    T(tile).SetLocalPosition(Vector3f(9, 9, 9));
    animation.UpdateAnimation(0.3);
    EXPECT_EQ(animation.GetStateCount(), 1);
    EXPECT_EQ(animation.GetStateAt(0), &base);
    EXPECT_TRUE(Near(Position(tile), Vector3f(9, 9, 9)));
    // Sorted again at the next sample.
    EXPECT_NE(animation.GetDirtyFlags() & AnimationState::kSortDirty, 0u);
}

TEST_F(LegacyComponentTest, AStateOfAnotherComponentChangesNothing)
{
    GameObject& tile = NewGameObject("tile");
    GameObject& other = NewGameObject("other");
    Animation& animation = AddAnimation(tile, {&Slide("walk"), &Slide("wave")});
    Animation& foreign = AddAnimation(other, {&Slide("jump")});
    animation.BuildAnimationStates();
    foreign.BuildAnimationStates();
    AnimationState& walk = *animation.GetStateAt(0);
    animation.Play(walk, kPlayModeStopAll);
    animation.PlayQueued(*animation.GetStateAt(1), kQueueModeCompleteOthers, kPlayModeStopAll, 0);
    const std::string error =
        "The animation state jump could not be played because it is not attached to the "
        "animation component!\nYou have to provide an animation state that is attached to the "
        "same animation component.";
    // Either mode has to refuse the state before it stops or queues anything, or a failed call
    // would already have silenced the playing state.
    for (int32_t mode : {kPlayModeStopAll, kPlayModeQueued})
    {
        TestLog::ExpectError(error);
        animation.Play(*foreign.GetStateAt(0), mode);
        EXPECT_TRUE(walk.GetEnabled());
        EXPECT_EQ(walk.GetWeight(), 1.0f);
        EXPECT_EQ(animation.GetQueue().size(), 1u);
        // The two states of the clips and the clone waiting in the queue.
        EXPECT_EQ(animation.GetStateCount(), 3);
    }
    TestLog::ExpectError(error);
    animation.CrossFade(*foreign.GetStateAt(0), kPlayModeStopAll, true, 0.3f);
    EXPECT_FALSE(walk.HasFlag(AnimationState::kFading));
    EXPECT_FALSE(foreign.GetStateAt(0)->GetEnabled());
}

TEST_F(LegacyComponentTest, RemainingTimeCountsEnabledOnceStatesAndLoopsAsInfinite)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("a"), &Slide("b"), &Slide("c")});
    // With nothing enabled the remaining time is 0, so a clip queued behind nothing has no reason
    // to wait.
    EXPECT_EQ(animation.GetRemainingTime(0), (std::pair<float, float>{0, 0}));
    AnimationState& a = Enable(animation, 0, 1);
    a.SetWrapMode(kWrapModeOnce);
    a.SetTime(0.25);
    AnimationState& b = Enable(animation, 1, 1, 1);
    b.SetWrapMode(kWrapModeLoop);
    // The first value covers every layer, the second only the layer asked for. The once state on
    // layer 0 has 1 - 0.25 = 0.75 s left, while the loop on layer 1 makes the overall value
    // infinite. Layer 2 is empty and gives 0.
    EXPECT_EQ(animation.GetRemainingTime(0), (std::pair<float, float>{kInfinity, 0.75f}));
    EXPECT_EQ(animation.GetRemainingTime(2), (std::pair<float, float>{kInfinity, 0}));
}

TEST_F(LegacyComponentTest, SyncedLayersRunAtACommonNormalisedTime)
{
    GameObject& tile = NewGameObject("tile");
    AnimationClip& longClip = NewClip("long");
    // The curve does not move; the clip is there for its length of 2 s.
    AddPosition(longClip, "", {{0, {0, 0, 0}}, {2, {0, 0, 0}}});
    Loaded(longClip);
    AnimationClip& instant = NewClip("instant");
    // A single key at 0 gives a length of 0, for which a normalised time would mean dividing by
    // zero.
    AddPosition(instant, "", {{0, {0, 0, 0}}});
    Loaded(instant);
    Animation& animation = AddAnimation(tile, {&Slide("short"), &longClip, &instant});
    animation.SetWrapMode(kWrapModeLoop);
    AnimationState& shortState = Enable(animation, 0, 1);
    AnimationState& longState = Enable(animation, 1, 1);
    AnimationState& instantState = Enable(animation, 2, 1);
    shortState.SetTime(0.5);  // normalised 0.5
    longState.SetTime(0.5);   // normalised 0.25
    instantState.SetTime(0.7);
    // With equal weights the common normalised time is (0.5 + 0.25) / 2 = 0.375. Scaled by each
    // length this gives 0.375 s for the short clip and 0.75 s for the long one.
    animation.SyncLayerTime(0);
    EXPECT_NEAR(shortState.GetTime(), 0.375, 1e-6);
    EXPECT_NEAR(longState.GetTime(), 0.75, 1e-6);
    // (1/1 + 1/2) / 2 normalised speed.
    EXPECT_NEAR(shortState.GetSyncedSpeed(), 0.75f, 1e-6f);
    EXPECT_NEAR(longState.GetSyncedSpeed(), 1.5f, 1e-6f);
    // A state ending at 0 keeps its own time and speed.
    EXPECT_EQ(instantState.GetTime(), 0.7);
    EXPECT_EQ(instantState.GetSyncedSpeed(), 1.0f);
}

// Network provider

TEST_F(LegacyComponentTest, TheProviderWritesAndReadsTwelveByteRecords)
{
    IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("a"), &Slide("b"), &Slide("c")});
    ASSERT_EQ(provider.GetStateCount(animation), 3);  // built by the first call
    AnimationState& second = Enable(animation, 1, 0.5f);
    second.SetTime(1.25);
    uint8_t buffer[36];
    // The fill pattern shows afterwards which bytes the provider wrote.
    std::memset(buffer, 0xAB, sizeof buffer);
    provider.WriteStates(animation, buffer, 3);
    // Holds the expected values and is not laid over the buffer. In the buffer the flag is at byte
    // 0 of a record, the weight at byte 4 and the time at byte 8.
    struct Record
    {
        uint8_t enabled;
        float weight, time;
    };
    const Record expected[] = {{0, 0, 0}, {1, 0.5f, 1.25f}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        float weight, time;
        std::memcpy(&weight, buffer + 12 * i + 4, 4);
        std::memcpy(&time, buffer + 12 * i + 8, 4);
        EXPECT_EQ(buffer[12 * i], expected[i].enabled) << i;
        EXPECT_EQ(buffer[12 * i + 1], 0xAB) << i;  // untouched
        EXPECT_EQ(weight, expected[i].weight) << i;
        EXPECT_EQ(time, expected[i].time) << i;
    }

    // Received: the first state enabled at weight 0.25 and time 1.
    for (int frame = 0; frame < 10; ++frame)
    {
        m_Clock.Advance(0.2);
        m_Time->Update();
    }
    const double now = m_Time->GetCurTime();
    // The current time must be well away from 0, or a reader that ignored it when placing the
    // received state would still pass.
    ASSERT_GT(now, 1.0);
    // The zeroed records mark the other states as disabled, so reading has to switch off the
    // second state, which was enabled above.
    uint8_t received[36] = {};
    const float weight = 0.25f, time = 1.0f;
    received[0] = 1;
    std::memcpy(received + 4, &weight, 4);
    std::memcpy(received + 8, &time, 4);
    provider.ReadStates(animation, received, 3);
    AnimationState& first = *animation.GetStateAt(0);
    EXPECT_TRUE(first.GetEnabled());
    EXPECT_EQ(first.GetWeight(), 0.25f);
    EXPECT_FALSE(animation.GetStateAt(1)->GetEnabled());
    animation.SetWrapMode(kWrapModeLoop);
    first.SetWrapMode(kWrapModeLoop);
    // The received time of 1 belongs to the current moment, so half a second later the state
    // stands at 1.5. Looping lets it run on past the 1 s length, and the time is reported without
    // wrapping.
    first.UpdateAnimationState(now + 0.5, animation);
    EXPECT_NEAR(first.GetTime(), 1.5, 1e-6);
}
// More records than states (damaged network data) are reported and the extra
// ones neither written nor read.
TEST_F(LegacyComponentTest, TheProviderIgnoresRecordsPastTheStates)
{
    IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&Slide("a"), &Slide("b")});
    Enable(animation, 1, 0.5f);
    // Room for four records of 12 bytes, so writing past the two states would show up in the
    // pattern and not run off the buffer.
    uint8_t buffer[48];
    std::memset(buffer, 0xAB, sizeof buffer);
    TestLog::ExpectError("4 animation state records for 2 states: the network data is damaged, "
                         "the extra records are ignored");
    provider.WriteStates(animation, buffer, 4);
    EXPECT_EQ(buffer[12], 1);
    // Bytes 24 to 47 are the third and fourth records, which have no state.
    for (int i = 24; i < 48; ++i)
        EXPECT_EQ(buffer[i], 0xAB) << i;

    buffer[0] = 1;
    TestLog::ExpectError("4 animation state records for 2 states: the network data is damaged, "
                         "the extra records are ignored");
    // The extra records still hold the fill pattern, whose first byte is not 0. Reading them would
    // try to enable states that do not exist.
    provider.ReadStates(animation, buffer, 4);
    EXPECT_TRUE(animation.GetStateAt(0)->GetEnabled());
    EXPECT_EQ(animation.GetStateCount(), 2);
}
}  // namespace
