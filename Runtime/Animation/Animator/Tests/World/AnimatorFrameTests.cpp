// The animators' frame on the virtual clock: a trigger set by a script is
// taken by the next first pass, which fires events and behaviour messages,
// and the second pass writes the pose; the passes' selection, root motion,
// parameters, layers and states, and the script calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectTypes/EngineModules.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace AnimatorFrame
{
using TavixEngine::AnimatorStateInfo;

std::vector<std::string> s_Log;
std::map<int32_t, std::string> s_Names;
int s_Frame = 0;
// What the relay does from OnStateExit.
std::function<void(TavixEngine::Animator*, int32_t)> s_OnExit;

void Heard(const char* what, const AnimatorStateInfo& state)
{
    s_Log.push_back(std::to_string(s_Frame) + " " + what + " " + s_Names[state.fullPathHash]);
}

#define SCREEN_LOGGER_MEMBERS(X)                                                                   \
    X(ClassAttribute, TavixEngine::SharedBetweenAnimatorsAttribute)                                \
    X(Methods, OnStateEnter, OnStateUpdate, OnStateExit)

class ScreenLogger : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenLogger, TavixEngine::StateMachineBehaviour)
    void OnStateEnter(TavixEngine::Animator*, AnimatorStateInfo state, int32_t) override
    {
        Heard("enter", state);
    }
    void OnStateUpdate(TavixEngine::Animator*, AnimatorStateInfo state, int32_t) override
    {
        Heard("update", state);
    }
    void OnStateExit(TavixEngine::Animator* animator, AnimatorStateInfo state, int32_t) override
    {
        Heard("exit", state);
        if (s_OnExit)
            s_OnExit(animator, state.fullPathHash);
    }

    TAVIX_MANAGED_MEMBERS(SCREEN_LOGGER_MEMBERS)
};

#define MOVER_MEMBERS(X) X(Method, OnAnimatorMove)

// Moves its game object by hand.
class Mover : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Mover, TavixEngine::MonoBehaviour)
    void OnAnimatorMove()
    {
        s_Log.push_back("move");
        get_transform()->set_position(TavixEngine::Vector3{5, 0, 0});
    }

    TAVIX_MANAGED_MEMBERS(MOVER_MEMBERS)
};

#define EVENT_LISTENER_MEMBERS(X) X(Method, Hit)

class EventListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EventListener, TavixEngine::MonoBehaviour)
    void Hit() { s_Log.push_back(std::to_string(s_Frame)); }

    TAVIX_MANAGED_MEMBERS(EVENT_LISTENER_MEMBERS)
};
}  // namespace AnimatorFrame

TAVIX_MANAGED_CLASS_REGISTRATION(AnimatorFrame::ScreenLogger, "Assembly-Game", "Game",
                                 "ScreenLogger", SCREEN_LOGGER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AnimatorFrame::Mover, "Assembly-Game", "Game", "FrameMover",
                                 MOVER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AnimatorFrame::EventListener, "Assembly-Game", "Game",
                                 "FrameEventListener", EVENT_LISTENER_MEMBERS);

// Answers "OnAnimatorMoveBuiltin" as a rigid body would: it logs the move
// and, while s_Takes, takes the motion.
class RootMotionTaker : public Component
{
public:
    static constexpr int kClassID = kTestRootMotionTakerClassID;
    int GetClassIDVirtual() const override { return kClassID; }
    explicit RootMotionTaker(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    static inline bool s_Takes = false;

protected:
    ~RootMotionTaker() override = default;
};

namespace
{
void TakeRootMotion(Object*, int, MessageData& data)
{
    auto& move = *data.GetData<AnimatorMoveBuiltinData*>();
    AnimatorFrame::s_Log.push_back(RootMotionTaker::s_Takes ? "taken" : "left");
    if (RootMotionTaker::s_Takes)
        move.handled = true;
}

void RegisterRootMotionTaker()
{
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestRootMotionTakerClassID, ClassID(Component), "RootMotionTaker",
                      sizeof(RootMotionTaker),
                      &ClassRegistrationDetail::ProduceObject<RootMotionTaker>, false);
}

void InitializeRootMotionTaker()
{
    RegisterMessageHandler(kTestRootMotionTakerClassID, kOnAnimatorMoveBuiltin, &TakeRootMotion,
                           kMessageParameterAnimatorMoveBuiltin);
}

// Registered with the engine's classes when the world starts.
const ClassRegistrationNode s_RootMotionTaker(kTestRootMotionTakerClassID, kModuleCore,
                                              &RegisterRootMotionTaker, &InitializeRootMotionTaker,
                                              nullptr, nullptr);
}  // namespace

