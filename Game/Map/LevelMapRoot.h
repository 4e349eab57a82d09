#pragma once
// The root of a group's map prefab and the player's marker on it.
// LevelMapRoot lets its path builder make the level nodes when it starts,
// tells the map through its ready event and starts the group's music.
// LevelMapAvatar stands on a node, walks to another in a straight line at a
// constant speed after half a second of walking in place, and tells of its
// arrival through its arrived event.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Image;
}

namespace Game::Map
{
class LevelMapAvatar;
class LevelMapNode;
class LevelMapRoot;
class MapCameraAnchor;
using MapCameraAnchorList = System::Collections::Generic::List<MapCameraAnchor*>;

// The line that PlayGroupMusic writes to the game's error log, and the
// avatar's animator triggers.
extern const char* const kGroupMusicLine;
extern const char* const kAvatarStartTrigger;
extern const char* const kAvatarWalkTrigger;
extern const char* const kAvatarIdleTrigger;

#define MAP_READY_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class MapReadyHandler final : public System::TypedDelegate<MapReadyHandler, void(LevelMapRoot*)>
{
    TAVIX_MANAGED_CLASS(MapReadyHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(MAP_READY_HANDLER_MEMBERS)
};

#define AVATAR_ARRIVED_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class AvatarArrivedHandler final
    : public System::TypedDelegate<AvatarArrivedHandler, void(LevelMapAvatar*, LevelMapNode*)>
{
    TAVIX_MANAGED_CLASS(AvatarArrivedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(AVATAR_ARRIVED_HANDLER_MEMBERS)
};

#define LEVEL_PATH_BUILDER_MEMBERS(X)                                                              \
    X(Field, TavixEngine::GameObject*, PathPrefab, kScriptingFieldPublic)                          \
    X(Field, LevelMapNode*, NodePrefab, kScriptingFieldPublic)                                     \
    X(Field, int32_t, FirstLevel, kScriptingFieldPublic)                                           \
    X(Method, Build)

// Makes the map's nodes: the path prefab under the root, and a node on each
// of its points but the first, numbered from FirstLevel.
class LevelPathBuilder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelPathBuilder, TavixEngine::MonoBehaviour)

    void Build();

    TAVIX_MANAGED_MEMBERS(LEVEL_PATH_BUILDER_MEMBERS)
};

#define LEVEL_MAP_ROOT_MEMBERS(X)                                                                  \
    X(Field, MapCameraAnchorList*, CameraAnchors, kScriptingFieldPublic)                           \
    X(Static, MapReadyHandler*, MapReady, kScriptingFieldPrivate)                                  \
    X(Methods, Start, RefreshNodes, PlayGroupMusic)                                                \
    X(Event, MapReady)

class LevelMapRoot : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMapRoot, TavixEngine::MonoBehaviour)

    void Start();
    // Every node among the children set up again with its own level.
    void RefreshNodes();
    // The music of the map controller's group, looped as the one music.
    static void PlayGroupMusic();
    static void add_MapReady(MapReadyHandler* handler);
    static void remove_MapReady(MapReadyHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_MAP_ROOT_MEMBERS)
};

#define LEVEL_MAP_AVATAR_MEMBERS(X)                                                                \
    X(Field, float, Speed, kScriptingFieldPublic)                                                  \
    X(Field, TavixEngine::Vector3, Offset, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::AudioClip*, WalkSound, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Image*, ConnectedPicture, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::UI::Image*, PlaceholderPicture, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::UI::Image*, FramePicture, kScriptingFieldPublic)                         \
    X(Field, LevelMapNode*, Target, kScriptingFieldPublic)                                         \
    X(Field, bool, Moving, kScriptingFieldPublic)                                                  \
    X(Field, bool, OpenOnArrival, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Animator*, AvatarAnimator, kScriptingFieldPublic)                        \
    X(Field, bool, ArrivalPending, kScriptingFieldPublic)                                          \
    X(Static, AvatarArrivedHandler*, Arrived, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, Initialise, ShowPicture, OnUserRecordChanged, PlaceAt, WalkTo, \
      StartMoving, RaiseArrived, Update, get_OpenOnArrival, set_OpenOnArrival, get_ArrivalPending, \
      set_ArrivalPending, AddArrivedHandler, RemoveArrivedHandler)

class LevelMapAvatar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMapAvatar, TavixEngine::MonoBehaviour)

    static constexpr float kStartDelay = 0.5f;
    static constexpr float kArrivalDistance = 0.1f;
    static constexpr float kUnlockedArrivalDelay = 1.0f;

    void ctor();
    // Follows the user directory's picture updates, then Initialise.
    void OnEnable();
    void OnDisable();
    // The users loaded when they are not; idle, no target, the player's
    // picture, the first animator among the children started.
    void Initialise();
    // The player's picture (the generated player's without one) and frame.
    void ShowPicture();
    // The picture again when the record is the player's.
    void OnUserRecordChanged(System::Object* record);
    // Stands on the node at once (no arrival follows).
    void PlaceAt(LevelMapNode* node);
    // The walk trigger, then moving after 0.5 s; the ads interstitial once.
    void WalkTo(LevelMapNode* node);
    void StartMoving() { Moving = true; }
    // Raises the arrived event unless an arrival is pending.
    void RaiseArrived();
    void Update();
    bool get_OpenOnArrival() { return OpenOnArrival; }
    void set_OpenOnArrival(bool value) { OpenOnArrival = value; }
    bool get_ArrivalPending() { return ArrivalPending; }
    void set_ArrivalPending(bool value) { ArrivalPending = value; }
    static void AddArrivedHandler(AvatarArrivedHandler* handler);
    static void RemoveArrivedHandler(AvatarArrivedHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_MAP_AVATAR_MEMBERS)

private:
    void SetTrigger(const char* trigger);
    TavixEngine::Vector3 StandingPoint(LevelMapNode* node);
};
}  // namespace Game::Map
