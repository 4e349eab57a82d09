// The scene effects on the virtual clock: the pool's reuse and clearing, the
// camera intro's curves by orientation and
// the typewriter's ticks and restart on a language change.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/SceneEffects.h"
#include "Game/Data/Tests/DataScene.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using Tavix::Localisation::LanguageManager;

// A curve through the (time, value) points, straight between them.
TavixEngine::AnimationCurve* Curve(std::initializer_list<std::pair<float, float>> points)
{
    auto* keys = System::ArrayOf<TavixEngine::Keyframe>::New(int32_t(points.size()));
    int32_t i = 0;
    const std::pair<float, float>* p = points.begin();
    for (; p != points.end(); ++p, ++i)
    {
        // Both tangents of a key get the slope towards the next point, and the last key takes that
        // of the segment before it. For (0, 30) and (1, 40) both keys get 10, which gives a
        // straight line. A lone point keeps slope 0. Neighbouring points need different times, as
        // the slope divides by the gap between them.
        float slope = 0;
        if (p + 1 != points.end())
            slope = ((p + 1)->second - p->second) / ((p + 1)->first - p->first);
        else if (p != points.begin())
            slope = (p->second - (p - 1)->second) / (p->first - (p - 1)->first);
        keys->Data()[i] = TavixEngine::Keyframe{p->first, p->second, slope, slope};
    }
    return New<TavixEngine::AnimationCurve>(keys);
}

// Gives the effects a fresh language state. LanguageChanged is class-wide and can hold handlers of
// a test's objects, so it is emptied before and after each test; otherwise one test's handlers
// could be called in the next.
class SceneEffectTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
    }
    void TearDown() override
    {
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
        DataScene::TearDown();
    }
    // Advances the clock in equal small frames instead of one jump, so that the effects update
    // along the way: Frames(100, 0.02) is 2 s in 100 updates.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
};

TEST_F(SceneEffectTest, TheEleventhSpawnReusesTheOldestAndTheCopiesGoTheirLifetimeAfterTheLast)
{
    // The prefab is inactive, so the active check on a copy below shows that Spawn switches the
    // copy on.
    TavixEngine::GameObject* prefab = Managed(NewGameObject("Spark", false));
    auto* spawner = AddNew<PooledSpawner>("Pool");
    spawner->pooledPrefab = prefab;
    spawner->poolParent = spawner->get_transform();
    for (int i = 0; i < 10; ++i)
        spawner->Spawn();
    ASSERT_EQ(spawner->pooledObjects->get_Count(), 10);
    TavixEngine::GameObject* oldest = spawner->pooledObjects->get_Item(0);
    TavixEngine::GameObject* second = spawner->pooledObjects->get_Item(1);
    EXPECT_TRUE(oldest->get_activeSelf());
    EXPECT_EQ(oldest->get_transform()->get_parent(), spawner->get_transform());

    Frames(100, 0.02);  // 2 s later
    spawner->Spawn();
    EXPECT_EQ(spawner->pooledObjects->get_Count(), 10);
    // The reused copy moves from the front of the list to the back, which keeps the list in order
    // of last use with the oldest at index 0.
    EXPECT_EQ(spawner->pooledObjects->get_Item(0), second);
    EXPECT_EQ(spawner->pooledObjects->get_Item(9), oldest);
    EXPECT_TRUE(oldest->get_activeSelf());

    Frames(240, 0.02);  // 4.8 s after the last spawn
    EXPECT_TRUE(Live(oldest));
    // This reaches 5.2 s after the last spawn, so the clearing falls between 4.8 and 5.2 s. It
    // destroys the copies and empties the list; hiding them would leave them live.
    Frames(20, 0.02);
    EXPECT_FALSE(Live(oldest));
    EXPECT_FALSE(Live(second));
    EXPECT_EQ(spawner->pooledObjects->get_Count(), 0);
    EXPECT_FALSE(spawner->poolActive);

    spawner->poolParent = nullptr;  // no parent: nothing spawns
    spawner->Spawn();
    EXPECT_EQ(spawner->pooledObjects->get_Count(), 0);
}