namespace
{
using namespace movira;
using AnimatorFrame::s_Log;
using movira::AnimatorStateInfo;
using Lines = std::vector<std::string>;

const uint32_t kShow = NameHash("Show");
const uint32_t kHidden = NameHash("Hidden"), kShowing = NameHash("Showing"),
               kShown = NameHash("Shown");
constexpr float kStep = 1.0f / 60.0f;

class AnimatorFrameTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        s_Log.clear();
        AnimatorFrame::s_Frame = 0;
        AnimatorFrame::s_OnExit = nullptr;
        AnimatorFrame::s_Names = {{int32_t(kHidden), "Hidden"},
                                  {int32_t(kShowing), "Showing"},
                                  {int32_t(kShown), "Shown"}};
        // The first two updates of a time manager have no real step.
        for (int i = 0; i < 2; ++i)
        {
            m_Clock.Advance(kStep);
            m_Time->Update();
        }
    }
    void TearDown() override
    {
        AnimatorTest::TearDown();
        for (Object* object : m_Extra)
            DestroyObjectImmediate(object);
        DestroyJobQueue();
    }

    // A clip scaling "Panel" (or the path) through the samples, 60 per second.
    AnimationClip* ScaleClip(const std::vector<float>& samples, bool loop = false,
                             const char* path = "Panel")
    {
        AnimationClip* clip = Clip({TransformClipCurve(PathID(path), kBindScale)});
        std::vector<float> values;
        for (float s : samples)
            values.insert(values.end(), {s, s, s});
        ClipBuilder builder;
        builder.Dense(3, 60, 0, values);
        ClipMuscleConstant& muscle = *clip->GetStoredMuscleClip();
        muscle.m_Clip.Set(builder.Build(clip->GetBlobAllocator()));
        muscle.m_StartTime = 0;
        muscle.m_StopTime = float(samples.size() - 1) / 60.0f;
        muscle.m_LoopTime = loop;
        return clip;
    }
    void DestroyGameObjects()
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (GameObject* gameObject = *it)
                DestroyObjectImmediate(gameObject);
        m_GameObjects.clear();
    }
    static bool BoolParameter(Animator& animator, uint32_t index)
    {
        return animator.GetAvatarMemory()
            ->m_ControllerMemory.Get()
            ->m_Values.Get()
            ->m_BoolValues[index];
    }
    static std::vector<float> Ramp(int last)
    {
        std::vector<float> samples;
        for (int j = 0; j <= last; ++j)
            samples.push_back(float(j) / float(last));
        return samples;
    }

    // Hidden -> Showing on "Show"; Showing -> Shown at exit time 0.9; a
    // logger on every state.
    AnimatorController* ScreenController(AnimationClip* clip, bool logger = true)
    {
        MachineDesc machine;
        StateDesc hidden;
        hidden.id = kHidden;
        hidden.transitions = {OnTrigger(1, kShow, 0)};
        StateDesc showing;
        showing.id = kShowing;
        showing.trees = {{Leaf(0, 1.0f)}};
        TransitionDesc exit;
        exit.destination = 2;
        exit.hasExitTime = true;
        exit.exitTime = 0.9f;
        showing.transitions = {exit};
        StateDesc shown;
        shown.id = kShown;
        machine.states = {hidden, showing, shown};
        return Build(SingleMachine({{kShow, kTriggerType}}, machine), {clip}, logger);
    }
    AnimatorController* Build(const ControllerDesc& desc, std::vector<AnimationClip*> clips,
                              bool logger = false)
    {
        AnimatorController* controller = New<AnimatorController>("screen");
        controller->SetControllerConstant(BuildController(desc, controller->GetAllocator()), 4096);
        for (AnimationClip* clip : clips)
            controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        if (logger)
            AttachLogger(*controller, desc);
        return controller;
    }
    void AttachLogger(AnimatorController& controller, const ControllerDesc& desc)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(CreateObjectFromClassID(
            ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptFromClass(TestWorld::GameClass("ScreenLogger"));
        behaviour->SetupNewObject();
        m_Extra.push_back(behaviour);
        controller.GetStateMachineBehavioursForWrite().push_back(PPtr<MonoBehaviour>(behaviour));
        StateMachineBehaviourVectorDescription& description =
            controller.GetStateMachineBehaviourVectorDescriptionForWrite();
        std::vector<uint32_t> ids;
        for (const StateDesc& state : desc.machines[0].states)
            ids.push_back(state.id);
        std::sort(ids.begin(), ids.end());
        for (uint32_t id : ids)
        {
            description.m_StateMachineBehaviourRanges.push_back(
                {{id, 0}, {uint32_t(description.m_StateMachineBehaviourIndices.size()), 1}});
            description.m_StateMachineBehaviourIndices.push_back(0);
        }
    }
    // A game object with a "Panel" child and an animator playing the controller.
    Animator& Screen(AnimatorController* controller, const char* name = "screen")
    {
        GameObject& gameObject = NewGameObject(name);
        NewChild("Panel", *gameObject.GetTransform());
        return AddAnimator(gameObject, controller);
    }
    static Transform& Panel(Animator& animator) { return TransformOf(animator).GetChild(0); }
    // One state playing the clip.
    AnimatorController* OneState(AnimationClip* clip)
    {
        MachineDesc machine;
        machine.states = {OneClipState(kShowing, 0)};
        return Build(SingleMachine({}, machine), {clip});
    }
    static float StateTime(Animator& animator)
    {
        AnimatorStateInfo info;
        animator.GetAnimatorStateInfo(0, 0, info);
        return info.m_NormalizedTime;
    }
    static bool StateMachineActive(Animator& animator)
    {
        const ControllerMemory& memory = *animator.GetAvatarMemory()->m_ControllerMemory.Get();
        return memory.m_StateMachineMemory[0].Get()->m_ActiveGotoState;
    }
    static TavixEngine::Animator* Managed(Animator& animator)
    {
        return TavixEngine::ManagedOf<TavixEngine::Animator>(&animator);
    }

    // One frame: time, the scripts' update, then both passes.
    void Frame(const std::function<void()>& update = nullptr, double step = kStep)
    {
        m_Clock.Advance(step);
        m_Time->Update();
        ++AnimatorFrame::s_Frame;
        if (update)
            update();
        GetAnimatorManager().UpdatePass1();
        GetAnimatorManager().UpdatePass2();
    }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    std::vector<Object*> m_Extra;
};

