/*
 * Timed visual effects for scenes: a pool of spawned copies, a curve written into a material, a
 * camera move and a text typed out letter by letter. The pool counts down in Update, while the
 * other three repeat a method by name through InvokeRepeating and end it with CancelInvoke. Each
 * of those keeps its own position, a curve time or a character count, and moves it forward by one
 * fixed step per call, so their progress follows the number of calls and not the measured time.
 */
#include "Game/Data/Scene/SceneEffects.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/View/BoardView.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Data
{
using namespace Game::Board;
using System::String;
using Tavix::Localisation::LanguageManager;
using TavixEngine::GameObject;

// The step and tick names must equal the methods' names, since InvokeRepeating finds them by text.
const char* const kCurveStepName = "Step";
const char* const kCurveShaderProperty = "_Amount";
const char* const kCameraIntroStepName = "Step";
const char* const kTypewriterTickName = "Tick";
const char* const kTypewriterDefaultKey = "STORY_LEVEL_TITLE";

namespace
{
const char* const kTypewriterDefaultText = "Level complete";
const char* const kIntroBeginText = "CameraIntro: begins on ";
const char* const kIntroEndText = "CameraIntro: ends on ";
const char* const kIntroXText = "CameraIntro: x ";

bool IsPortrait()
{
    return OrientationWatcher::get_Instance()->get_Mode() == ScreenOrientationMode::Portrait;
}
}  // namespace

void PooledSpawner::ctor()
{
    poolLifetime = 5.0f;
    poolSize = 10.0f;
}

void PooledSpawner::Spawn()
{
    if (!Live(pooledPrefab) || !Live(poolParent))
        return;
    if (pooledObjects == nullptr)
        pooledObjects = New<System::Collections::Generic::List<GameObject*>>();
    // poolSize is a float and is compared as one: with 2.5, copies are made at counts 0, 1 and 2,
    // so the pool holds three.
    if (float(pooledObjects->get_Count()) < poolSize)
    {
        GameObject* copy = TavixEngine::Object::Instantiate(pooledPrefab);
        // The parent comes first so that the zero local position means the parent's origin.
        copy->get_transform()->set_parent(poolParent);
        copy->get_transform()->set_localPosition(TavixEngine::Vector3{0, 0, 0});
        copy->SetActive(true);
        pooledObjects->Add(copy);
    }
    else
    {
        // List order is age order, and moving the front entry to the back keeps it so: A, B, C
        // becomes B, C, A, and B is next in line.
        GameObject* oldest = pooledObjects->get_Item(0);
        pooledObjects->RemoveAt(0);
        pooledObjects->Add(oldest);
        if (Live(oldest))
        {
            // Switching off and on makes the reused copy go through its enable callbacks again, as
            // a new one would.
            oldest->SetActive(false);
            oldest->SetActive(true);
        }
    }
    // One timer serves the whole pool. Each spawn restarts it, so with a lifetime of 5 a spawn
    // every 4 seconds keeps all copies alive, and they go together once spawning pauses.
    poolTimer = poolLifetime;
    poolActive = true;
}

void PooledSpawner::Update()
{
    if (!poolActive)
        return;
    if (poolTimer > 0.0f)
        poolTimer -= TavixEngine::Time::get_deltaTime();
    if (poolTimer <= 0.0f)
        Clear();
}

void PooledSpawner::Clear()
{
    if (pooledObjects == nullptr || pooledObjects->get_Count() == 0)
        return;
    for (int32_t i = 0; i < pooledObjects->get_Count(); ++i)
        TavixEngine::Object::Destroy(pooledObjects->get_Item(i));
    // The list object is kept but emptied, so the next Spawn creates copies again and does not
    // recycle destroyed ones.
    pooledObjects->Clear();
    poolActive = false;
}

void CurveShaderValue::ctor()
{
    curveDelay = 3.0f;
    curveStep = 0.01f;
    curveEnd = 1.0f;
}

void CurveShaderValue::Start()
{
    InvokeRepeating(String::New(kCurveStepName), curveDelay, curveStep);
    curveTime = 0.0f;
}

void CurveShaderValue::Step()
{
    // curveTime stands still while the curve or material is absent; the repetition goes on and
    // picks up from the same point once both are there.
    if (valueCurve == nullptr || !Live(targetMaterial))
        return;
    // Written before the end test so that the final value reaches the material. With step 0.25 and
    // end 1, the curve is read at 0, 0.25, 0.5, 0.75 and 1, then the repetition stops.
    targetMaterial->SetFloat(String::New(kCurveShaderProperty), valueCurve->Evaluate(curveTime));
    if (curveEnd <= curveTime)
        CancelInvoke();
    else
        curveTime += curveStep;
}

void CurveShaderValue::OnDisable()
{
    // The material would otherwise keep the last value written to it, so the curve's starting
    // value is put back.
    if (valueCurve != nullptr && Live(targetMaterial))
        targetMaterial->SetFloat(String::New(kCurveShaderProperty), valueCurve->Evaluate(0.0f));
}

void CameraIntro::ctor()
{
    introMode = -1;
    animateCameraX = true;
    animateFieldOfView = true;
    introEnd = 1.0f;
    introDelay = 1.0f;
    introStep = 0.01f;
}

void CameraIntro::Begin()
{
    GameLog::Log(String::Concat(String::New(kIntroBeginText), get_gameObject()->get_name()));
    introTime = 0.0f;
    introCamera = TavixEngine::Camera::get_main();
    if (!Live(introCamera))
        return;
    cameraController = introCamera->GetComponent<BoardCamera>();
    // The board's own camera component is off during the intro; Step turns it on again when the
    // time is up.
    if (Live(cameraController))
        cameraController->set_enabled(false);
    cameraTransform = introCamera->get_transform();
    InvokeRepeating(String::New(kCameraIntroStepName), introDelay, introStep);
}

void CameraIntro::Step()
{
    if (!Live(introCamera))
        return;
    // Asked on every step, so turning the device during the intro switches to the other pair of
    // curves at the same introTime.
    const bool portrait = IsPortrait();
    if (TavixEngine::AnimationCurve* curve = portrait ? portraitXCurve : landscapeXCurve;
        animateCameraX && curve != nullptr)
    {
        const float x = curve->Evaluate(introTime);
        GameLog::Log(
            String::Concat(String::New(kIntroXText), String::New(std::to_string(x).c_str())));
        // Only x comes from the curve; y and z are read afresh, so changes made to them elsewhere
        // survive.
        TavixEngine::Vector3 position = cameraTransform->get_position();
        cameraTransform->set_position(TavixEngine::Vector3{x, position.y, position.z});
    }
    if (TavixEngine::AnimationCurve* curve = portrait ? portraitFovCurve : landscapeFovCurve;
        animateFieldOfView && curve != nullptr)
        introCamera->set_fieldOfView(curve->Evaluate(introTime));
    // Strictly greater, so one step past the end is still evaluated: with step 0.25 and end 1, the
    // last reading is at 1.25.
    if (introTime > introEnd)
    {
        if (Live(cameraController))
            cameraController->set_enabled(true);
        CancelInvoke();
    }
    introTime += introStep;
}

void CameraIntro::OnDestroy()
{
    GameLog::Log(String::Concat(String::New(kIntroEndText), get_gameObject()->get_name()));
}

void TypewriterText::ctor()
{
    textKey = String::New(kTypewriterDefaultKey);
    // Stays in use when the key is empty or LoadText finds no text for it.
    fullText = String::New(kTypewriterDefaultText);
    typeDelay = 0.2f;
    typeInterval = 0.2f;
}

void TypewriterText::Begin()
{
    LanguageManager::add_LanguageChanged(System::Action::Bind<&TypewriterText::LoadText>(this));
    LoadText();
    // LoadText returns early without a reset when it has no key or no text, so the start state is
    // set here regardless.
    if (Live(targetText))
        targetText->set_text(String::New(""));
    shownText = String::New("");
    shownCount = 0;
    InvokeRepeating(String::New(kTypewriterTickName), typeDelay, typeInterval);
}

// Also the language change handler. In the middle of typing, the reset makes Tick begin again with
// the new text and not append its letters to the old beginning.
void TypewriterText::LoadText()
{
    if (textKey == nullptr || textKey->get_Length() == 0)
        return;
    String* text = LanguageManager::get_Instance()->GetTextValue(textKey);
    if (text == nullptr)
        return;
    fullText = text;
    if (Live(targetText))
        targetText->set_text(String::New(""));
    shownText = String::New("");
    shownCount = 0;
}

void TypewriterText::Tick()
{
    const int32_t full = fullText != nullptr ? fullText->get_Length() : 0;
    // shownText holds the first shownCount characters of fullText. For "abc", three ticks add a, b
    // and c, and the fourth cancels the repetition. A null fullText counts as length 0 and stops
    // here, before Substring is reached.
    if (shownText == nullptr || shownText->get_Length() >= full || shownCount >= full)
    {
        CancelInvoke(String::New(kTypewriterTickName));
        return;
    }
    shownText = String::Concat(shownText, fullText->Substring(shownCount, 1));
    if (Live(targetText))
        targetText->set_text(shownText);
    ++shownCount;
}

void TypewriterText::OnDestroy()
{
    // The handler is bound to this object; left registered, a later language change would call
    // LoadText on a destroyed component.
    if (LanguageManager::get_HasInstance())
        LanguageManager::remove_LanguageChanged(
            System::Action::Bind<&TypewriterText::LoadText>(this));
}
}  // namespace Game::Data

using namespace Game::Data;

TAVIX_MANAGED_CLASS_REGISTRATION(PooledSpawner, "Game.Data", "Game.Puzzle", "PooledSpawner",
                                 POOLED_SPAWNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CurveShaderValue, "Game.Data", "Game.Puzzle", "CurveShaderValue",
                                 CURVE_SHADER_VALUE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CameraIntro, "Game.Data", "Game.Puzzle", "CameraIntro",
                                 CAMERA_INTRO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TypewriterText, "Game.Data", "Game.Puzzle", "TypewriterText",
                                 TYPEWRITER_TEXT_MEMBERS);
