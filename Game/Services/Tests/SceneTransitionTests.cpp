// The scene transition manager's effect step, on an effect that opens with an
// animator: it is picked and shown once per change and the load waits for its
// opening, however many ticks pass; the map's view, gone once the level
// scene is entered.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Tests/DataScene.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Services;
using namespace Game::Map;
#define COUNTING_EFFECT_MEMBERS(X) X(Field, int32_t, shown, kScriptingFieldPublic)

// An effect that counts its shows.
class CountingEffect : public TransitionEffect
{
    TAVIX_MANAGED_CLASS(CountingEffect, TransitionEffect)

    void Show() override
    {
        ++shown;
        TransitionEffect::Show();
    }

    TAVIX_MANAGED_MEMBERS(COUNTING_EFFECT_MEMBERS)
};

namespace
{
class SceneTransitionTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
        SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
    }
};

TEST_F(SceneTransitionTest, AnOpeningEffectIsShownOnceAndTheLoadWaitsForItsOpening)
{
    // The test's resources hold no effect: the first is reported.
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    ASSERT_EQ(manager->state, TransitionState::Finish);
    ::GameObject& object = NewGameObject("Effect");
    auto* effect = Add<CountingEffect>(object);
    Managed(object)->AddComponent<TavixEngine::Animator>();
    for (int32_t i = 0; i < manager->effects->get_Length(); ++i)
        (*manager->effects)[i] = effect;
    manager->TargetLevel = 5;
    manager->Begin();
    for (int tick = 0; tick < 4; ++tick)
        manager->ShowEffect();
    EXPECT_EQ(effect->shown, 1);
    EXPECT_EQ(manager->state, TransitionState::ShowEffect);
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf());
    EXPECT_EQ(manager->currentEffect, effect);
    // The opening's end starts the load (of a scene the test's build has not).
    TestLog::ExpectError("Level '' (5) couldn't be loaded because it has not been added to the "
                         "build settings.\nTo add a level to the build settings use the menu "
                         "File->Build Settings...");
    effect->OnOpened();
    EXPECT_EQ(manager->state, TransitionState::Loading);
    // A new change shows an effect again.
    manager->Begin();
    manager->ShowEffect();
    EXPECT_EQ(effect->shown, 2);
}

TEST_F(SceneTransitionTest, ARestartBeforeAnySceneIsKnownReloadsTheEnginesScene)
{
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    manager->CurrentLevel = -1;
    manager->RestartLevel();
    const int32_t loaded = TavixEngine::Application::get_loadedLevel();
    EXPECT_EQ(manager->CurrentLevel, loaded);
    EXPECT_EQ(manager->TargetLevel, loaded);
    EXPECT_TRUE(manager->busy);
    // The first tick ran at once.
    EXPECT_EQ(manager->state, TransitionState::ShowEffect);
    // The shown scene without force changes nothing more; with force it starts again.
    manager->LoadLevel(loaded, false);
    EXPECT_EQ(manager->state, TransitionState::ShowEffect);
    manager->LoadLevel(loaded, true);
    EXPECT_EQ(manager->state, TransitionState::Begin);
}

TEST_F(SceneTransitionTest, AnEffectWithoutAnAnimatorHidesAtOnce)
{
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    AddNew<SceneTransitionManager>("Transitions");
    auto* effect = AddNew<CountingEffect>("Effect");
    effect->Show();
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf());
    effect->Hide();
    EXPECT_FALSE(effect->get_gameObject()->get_activeSelf());
}

// The end of a change into the level scene destroys the map view that the
// map controller holds; into another scene it keeps it. Without a map
// controller nothing is made.
TEST_F(SceneTransitionTest, EnteringTheLevelSceneDestroysTheMapControllersView)
{
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    SingletonBehaviour<LevelMapController>::s_Instance = nullptr;
    manager->CurrentLevel = SceneTransitionManager::kLevelSceneIndex;
    manager->Finish();
    EXPECT_EQ(TavixEngine::Object::FindObjectOfType<LevelMapController>(), nullptr);

    // Both objects stay inactive: the controller only holds the view.
    auto* map = Add<LevelMapController>(NewGameObject("Map controller", false));
    SingletonBehaviour<LevelMapController>::s_Instance = map;
    for (const int32_t scene : {1, SceneTransitionManager::kLevelSceneIndex})
    {
        SCOPED_TRACE(scene);
        map->MapRoot = Add<LevelMapRoot>(NewGameObject("Map", false));
        TavixEngine::GameObject* view = map->MapRoot->get_gameObject();
        manager->CurrentLevel = scene;
        manager->Finish();
        Frame(1.0 / 60);
        EXPECT_EQ(TavixEngine::Object::op_Implicit(view),
                  scene != SceneTransitionManager::kLevelSceneIndex);
        EXPECT_EQ(manager->state, TransitionState::End);
    }
    SingletonBehaviour<LevelMapController>::s_Instance = nullptr;
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::CountingEffect, "Game.Data.Tests", "DataTests",
                                 "CountingEffect", COUNTING_EFFECT_MEMBERS);