struct ScreenRun
{
    Lines log;
    std::vector<float> times;
    std::vector<float> scales;
    bool triggerAfterShow = true;
};

class ScreenRoadTest : public AnimatorFrameTest
{
protected:
    ScreenRun Run()
    {
        s_Log.clear();
        AnimatorFrame::s_Frame = 0;
        Animator& animator = Screen(ScreenController(ScaleClip(Ramp(15))));
        ScreenRun run;
        for (int frame = 1; frame <= 20; ++frame)
        {
            Frame(
                [&]
                {
                    if (frame == 3)
                        Managed(animator)->SetTrigger(System::String::New("Show"));
                });
            TavixEngine::AnimatorStateInfo info = Managed(animator)->GetCurrentAnimatorStateInfo(0);
            run.times.push_back(info.normalizedTime);
            run.scales.push_back(Panel(animator).GetLocalScale().x);
            if (frame == 3)
                run.triggerAfterShow = BoolParameter(animator, 0);
        }
        run.log = s_Log;
        return run;
    }
};

TEST_F(ScreenRoadTest, ATriggerShowsThePanelFrameByFrameTheSameWithAnyWorkers)
{
    CreateJobQueue(0);
    const ScreenRun run = Run();
    Lines expected = {"1 enter Hidden", "2 update Hidden", "3 exit Hidden", "3 enter Showing"};
    for (int j = 1; j <= 13; ++j)
        expected.push_back(std::to_string(3 + j) + " update Showing");
    expected.insert(expected.end(), {"17 exit Showing", "17 enter Shown", "18 update Shown",
                                     "19 update Shown", "20 update Shown"});
    EXPECT_EQ(run.log, expected);
    EXPECT_NEAR(run.times[2], 0.0f, 1e-5f) << "Showing starts at 0";
    EXPECT_NEAR(run.scales[2], 0.0f, 1e-5f);
    for (int j = 1; j <= 13; ++j)
    {
        EXPECT_NEAR(run.times[size_t(2 + j)], float(j) / 15.0f, 1e-5f) << j;
        EXPECT_NEAR(run.scales[size_t(2 + j)], float(j) / 15.0f, 1e-5f) << j;
    }
    EXPECT_NEAR(run.times[16], 0.25f / 30.0f, 1e-4f) << "Shown past its start";

    EXPECT_FALSE(run.triggerAfterShow) << "the transition consumed the trigger";

    DestroyGameObjects();
    DestroyJobQueue();
    CreateJobQueue();
    const ScreenRun parallel = Run();
    EXPECT_EQ(parallel.log, run.log);
    EXPECT_EQ(parallel.times, run.times);
    EXPECT_EQ(parallel.scales, run.scales);
    EXPECT_FALSE(parallel.triggerAfterShow);
}

