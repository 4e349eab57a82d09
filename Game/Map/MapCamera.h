#pragma once
// The map's camera follows the level range of the level about to be played:
// each MapCameraAnchor of the map root covers a range of levels with a place
// and a field of view, and the MapCameraPlacer on the camera takes the anchor
// of the catalogue's current level. It also shows one pair of objects while a
// map is there and another while none is.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::Map
{
class LevelMapRoot;

// The warning's two texts around the level that no anchor covers.
extern const char* const kNoCameraAnchorWarning;
extern const char* const kNoCameraAnchorWarningEnd;

#define MAP_CAMERA_ANCHOR_MEMBERS(X)                                                               \
    X(Field, int32_t, FirstLevel, kScriptingFieldPublic)                                           \
    X(Field, int32_t, LastLevel, kScriptingFieldPublic)                                            \
    X(Field, float, FieldOfView, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::Vector3, Offset, kScriptingFieldPublic)                                  \
    X(Constructor)                                                                                 \
    X(Method, Apply)

class MapCameraAnchor : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapCameraAnchor, TavixEngine::MonoBehaviour)

    void ctor();
    // The camera's field of view, and its position: the anchor's plus Offset.
    void Apply(TavixEngine::Camera* camera);

    TAVIX_MANAGED_MEMBERS(MAP_CAMERA_ANCHOR_MEMBERS)
};

#define MAP_CAMERA_PLACER_MEMBERS(X)                                                               \
    X(Field, TavixEngine::GameObject*, MapObjectA, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::GameObject*, MapObjectB, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Component*, FallbackObjectA, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Component*, FallbackObjectB, kScriptingFieldPublic)                      \
    X(Field, LevelMapRoot*, MapRoot, kScriptingFieldPublic)                                        \
    X(Field, MapCameraAnchor*, Anchor, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Camera*, PlacedCamera, kScriptingFieldPublic)                            \
    X(Methods, OnEnable, Start, Refresh, Place, FindAnchor, ApplyVisibility, Dismiss)

class MapCameraPlacer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapCameraPlacer, TavixEngine::MonoBehaviour)

    // Place, then ApplyVisibility: on enable, at start, and once more 0.3 s
    // after the start, when a map made in the first frames is there.
    void OnEnable() { Refresh(); }
    void Start();
    void Refresh();

    void Place();
    // The first anchor whose range holds the current level; else the first
    // one, with a warning; null without a root or anchors.
    MapCameraAnchor* FindAnchor(LevelMapRoot* root);
    void ApplyVisibility();
    // Destroys the map root's object, then deactivates the placer's.
    void Dismiss();

    TAVIX_MANAGED_MEMBERS(MAP_CAMERA_PLACER_MEMBERS)
};
}  // namespace Game::Map
