#pragma once
// Scene effects: a pooled spawner whose copies vanish a while after its last
// spawn, a material value driven along a curve, a camera intro that moves
// the main camera and its field of view along the curves of the current
// orientation, and a text that types itself out in the player's language.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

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

namespace Game::Puzzle
{
class BoardCamera;

// The names of the delayed steps, the material's property and the
// typewriter's default text.
extern const char* const kCurveStepName;
extern const char* const kCurveShaderProperty;
extern const char* const kCameraIntroStepName;
extern const char* const kTypewriterTickName;
extern const char* const kTypewriterDefaultKey;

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

    TavixEngine::GameObject* pooledPrefab;
    TavixEngine::Transform* poolParent;
    float poolLifetime;
    float poolSize;
    float poolTimer;
    System::Collections::Generic::List<TavixEngine::GameObject*>* pooledObjects;
    bool poolActive;
};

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

    TavixEngine::AnimationCurve* valueCurve;
    TavixEngine::Material* targetMaterial;
    float curveDelay;
    float curveStep;
    float curveEnd;
    float curveTime;
};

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

    int32_t introMode;
    bool animateCameraX;
    TavixEngine::AnimationCurve* portraitXCurve;
    TavixEngine::AnimationCurve* landscapeXCurve;
    bool animateFieldOfView;
    TavixEngine::AnimationCurve* portraitFovCurve;
    TavixEngine::AnimationCurve* landscapeFovCurve;
    float introEnd;
    float introDelay;
    float introTime;
    float introStep;
    TavixEngine::Transform* cameraTransform;
    TavixEngine::Camera* introCamera;
    BoardCamera* cameraController;
};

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

    System::String* textKey;
    System::String* fullText;
    float typeDelay;
    float typeInterval;
    TavixEngine::UI::Text* targetText;
    int32_t shownCount;
    System::String* shownText;
};
}  // namespace Game::Puzzle
