// Each animator's state machine behaviours: clones of the controller's unless
// their class is shared between animators, destroyed when it releases.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"

namespace AnimatorBehaviours
{
class Cloned : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Cloned, TavixEngine::StateMachineBehaviour)
};
#define SHARED_MEMBERS(X) X(ClassAttribute, TavixEngine::SharedBetweenAnimatorsAttribute)

class Shared : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(Shared, TavixEngine::StateMachineBehaviour)

    TAVIX_MANAGED_MEMBERS(SHARED_MEMBERS)
};
}  // namespace AnimatorBehaviours

TAVIX_MANAGED_CLASS_REGISTRATION(AnimatorBehaviours::Cloned, "Assembly-Game", "Game",
                                 "AnimatorCloned", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AnimatorBehaviours::Shared, "Assembly-Game", "Game",
                                 "AnimatorShared", SHARED_MEMBERS);

namespace
{
class AnimatorBehaviourInstanceTest : public ::testing::Test
{
protected:
    ~AnimatorBehaviourInstanceTest() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        DestroyObjectImmediate(m_Controller);
        DestroyObjectImmediate(m_Behaviour);
        DestroyObjectImmediate(m_Script);
    }

    // The screen controller with one behaviour of the class.
    void MakeController(const char* className)
    {
        // Clones find their class through the script asset.
        m_Script = CreateMonoScriptForClass(TestWorld::GameClass(className));
        m_Behaviour = static_cast<MonoBehaviour*>(CreateObjectFromClassID(
            ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        m_Behaviour->SetScriptFromClass(TestWorld::GameClass(className));
        m_Behaviour->SetupNewObject();
        m_Behaviour->SetName("Fade");
        m_Controller = static_cast<AnimatorController*>(CreateObjectFromClassID(
            ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
        m_Controller->SetControllerConstant(
            movira::BuildScreenController(m_Controller->GetAllocator()), 4096);
        m_Controller->GetStateMachineBehavioursForWrite().push_back(
            PPtr<MonoBehaviour>(m_Behaviour));
    }
    Animator& NewAnimator(const char* name)
    {
        const char* components[] = {"Transform"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, components, 1);
        m_GameObjects.push_back(&gameObject);
        auto& animator =
            *static_cast<Animator*>(AddComponent(gameObject, ClassID(Animator), nullptr));
        animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(m_Controller));
        animator.OnAfterLoad(kDefaultAwakeFromLoad);
        return animator;
    }
    static int Instance(const Animator& animator)
    {
        const auto& behaviours = animator.GetStateMachineBehaviours();
        return behaviours.size() == 1 ? behaviours[0].GetInstanceID() : -1;
    }

    MonoScript* m_Script = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    AnimatorController* m_Controller = nullptr;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(AnimatorBehaviourInstanceTest, ASharedClassIsPlayedByEveryAnimatorAsItIs)
{
    MakeController("AnimatorShared");
    Animator& first = NewAnimator("a");
    Animator& second = NewAnimator("b");
    EXPECT_EQ(Instance(first), m_Behaviour->GetInstanceID());
    EXPECT_EQ(Instance(second), m_Behaviour->GetInstanceID());
    first.ClearBindings();
    EXPECT_TRUE(IsObjectAvailable(m_Behaviour->GetInstanceID()));
}

TEST_F(AnimatorBehaviourInstanceTest, OtherClassesGiveEachAnimatorAHiddenCloneDestroyedOnRelease)
{
    MakeController("AnimatorCloned");
    Animator& first = NewAnimator("a");
    Animator& second = NewAnimator("b");
    const int a = Instance(first), b = Instance(second);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, m_Behaviour->GetInstanceID());
    EXPECT_NE(a, b);
    MonoBehaviour* clone = PPtr<MonoBehaviour>(a);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::string(clone->GetName()), "Fade(Clone)");
    EXPECT_EQ(clone->GetHideFlags(), kHideFlagHideAndDontSave);

    first.ClearBindings();
    EXPECT_FALSE(IsObjectAvailable(a));
    EXPECT_TRUE(IsObjectAvailable(b));
    EXPECT_TRUE(first.GetStateMachineBehaviours().empty());
}
}  // namespace