TEST_F(SceneEffectTest, TheTypewriterShowsOneCharacterATickAndStartsOverOnALanguageChange)
{
    // The host stays inactive until its fields are set, so the component starts with its text and
    // target in place.
    GameObject& host = NewGameObject("Title", false);
    auto* text = Managed(NewGameObject("Text"))->AddComponent<TavixEngine::UI::Text>();
    auto* typewriter = Add<TypewriterText>(host);
    typewriter->targetText = text;
    typewriter->textKey = Str("");  // no key: its own text
    typewriter->fullText = Str("abc");
    Managed(host)->SetActive(true);
    Frame(0.05);  // started: ticks from 0.2 s, every 0.2 s
    EXPECT_EQ(Utf8(text->get_text()), "");

    std::vector<std::string> shown;
    Frame(0.05);  // half a tick's way off its moments
    // Each round is 0.2 s, one tick, and adds one character. The fourth round finds the three
    // letters complete and leaves them as they are.
    for (int tick = 0; tick < 4; ++tick)
    {
        Frames(4, 0.05);
        shown.push_back(Utf8(text->get_text()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "ab", "abc", "abc"}));
    Frames(8, 0.05);
    EXPECT_EQ(typewriter->shownCount, 3);  // stopped

    auto* keyed = AddNew<TypewriterText>("Keyed");
    keyed->textKey = Str("BUTTON_CANCEL");
    auto* keyedText = Managed(NewGameObject("KeyedText"))->AddComponent<TavixEngine::UI::Text>();
    keyed->targetText = keyedText;
    Frame(0.05);
    EXPECT_EQ(Utf8(keyed->fullText), "Cancel");
    // 0.6 s holds three ticks, hence three letters of the word.
    Frames(12, 0.05);
    EXPECT_EQ(Utf8(keyedText->get_text()), "Can");
    // No frame runs between the change and the three checks after it, so the new text, the blank
    // label and the count of 0 come from the change itself and not from a later tick. The 0.4 s
    // that follow are two ticks and show two letters.
    LanguageManager::get_Instance()->ChangeLanguage(Str("fr"));
    EXPECT_EQ(Utf8(keyed->fullText), "Annuler");
    EXPECT_EQ(Utf8(keyedText->get_text()), "");
    EXPECT_EQ(keyed->shownCount, 0);
    Frames(8, 0.05);
    EXPECT_EQ(Utf8(keyedText->get_text()), "An");

    // Both components must be off the class-wide event once destroyed. A handler left behind would
    // keep the event from being null and would belong to a destroyed object.
    TavixEngine::Object::DestroyImmediate(keyed->get_gameObject());
    TavixEngine::Object::DestroyImmediate(typewriter->get_gameObject());
    EXPECT_EQ(LanguageManager::LanguageChanged, nullptr);
}

TEST_F(SceneEffectTest, TheCameraIntroTakesTheCurveOfTheOrientationAtEachStep)
{
    const char* components[] = {"Transform", "Camera"};
    ::GameObject& cameraObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
    m_GameObjects.push_back(cameraObject.GetInstanceID());
    // The intro is handed no camera below; this tag marks the object as the main camera.
    cameraObject.SetTag(kMainCameraTag);
    auto* camera = static_cast<TavixEngine::Camera*>(
        GetOrCreateScriptingObject(cameraObject.QueryComponentExactClass(ClassID(Camera))));
    auto* controller = Add<BoardCamera>(cameraObject);
    controller->set_enabled(true);
    // The screen manager is shared, so the test releases it at the end only if it made it here.
    const bool madeScreen = GetScreenManagerPtr() == nullptr;
    if (madeScreen)
        CreateScreenManager();
    GetScreenManager().SetScreenSize(640, 960);
    // With no instance and the quitting flag down, the getter makes a new watcher. The portrait
    // size is set before that, so the watcher starts in Portrait.
    SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
    SingletonBehaviour<OrientationWatcher>::s_Quitting = false;
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    ASSERT_EQ(watcher->get_Mode(), ScreenOrientationMode::Portrait);

    GameObject& host = NewGameObject("Intro", false);
    auto* intro = Add<CameraIntro>(host);
    // The value ranges of the two orientations lie far apart, so a position or field of view tells
    // which curve was read: x is 0 to 10 in portrait and 100 to 110 in landscape.
    intro->portraitXCurve = Curve({{0, 0}, {1, 10}});
    intro->landscapeXCurve = Curve({{0, 100}, {1, 110}});
    intro->portraitFovCurve = Curve({{0, 30}, {1, 40}});
    intro->landscapeFovCurve = Curve({{0, 60}, {1, 70}});
    intro->introStep = 0.1f;
    intro->introEnd = 0.5f;
    Managed(host)->SetActive(true);
    Frame(0.01);  // began: the steps start after 1 s
    // The board's own camera control is off while the intro moves the camera.
    EXPECT_FALSE(controller->get_enabled());

    Frames(100, 0.01);  // 1.01 s: the first step, at introTime 0
    EXPECT_NEAR(camera->get_transform()->get_position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->get_fieldOfView(), 30.0f, 1e-3f);
    Frames(20, 0.01);  // two more steps: introTime 0.2
    // The portrait curve rises by 10 a second, so introTime 0.2 gives x = 2.
    EXPECT_NEAR(camera->get_transform()->get_position().x, 2.0f, 1e-3f);

    GetScreenManager().SetScreenSize(960, 640);  // turned midway: the time goes on
    Frames(10, 0.01);
    ASSERT_EQ(watcher->get_Mode(), ScreenOrientationMode::Landscape);
    // introTime has already moved on to the next step, so the step last shown is one introStep
    // back. At about 0.3 the landscape curves give x = 103 and a field of view of 63. An intro
    // that started over on the turn would be back near 100, which the lower bound of 0.25 rules
    // out.
    const float lastStepTime = intro->introTime - intro->introStep;
    EXPECT_GT(lastStepTime, 0.25f);
    EXPECT_NEAR(camera->get_transform()->get_position().x, 100.0f + 10.0f * lastStepTime, 1e-3f);
    EXPECT_NEAR(camera->get_fieldOfView(), 60.0f + 10.0f * lastStepTime, 1e-3f);
    EXPECT_FALSE(controller->get_enabled());

    Frames(40, 0.01);  // past introEnd: the controller is back, the steps end
    EXPECT_TRUE(controller->get_enabled());
    // The comparison after another 0.3 s is exact, because a stopped intro no longer writes the
    // position at all.
    const float last = camera->get_transform()->get_position().x;
    Frames(30, 0.01);
    EXPECT_EQ(camera->get_transform()->get_position().x, last);
    // The watcher is class-wide too, so the one made here must not stay behind for another test.
    SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
    if (madeScreen)
        ReleaseScreenManager();
}

