// The animation transition: a selectable resets its four trigger names and
// sets the one of its state on an animator of its own object that is enabled
// and plays a controller, and leaves any other animator alone.

#include <gtest/gtest.h>

#include <array>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/Selectable.h"

namespace
{
using namespace movira;
using TavixEngine::UI::PointerEventData;
using TavixEngine::UI::Selectable;
using TavixEngine::UI::Transition;
using Triggers = std::array<bool, 4>;  // normal, highlighted, pressed, disabled

class SelectableAnimationTest : public AnimatorTest
{
protected:
    // Trigger parameters named as the default trigger names, in the order above.
    AnimatorController* TriggerController()
    {
        const uint32_t curve = NameHash("Curve");
        MachineDesc machine;
        machine.states = {OneClipState(NameHash("Idle"), 0)};
        std::vector<ParameterDesc> parameters;
        for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"})
            parameters.push_back({NameHash(name), kTriggerType});
        parameters.push_back({curve, kFloatType});
        AnimatorController* controller = New<AnimatorController>("buttons");
        controller->SetControllerConstant(
            BuildController(SingleMachine(parameters, machine), controller->GetAllocator()), 4096);
        controller->GetAnimationClips().push_back(
            PPtr<AnimationClip>(Clip({PropertyClipCurve(0, ClassID(Animator), curve)})));
        return controller;
    }
    // A selectable with the animation transition beside an animator.
    Selectable* NewControl(Animator& animator)
    {
        EngineString error;
        Component* added =
            AddComponentWithoutChecks(animator.GetGameObject(), ClassID(MonoBehaviour),
                                      Selectable::GetScriptingClassStatic(), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        auto* control = static_cast<Selectable*>(static_cast<MonoBehaviour*>(added)->GetInstance());
        control->set_transition(Transition::Animation);
        return control;
    }
    static Triggers Read(Animator& animator)
    {
        const auto& values = *animator.GetAvatarMemory()->m_ControllerMemory.Get()->m_Values.Get();
        return {values.m_BoolValues[0], values.m_BoolValues[1], values.m_BoolValues[2],
                values.m_BoolValues[3]};
    }
    // Script components start through the delayed calls.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};
    static void SetAll(Animator& animator)
    {
        for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"})
            EXPECT_EQ(animator.SetTrigger(NameHash(name)), kSetDone) << name;
    }
    static void Press(Selectable* control)
    {
        auto* pointer = ::New<PointerEventData>(nullptr);
        pointer->pointerPress = control->get_gameObject();
        control->OnPointerEnter(pointer);
        control->OnPointerDown(pointer);
    }
};

TEST_F(SelectableAnimationTest, APressSetsThePressedTriggerAndResetsTheOtherThree)
{
    Animator& animator = AddAnimator(NewGameObject("Button"), TriggerController());
    ASSERT_TRUE(animator.IsInitialized());
    Selectable* control = NewControl(animator);
    SetAll(animator);
    Press(control);
    EXPECT_EQ(Read(animator), (Triggers{false, false, true, false}));
}

TEST_F(SelectableAnimationTest, AnAnimatorThatIsDisabledOrHasNoControllerIsLeftAlone)
{
    Animator& disabled = AddAnimator(NewGameObject("Disabled"), TriggerController());
    Selectable* control = NewControl(disabled);
    disabled.SetEnabled(false);
    SetAll(disabled);
    Press(control);
    EXPECT_EQ(Read(disabled), (Triggers{true, true, true, true}));

    // Without a controller there are no parameters: a trigger would be warned about.
    Animator& bare = AddAnimator(NewGameObject("Bare"));
    Press(NewControl(bare));

    // Nor does an empty trigger name reach the animator.
    Animator& unnamed = AddAnimator(NewGameObject("Unnamed"), TriggerController());
    Selectable* nameless = NewControl(unnamed);
    nameless->get_animationTriggers()->set_pressedTrigger(System::String::New(""));
    SetAll(unnamed);
    nameless->DoStateTransition(TavixEngine::UI::SelectionState::Pressed, false);
    EXPECT_EQ(Read(unnamed), (Triggers{true, true, true, true}));
}
}  // namespace