TEST_F(AnimatorFrameTest, ALoopingClipFiresItsEventOncePerPassOverIt)
{
    AnimationClip* clip = ScaleClip(Ramp(15), true);
    ::AnimationEvent event;
    event.time = 0.11f;
    event.functionName = "Hit";
    clip->GetEvents().push_back(event);
    Animator& animator = Screen(OneState(clip));
    EngineString error;
    ASSERT_NE(AddComponentWithoutChecks(animator.GetGameObject(), ClassID(MonoBehaviour),
                                        TestWorld::GameClass("FrameEventListener"), nullptr,
                                        &error),
              nullptr);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(s_Log, (Lines{"7", "22", "37", "52"}));

    // A frame longer than the clip walks one window: the event at most once.
    for (int i = 0; i < 8; ++i)
    {
        s_Log.clear();
        Frame(nullptr, 0.3);
        ASSERT_NEAR(m_Time->GetDeltaTime(), 0.3f, 1e-4f);
        EXPECT_LE(s_Log.size(), 1u) << i;
    }
}

TEST_F(AnimatorFrameTest, TimeScaleZeroStopsScaledAnimatorsButNotUnscaledOnes)
{
    Animator& scaled = Screen(OneState(ScaleClip(Ramp(15), true)), "scaled");
    Animator& unscaled = Screen(OneState(ScaleClip(Ramp(15), true)), "unscaled");
    unscaled.SetUpdateMode(kAnimatorUpdateUnscaled);
    Frame();
    Frame();
    const float scaledBefore = StateTime(scaled), unscaledBefore = StateTime(unscaled);
    m_Time->SetTimeScale(0);
    Frame();
    EXPECT_EQ(StateTime(scaled), scaledBefore);
    EXPECT_NEAR(StateTime(unscaled), unscaledBefore + 1.0f / 15.0f, 1e-4f);
}

TEST_F(AnimatorFrameTest, CullingModesSkipInvisibleAnimators)
{
    Animator& culled = Screen(OneState(ScaleClip(Ramp(15), true)), "culled");
    Animator& writesCulled = Screen(OneState(ScaleClip(Ramp(15), true)), "writes");
    culled.SetCullingMode(kAnimatorCullOnlyWhenVisible);
    writesCulled.SetCullingMode(kAnimatorCullWritesOnlyWhenVisible);
    culled.UpdateVisibilityTracking();  // no renderer: invisible
    writesCulled.UpdateVisibilityTracking();
    ASSERT_FALSE(culled.IsVisible());

    // While nothing was written yet the first pass runs; the second waits.
    Frame();
    Frame();
    EXPECT_NEAR(StateTime(culled), 2.0f / 15.0f, 1e-4f);
    EXPECT_TRUE(culled.GetAvatarMemory()->m_FirstEval);
    EXPECT_NEAR(StateTime(writesCulled), 2.0f / 15.0f, 1e-4f) << "states advance";
    EXPECT_EQ(Panel(writesCulled).GetLocalScale().x, 1.0f) << "nothing written";

    // Becoming visible updates at once, both passes.
    culled.SetVisible(true);
    EXPECT_NEAR(StateTime(culled), 3.0f / 15.0f, 1e-4f);
    EXPECT_NEAR(Panel(culled).GetLocalScale().x, 3.0f / 15.0f, 1e-4f);
    EXPECT_FALSE(culled.GetAvatarMemory()->m_FirstEval);
    Frame();
    EXPECT_NEAR(StateTime(culled), 4.0f / 15.0f, 1e-4f);

    // Invisible again: no pass runs.
    culled.SetVisible(false);
    Frame();
    EXPECT_NEAR(StateTime(culled), 4.0f / 15.0f, 1e-4f);
}

