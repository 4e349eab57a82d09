#pragma once
// Scene effects: a pooled spawner whose copies vanish a while after its last
// spawn, a material value driven along a curve, a camera intro that moves
// the main camera and its field of view along the curves of the current
// orientation, and a text that types itself out in the player's language.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AnimationCurve;
class Camera;
class Material;
class Transform;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Board
{
class BoardCamera;
}  // namespace Game::Board

namespace Game::Data
{
// The names of the delayed steps, the material's property and the
// typewriter's default text.
extern const char* const kCurveStepName;
extern const char* const kCurveShaderProperty;
extern const char* const kCameraIntroStepName;
extern const char* const kTypewriterTickName;
extern const char* const kTypewriterDefaultKey;

#define POOLED_SPAWNER_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::GameObject*, pooledPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Transform*, poolParent, kScriptingFieldPublic)                           \
    X(Field, float, poolLifetime, kScriptingFieldPublic)                                           \
    X(Field, float, poolSize, kScriptingFieldPublic)                                               \
    X(Field, float, poolTimer, kScriptingFieldPrivate)                                             \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, pooledObjects,         \
      kScriptingFieldPrivate)                                                                      \
    X(Field, bool, poolActive, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Spawn, Update, Clear)

class PooledSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PooledSpawner, TavixEngine::MonoBehaviour)

    void ctor();
    // A new copy under the pool's parent while the pool is not full, else the
    // oldest copy again as the newest; the lifetime starts over.
    void Spawn();
    // Clears the copies once the lifetime since the last spawn is over.
    void Update();
    // Destroys every copy; nothing without copies.
    void Clear();

    TAVIX_MANAGED_MEMBERS(POOLED_SPAWNER_MEMBERS)
};

#define CURVE_SHADER_VALUE_MEMBERS(X)                                                              \
    X(Field, TavixEngine::AnimationCurve*, valueCurve, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Material*, targetMaterial, kScriptingFieldPublic)                        \
    X(Field, float, curveDelay, kScriptingFieldPublic)                                             \
    X(Field, float, curveStep, kScriptingFieldPublic)                                              \
    X(Field, float, curveEnd, kScriptingFieldPublic)                                               \
    X(Field, float, curveTime, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Start, Step, OnDisable)

class CurveShaderValue : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurveShaderValue, TavixEngine::MonoBehaviour)

    void ctor();
    // Steps every curveStep seconds from curveDelay on.
    void Start();
    // The curve's value at curveTime; the steps end once curveTime reaches curveEnd.
    void Step();
    // The curve's start value.
    void OnDisable();

    TAVIX_MANAGED_MEMBERS(CURVE_SHADER_VALUE_MEMBERS)
};

#define CAMERA_INTRO_MEMBERS(X)                                                                    \
    X(Field, int32_t, introMode, kScriptingFieldPublic)                                            \
    X(Field, bool, animateCameraX, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::AnimationCurve*, portraitXCurve, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::AnimationCurve*, landscapeXCurve, kScriptingFieldPublic)                 \
    X(Field, bool, animateFieldOfView, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::AnimationCurve*, portraitFovCurve, kScriptingFieldPublic)                \
    X(Field, TavixEngine::AnimationCurve*, landscapeFovCurve, kScriptingFieldPublic)               \
    X(Field, float, introEnd, kScriptingFieldPublic)                                               \
    X(Field, float, introDelay, kScriptingFieldPublic)                                             \
    X(Field, float, introTime, kScriptingFieldPrivate)                                             \
    X(Field, float, introStep, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Transform*, cameraTransform, kScriptingFieldPrivate)                     \
    X(Field, TavixEngine::Camera*, introCamera, kScriptingFieldPrivate)                            \
    X(Field, Game::Board::BoardCamera*, cameraController, kScriptingFieldPrivate)                  \
    X(Constructor)                                                                                 \
    X(Methods, Start, Begin, Step, OnDestroy)

class CameraIntro : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CameraIntro, TavixEngine::MonoBehaviour)

    void ctor();
    void Start() { Begin(); }
    // The main camera's board camera held off while the intro steps.
    void Begin();
    // x and field of view from the current orientation's curves at introTime.
    void Step();
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(CAMERA_INTRO_MEMBERS)
};

#define TYPEWRITER_TEXT_MEMBERS(X)                                                                 \
    X(Field, System::String*, textKey, kScriptingFieldPublic)                                      \
    X(Field, System::String*, fullText, kScriptingFieldPublic)                                     \
    X(Field, float, typeDelay, kScriptingFieldPublic)                                              \
    X(Field, float, typeInterval, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::UI::Text*, targetText, kScriptingFieldPublic)                            \
    X(Field, int32_t, shownCount, kScriptingFieldPrivate)                                          \
    X(Field, System::String*, shownText, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, Start, Begin, LoadText, Tick, OnDestroy)

class TypewriterText : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TypewriterText, TavixEngine::MonoBehaviour)

    void ctor();
    void Start() { Begin(); }
    // Loads the text and types it, one character every typeInterval seconds
    // from typeDelay on; a language change starts over from empty.
    void Begin();
    void LoadText();
    void Tick();
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(TYPEWRITER_TEXT_MEMBERS)
};
}  // namespace Game::Data
