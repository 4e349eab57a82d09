#pragma once
// The scene behaviours that push 2D bodies: spawners that throw copies of a
// prefab into 2D physics with a random force (one remembering every copy,
// one following the pointer, one keeping a capped number of tracked copies
// per prefab), and a body pushed harder the longer the player holds it.

#include <cstdint>

#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
class Rigidbody2D;
}  // namespace TavixEngine

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Puzzle
{
class TriggerOnEvent;

// The name of the delayed call that hides the flash.
extern const char* const kHideFlashName;

class ForceSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ForceSpawner, TavixEngine::MonoBehaviour)

    void ctor();
    // The cached prefab while it lives, else the resource at prefabPath (kept).
    TavixEngine::GameObject* LoadPrefab();
    // A copy at the spawner's position + spawnOffset with the spawner's local
    // scale, kept in spawnedObjects and pushed; then the flash.
    void Spawn();
    // A press on the spawner spawns.
    void OnMouseDown() { Spawn(); }
    // The flash object shows for a second.
    void ShowFlash();
    void HideFlash();

    System::String* prefabPath;
    TavixEngine::GameObject* cachedPrefab;
    System::Collections::Generic::List<TavixEngine::GameObject*>* spawnedObjects;
    TavixEngine::Vector2 maxForce;
    TavixEngine::Vector2 minForce;
    TavixEngine::Vector3 spawnOffset;
    TavixEngine::GameObject* flashObject;
    bool destroyFlash;
};

class DragSpawner : public ForceSpawner
{
    TAVIX_MANAGED_CLASS(DragSpawner, ForceSpawner)

    // Places the drag target's object under the pointer (its local z as its
    // world z).
    void FollowPointer();
    // Dragging the spawner moves the target along.
    void OnMouseDrag() { FollowPointer(); }

    TavixEngine::Component* dragTarget;
};

using TrackedCopies = System::Collections::Generic::List<TriggerOnEvent*>;
using CopyRegistry = System::Collections::Generic::Dictionary<System::String*, TrackedCopies*>;

class CappedSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CappedSpawner, TavixEngine::MonoBehaviour)

    void ctor();
    // A copy under the spawner, tracked by name with its marker; past the cap
    // the oldest tracked copy is destroyed first.
    void Spawn();
    // A press on the spawner logs and spawns.
    void OnMouseDown();
    // The process's registry, made on first use.
    static CopyRegistry* get_Registry();

    System::String* prefabPath;
    TavixEngine::GameObject* cachedPrefab;
    TavixEngine::Vector2 maxForce;
    TavixEngine::Vector2 minForce;
    TavixEngine::Vector3 spawnOffset;
    TavixEngine::Vector3 spawnScale;
    int32_t instanceCap;

    static inline CopyRegistry* s_Registry;
};

class HoldPusher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(HoldPusher, TavixEngine::MonoBehaviour)

    void ctor();
    // Pushes the body by minForce times the gesture's seconds, between
    // minForce and maxForce per axis, and plays the sound.
    void OnGesture(Tavix::Gestures::Gesture* gesture);

    TavixEngine::Vector2 maxForce;
    TavixEngine::Vector2 minForce;
    TavixEngine::Rigidbody2D* pushBody;
    TavixEngine::AudioClip* pushSound;
};
}  // namespace Game::Puzzle