TEST_F(AnimatorFrameTest, AScriptMoveReplacesTheBuiltInMoveAndTheAvatarFollowsTheTransform)
{
    Animator& builtin = Screen(OneState(ScaleClip(Ramp(15))), "builtin");
    Animator& scripted = Screen(OneState(ScaleClip(Ramp(15))), "scripted");
    for (Animator* animator : {&builtin, &scripted})
        animator->SetApplyRootMotion(true);
    EngineString error;
    ASSERT_NE(AddComponentWithoutChecks(scripted.GetGameObject(), ClassID(MonoBehaviour),
                                        TestWorld::GameClass("FrameMover"), nullptr, &error),
              nullptr);
    Frame();
    // The avatar is placed elsewhere than the transform: the built-in move
    // puts the transform there, the script's move does not.
    for (Animator* animator : {&builtin, &scripted})
        animator->GetAvatarMemory()->m_AvatarX.t = math::float4(1, 2, 3, 0);
    s_Log.clear();
    Frame();
    EXPECT_EQ(TransformOf(builtin).GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(s_Log, Lines{"move"});
    EXPECT_EQ(TransformOf(scripted).GetPosition(), Vector3f(5, 0, 0));
    const math::float4 avatar = scripted.GetAvatarMemory()->m_AvatarX.t;
    EXPECT_EQ(Vector3f(avatar.x, avatar.y, avatar.z), Vector3f(5, 0, 0));
}

// A component that handles the built-in move keeps the transform where it
// is; one that hears it without handling it leaves the move to the animator.
TEST_F(AnimatorFrameTest, AHandledBuiltinMoveKeepsTheTransformStill)
{
    for (bool takes : {true, false})
    {
        SCOPED_TRACE(takes ? "handled" : "not handled");
        RootMotionTaker::s_Takes = takes;
        Animator& animator = Screen(OneState(ScaleClip(Ramp(15))), "body");
        animator.SetApplyRootMotion(true);
        EngineString error;
        ASSERT_NE(AddComponentWithoutChecks(animator.GetGameObject(), kTestRootMotionTakerClassID,
                                            &error),
                  nullptr)
            << error;
        TransformOf(animator).SetPosition(Vector3f(4, 0, 0));
        Frame();
        animator.GetAvatarMemory()->m_AvatarX.t = math::float4(1, 2, 3, 0);
        s_Log.clear();
        Frame();
        EXPECT_EQ(s_Log, Lines{takes ? "taken" : "left"});
        const Vector3f expected = takes ? Vector3f(4, 0, 0) : Vector3f(1, 2, 3);
        EXPECT_EQ(TransformOf(animator).GetPosition(), expected);
        // The avatar follows the transform either way.
        const math::float4 avatar = animator.GetAvatarMemory()->m_AvatarX.t;
        EXPECT_EQ(Vector3f(avatar.x, avatar.y, avatar.z), expected);
        DestroyGameObjects();
    }
    RootMotionTaker::s_Takes = false;
}

TEST_F(AnimatorFrameTest, JobRecordsLeaveTheStackAbove124Animators)
{
    EXPECT_TRUE(AnimatorJobRecordsFitOnStack(124));
    EXPECT_FALSE(AnimatorJobRecordsFitOnStack(125));
    CreateJobQueue(2);
    AnimatorController* controller = OneState(ScaleClip(Ramp(15), true));
    std::vector<Animator*> animators;
    for (int i = 0; i < 125; ++i)
        animators.push_back(&Screen(controller));
    Frame();
    Frame();
    for (Animator* animator : animators)
        ASSERT_NEAR(Panel(*animator).GetLocalScale().x, 2.0f / 15.0f, 1e-4f);
}

TEST_F(AnimatorFrameTest, AnAnimatorBelowAnotherWritesAfterIt)
{
    // The outer animator scales its grandchild to 0.25, the animator of the
    // child between them scales the same transform to 0.75. The inner one
    // joins the list first, yet writes in the later group.
    GameObject& outer = NewGameObject("outer");
    Transform& inner = NewChild("Panel", *outer.GetTransform());
    Transform& shared = NewChild("Panel", inner);
    AddAnimator(inner.GetGameObject(), OneState(ScaleClip({0.75f, 0.75f}, true)));
    AddAnimator(outer, OneState(ScaleClip({0.25f, 0.25f}, true, "Panel/Panel")));
    ASSERT_EQ(GetAnimatorManager().GetAnimators().size(), 2u);
    ASSERT_EQ(GetAnimatorManager().GetAnimators()[0]->GetGameObject().GetTransform(), &inner);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_EQ(shared.GetLocalScale(), Vector3f(0.75f, 0.75f, 0.75f)) << frame;
    }
}

// Run under the thread sanitizer: animators sharing a controller evaluate and
// write in parallel jobs. Eight animators run on the calling thread, 300 on
// the workers too.
TEST_F(AnimatorFrameTest, EightAnimatorsOnOneControllerRunOnSevenWorkers)
{
    CreateJobQueue(7);
    AnimatorController* controller = ScreenController(ScaleClip(Ramp(15)), false);
    for (int count : {8, 300})
    {
        SCOPED_TRACE(count);
        std::vector<Animator*> animators;
        for (int i = 0; i < count; ++i)
            animators.push_back(&Screen(controller));
        for (int frame = 0; frame < 600; ++frame)
        {
            Frame(
                [&]
                {
                    if (frame % 40 == 0)
                        for (Animator* animator : animators)
                            animator->Play(kHidden, 0, 0);
                    if (frame % 40 == 1)
                    {
                        for (Animator* animator : animators)
                            EXPECT_EQ(animator->SetTrigger(kShow), kSetDone);
                    }
                });
            // Halfway through showing, every panel is at the same scale.
            if (frame % 40 != 8)
                continue;
            const Vector3f scale = Panel(*animators[0]).GetLocalScale();
            ASSERT_GT(scale.x, 0.0f);
            ASSERT_LT(scale.x, 1.0f);
            for (Animator* animator : animators)
                ASSERT_EQ(Panel(*animator).GetLocalScale(), scale) << frame;
        }
        DestroyGameObjects();
    }
}