// The value follows the curve step by step after the delay, stays at the end's
// value once the steps stop, and goes back to the start's value on disable.
TEST_F(SceneEffectTest, TheCurveValueStepsIntoTheMaterialAndResetsOnDisable)
{
    GraphicsCapsScope caps;
    PassTestDevice device;  // current while it lives
    ShaderAssetScope shaders;
    ::Material* material = ::Material::CreateMaterial(shaders.Add(R"(Shader "Tests/Amount" {
        Properties { _Amount ("Amount", Float) = 0.5 }
        SubShader { Pass { } }
    })"),
                                                      0);
    const int amount = FastPropertyName::NameToIndex("_Amount");

    GameObject& host = NewGameObject("Curve", false);
    auto* effect = Add<CurveShaderValue>(host);
    effect->valueCurve = Curve({{0, 2}, {1, 12}});
    // The wrapper stands for the same engine material, so the values the effect writes can be read
    // back through the native pointer.
    effect->targetMaterial = TavixEngine::ManagedOf<TavixEngine::Material>(material);
    effect->curveDelay = 0.5f;
    effect->curveStep = 0.25f;
    effect->curveEnd = 0.5f;
    Managed(host)->SetActive(true);
    Frame(0.05);  // started: steps at 0.5, 0.75 and 1 s, the last at curveEnd

    struct Check
    {
        int frames;
        float value;
    };
    // Frames of 0.05 s run in turn, then the value they leave.
    const Check checks[] = {{8, 0.5f}, {4, 2.0f}, {5, 4.5f}, {5, 7.0f}, {20, 7.0f}};
    // The frame counts add up. After 0.4 s the shader's default 0.5 is still there. At 0.6 s the
    // step at curve time 0 has given 2, at 0.85 s curve time 0.25 gives 2 + 10 * 0.25 = 4.5, and
    // at 1.1 s curve time 0.5 gives 7. One more second changes nothing.
    for (const Check& check : checks)
    {
        Frames(check.frames, 0.05);
        EXPECT_FLOAT_EQ(material->GetFloat(amount), check.value) << check.frames;
    }
    // Disabling writes the curve's value at time 0, which is 2, and not the shader's default of
    // 0.5. The check needs no frame in between.
    effect->set_enabled(false);
    EXPECT_FLOAT_EQ(material->GetFloat(amount), 2.0f);
    // The test made the material itself and destroys it here, while the device and shaders
    // declared above still exist.
    DestroySingleObject(material);
}

}  // namespace
}  // namespace DataTests