TEST_F(AnimatorFrameTest, ARelayDeactivatingItsScreenOnExitEndsOnlyThatAnimatorsSteps)
{
    AnimationClip* clip = ScaleClip(Ramp(15));
    Animator& relay = Screen(ScreenController(clip), "relay");
    Animator& other = Screen(ScreenController(clip), "other");
    AnimatorFrame::s_OnExit = [&](TavixEngine::Animator* animator, int32_t state)
    {
        if (animator == Managed(relay) && uint32_t(state) == kShowing)
            relay.GetGameObject().SetActive(false);
    };
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        relay.GetGameObject().SetActive(true);
        other.GetGameObject().SetActive(true);
        Frame();
        Frame(
            [&]
            {
                Managed(relay)->SetTrigger(System::String::New("Show"));
                Managed(other)->SetTrigger(System::String::New("Show"));
            });
        for (int j = 1; j <= 13; ++j)
            Frame();
        ASSERT_TRUE(relay.IsInitialized()) << cycle;
        s_Log.clear();
        Frame();
        // The relay's screen went away in its exit message: it heard nothing
        // more, the other screen heard everything.
        const std::string frame = std::to_string(AnimatorFrame::s_Frame);
        ASSERT_EQ(s_Log,
                  (Lines{frame + " exit Showing", frame + " exit Showing", frame + " enter Shown"}))
            << cycle;
        ASSERT_FALSE(relay.GetGameObject().IsActive()) << cycle;
        ASSERT_FALSE(relay.IsInitialized()) << cycle;
        ASSERT_TRUE(other.IsInitialized()) << cycle;
        other.GetGameObject().SetActive(false);
    }
}

TEST_F(AnimatorFrameTest, ParameterSettersReportTheirStatus)
{
    const uint32_t f = NameHash("f"), i = NameHash("i"), b = NameHash("b"), t = NameHash("t"),
                   c = NameHash("c"), missing = NameHash("missing");
    MachineDesc machine;
    machine.states = {OneClipState(kShowing, 0)};
    AnimationClip* clip = Clip({PropertyClipCurve(0, ClassID(Animator), c)});
    AnimatorController* controller = Build(
        SingleMachine(
            {{f, kFloatType}, {i, kIntType}, {b, kBoolType}, {t, kTriggerType}, {c, kFloatType}},
            machine),
        {clip});
    Animator& animator = Screen(controller);
    Animator& unbound = AddAnimator(NewGameObject("unbound"));
    ASSERT_TRUE(animator.IsInitialized());

    using Setter = std::function<AnimatorSetStatus(Animator&, uint32_t)>;
    const struct
    {
        const char* name;
        Setter set;
        AnimatorSetStatus f, i, b, t, c, missing;
    } cases[] = {
        {"SetFloat", [](Animator& a, uint32_t id) { return a.SetFloat(id, 2); }, kSetDone,
         kSetTypeMismatch, kSetTypeMismatch, kSetTypeMismatch, kSetDrivenByCurve,
         kSetParameterMissing},
        {"SetInteger", [](Animator& a, uint32_t id) { return a.SetInteger(id, 2); },
         kSetTypeMismatch, kSetDone, kSetTypeMismatch, kSetTypeMismatch, kSetDrivenByCurve,
         kSetParameterMissing},
        {"SetBool", [](Animator& a, uint32_t id) { return a.SetBool(id, true); }, kSetTypeMismatch,
         kSetTypeMismatch, kSetDone, kSetDone, kSetDrivenByCurve, kSetParameterMissing},
        {"SetTrigger", [](Animator& a, uint32_t id) { return a.SetTrigger(id); }, kSetTypeMismatch,
         kSetTypeMismatch, kSetDone, kSetDone, kSetDrivenByCurve, kSetParameterMissing},
        {"ResetTrigger", [](Animator& a, uint32_t id) { return a.ResetTrigger(id); },
         kSetTypeMismatch, kSetTypeMismatch, kSetDone, kSetDone, kSetDrivenByCurve,
         kSetParameterMissing},
    };
    ValueArray& values = *animator.GetAvatarMemory()->m_ControllerMemory.Get()->m_Values.Get();
    for (const auto& row : cases)
    {
        const float floatBefore = values.m_FloatValues[0];
        const int32_t intBefore = values.m_IntValues[0];
        EXPECT_EQ(row.set(animator, f), row.f) << row.name;
        EXPECT_EQ(row.set(animator, i), row.i) << row.name;
        EXPECT_EQ(row.set(animator, b), row.b) << row.name;
        EXPECT_EQ(row.set(animator, t), row.t) << row.name;
        EXPECT_EQ(row.set(animator, c), row.c) << row.name;
        EXPECT_EQ(row.set(animator, missing), row.missing) << row.name;
        EXPECT_EQ(row.set(unbound, f), kSetNotInitialized) << row.name;
        if (row.f != kSetDone)
        {
            EXPECT_EQ(values.m_FloatValues[0], floatBefore) << row.name;
        }
        if (row.i != kSetDone)
        {
            EXPECT_EQ(values.m_IntValues[0], intBefore) << row.name;
        }
    }
    EXPECT_EQ(values.m_FloatValues[0], 2.0f);
    EXPECT_EQ(values.m_IntValues[0], 2);
    EXPECT_FALSE(values.m_BoolValues[1]) << "the trigger was reset last";

    animator.SetRecorderMode(kAnimatorRecorderPlayback);
    EXPECT_EQ(animator.SetFloat(f, 3), kSetPlayingBack);
    EXPECT_EQ(values.m_FloatValues[0], 2.0f);
    EXPECT_TRUE(TestLog::Reports().empty()) << "setters log nothing";
}

TEST_F(AnimatorFrameTest, LayersStatesAndGotoRequests)
{
    MachineDesc machine;
    machine.states = {OneClipState(kHidden, 0), OneClipState(kShowing, 0)};
    machine.motionSets = 2;
    for (StateDesc& state : machine.states)
        state.trees.push_back({Leaf(0)});
    MachineDesc second;
    second.states = {OneClipState(kShown, 0)};
    ControllerDesc desc = SingleMachine({}, machine);
    desc.machines.push_back(second);
    LayerDesc own;
    own.machine = 1;
    LayerDesc synced;
    synced.motionSet = 1;
    desc.layers = {LayerDesc(), own, synced};
    AnimatorController* controller = Build(desc, {ScaleClip(Ramp(15), true)});
    const std::string longName(200, 'x');
    ControllerConstant& constant =
        const_cast<ControllerConstant&>(*controller->GetControllerConstant());
    constant.m_LayerArray[1].Get()->m_Binding =
        CRC32Done(CRC32Feed(CRC32Begin(), longName.data(), 127));
    Animator& animator = Screen(controller);
    Animator& unbound = AddAnimator(NewGameObject("unbound"));
    Frame();

    EXPECT_EQ(animator.GetLayerCount(), 3);
    EXPECT_EQ(animator.GetLayerIndex(longName.c_str()), 1);
    EXPECT_EQ(animator.GetLayerIndex("none"), -1);
    EXPECT_EQ(unbound.GetLayerWeight(0), 1.0f) << "silently";
    EXPECT_EQ(unbound.GetLayerWeight(1), 0.0f);
    TestLog::ExpectError("Invalid Layer Index");
    EXPECT_EQ(animator.GetLayerWeight(5), 0.0f);

    AnimatorStateInfo next;
    next.m_NameHash = 7;
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, 1, next));
    EXPECT_EQ(next.m_NameHash, 0) << "outside a transition the record is all zero";
    EXPECT_EQ(next.m_Length, 0.0f);

    // -infinity: the playing state stays where it is, another starts at 0.
    const float now = StateTime(animator);
    const float minusInfinity = -std::numeric_limits<float>::infinity();
    animator.Play(kHidden, 0, minusInfinity);
    EXPECT_FALSE(animator.GetAvatarInput()->m_GotoStateRequests[0].m_StateID == kHidden &&
                 StateMachineActive(animator));
    Frame();
    EXPECT_NEAR(StateTime(animator), now + 1.0f / 15.0f, 1e-4f);
    animator.Play(kShowing, 0, minusInfinity);
    Frame();
    AnimatorStateInfo current;
    animator.GetAnimatorStateInfo(0, 0, current);
    EXPECT_EQ(uint32_t(current.m_FullPathHash), kShowing);
    EXPECT_EQ(current.m_NormalizedTime, 0.0f) << "started at 0";

    TestLog::ExpectError("Animator.GotoState: State could not be found");
    TestLog::ExpectError("Invalid Layer Index");
    animator.Play(NameHash("nowhere"), -1, 0);
    TestLog::ExpectError("Calling Animator.GotoState on Synchronize layer");
    animator.Play(kShowing, 2, 0);
}

System::String* S(const char* text)
{
    return text != nullptr ? System::String::New(text) : nullptr;
}

TEST_F(AnimatorFrameTest, ScriptCallsSteerTheAnimatorByName)
{
    AnimationClip* clip = ScaleClip(Ramp(15));
    Animator& animator = Screen(ScreenController(clip, false));
    TavixEngine::Animator* managed = Managed(animator);
    EXPECT_EQ(TavixEngine::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(TavixEngine::Animator::StringToHash(S("")), 0);
    EXPECT_EQ(TavixEngine::Animator::StringToHash(S("Show")), int32_t(kShow));

    TestLog::ExpectWarning("Parameter 'Nope' does not exist.");
    managed->SetTrigger(S("Nope"));
    EXPECT_FALSE(BoolParameter(animator, 0));
    managed->SetTrigger(S("Show"));
    EXPECT_TRUE(BoolParameter(animator, 0));
    managed->ResetTrigger(S("Show"));
    EXPECT_FALSE(BoolParameter(animator, 0));
    managed->SetFloat(S("Show"), 1.0f);  // a type mismatch says nothing
    EXPECT_EQ(managed->get_layerCount(), 1);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(managed->get_runtimeAnimatorController()),
              animator.GetRuntimeAnimatorController().Deref());

    Frame([&] { managed->SetTrigger(S("Show")); });
    TavixEngine::AnimatorStateInfo state = managed->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(state.get_length() > 0.2f);
    System::ArrayOf<TavixEngine::AnimatorClipInfo>* clips = managed->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips->get_Length(), 1);
    EXPECT_EQ((*clips)[0].clipInstanceID, clip->GetInstanceID());
    EXPECT_EQ((*clips)[0].get_weight(), 1.0f);
    EXPECT_EQ(ScriptingObjectGetEnginePtr((*clips)[0].get_clip()), clip);
    Frame();
    EXPECT_EQ(managed->GetNextAnimatorClipInfo(0)->get_Length(), 0) << "no transition";
    EXPECT_EQ(managed->GetNextAnimatorStateInfo(0).fullPathHash, 0);

    // Play by name is Play by hash on any layer at -infinity.
    managed->Play(S("Shown"));
    const GotoStateRequest byName = animator.GetAvatarInput()->m_GotoStateRequests[0];
    animator.GetAvatarInput()->m_GotoStateRequests[0] = GotoStateRequest();
    managed->Play(int32_t(kShown), -1, -std::numeric_limits<float>::infinity());
    const GotoStateRequest& byHash = animator.GetAvatarInput()->m_GotoStateRequests[0];
    EXPECT_EQ(byName.m_StateID, kShown);
    EXPECT_EQ(byHash.m_StateID, byName.m_StateID);
    EXPECT_EQ(byHash.m_NormalizedTime, byName.m_NormalizedTime);

    // A clip that went away reads as instance ID 0.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), clip));
    DestroyObjectImmediate(clip);
    clips = managed->GetCurrentAnimatorClipInfo(0);
    for (int32_t i = 0; i < clips->get_Length(); ++i)
        EXPECT_EQ((*clips)[i].clipInstanceID, 0);

    // A destroyed animator raises before anything else.
    DestroyGameObjects();
    const std::pair<std::string, std::string> raised{"NullReferenceException", ""};
    using ScriptingAPITests::ThrownWithMessage;
    EXPECT_EQ(ThrownWithMessage([&] { managed->get_layerCount(); }), raised);
    EXPECT_EQ(ThrownWithMessage([&] { managed->SetTrigger(S("Show")); }), raised);
    EXPECT_EQ(ThrownWithMessage([&] { managed->GetCurrentAnimatorClipInfo(0); }), raised);
}

TEST(AnimatorScriptRecords, StateAndTransitionNamesMatchThroughTheirHashes)
{
    TavixEngine::AnimatorStateInfo state{};
    state.fullPathHash = int32_t(NameHash("Base.Menu.Idle"));
    state.nameHash = int32_t(NameHash("Idle"));
    state.pathHash = int32_t(NameHash("Menu.Idle"));
    state.tagHash = int32_t(NameHash("calm"));
    for (const char* name : {"Base.Menu.Idle", "Idle", "Menu.Idle"})
        EXPECT_TRUE(state.MatchesName(S(name))) << name;
    EXPECT_FALSE(state.MatchesName(S("Base")));
    EXPECT_TRUE(state.MatchesTag(S("calm")));

    TavixEngine::AnimatorTransitionInfo transition{};
    transition.nameHash = int32_t(NameHash("go"));
    transition.fullPathHash = int32_t(NameHash("Base.go"));
    transition.userNameHash = int32_t(NameHash("mine"));
    transition.fromAnyState = 7;
    transition.transitionType = 4;
    EXPECT_TRUE(transition.MatchesName(S("go")));
    EXPECT_TRUE(transition.MatchesName(S("Base.go")));
    EXPECT_TRUE(transition.MatchesUserName(S("mine")));
    EXPECT_TRUE(transition.get_fromAnyState());
    EXPECT_FALSE(transition.get_entry());
    EXPECT_TRUE(transition.get_exit());

    TavixEngine::AnimatorClipInfo none{};
    EXPECT_EQ(none.get_clip(), nullptr);
}
}  // namespace
