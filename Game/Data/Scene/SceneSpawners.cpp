/*
 * A press on a spawner runs one chain: find the prefab, copy it at the spawner's position plus an
 * offset, do the bookkeeping and scaling, then give the copy's 2D body a random force. The prefab
 * lookup, the copying and the push are helpers shared by ForceSpawner and CappedSpawner, and a
 * prefab that can't be had ends the spawn before anything is made. ForceSpawner keeps its copies
 * in a list of its own, while all CappedSpawners share one static registry keyed by the copies'
 * names. HoldPusher makes no copies: it turns a gesture's elapsed time into a force on a body
 * already in the scene.
 */
#include "Game/Data/Scene/SceneSpawners.h"

#include <cstdio>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Physics2D/Physics2DScriptClasses.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Audio;
using System::String;
using TavixEngine::GameObject;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

// Invoke finds the method by this text, so it must stay equal to the HideFlash entry in
// FORCE_SPAWNER_MEMBERS.
const char* const kHideFlashName = "HideFlash";

namespace
{
const char* const kCappedSpawnText = "CappedSpawner: spawn";

// The cached prefab while it lives, else the one loaded from the path (kept).
GameObject* LoadPrefabInto(GameObject*& cached, String* path)
{
    if (Live(cached))
        return cached;
    if (path == nullptr)
        return nullptr;
    // The cache is a reference to the caller's field, so the result outlives this call. A load
    // that yields no prefab leaves the field not live, and the next spawn tries the path again.
    cached = TavixEngine::CastTo<GameObject>(TavixEngine::Resources::Load(path));
    return cached;
}

// A copy of the prefab at the owner's position + offset, with the rotation of
// all four components 0.
GameObject* SpawnCopy(GameObject* prefab, TavixEngine::Component* owner, Vector3 offset)
{
    const Vector3 at = owner->get_transform()->get_position() + offset;
    return static_cast<GameObject*>(
        TavixEngine::Object::Instantiate(prefab, at, TavixEngine::Quaternion{0, 0, 0, 0}));
}

// One force random in [minForce, maxForce] per axis, added to the copy's 2D
// body when it has one.
void PushCopy(GameObject* copy, Vector2 minForce, Vector2 maxForce)
{
    TavixEngine::Rigidbody2D* body = copy->GetComponent<TavixEngine::Rigidbody2D>();
    if (!Live(body))
        return;
    const float x = TavixEngine::Random::Range(minForce.x, maxForce.x);
    const float y = TavixEngine::Random::Range(minForce.y, maxForce.y);
    body->AddForce(Vector2{x, y});
}
}  // namespace

void ForceSpawner::ctor()
{
    // Spawn adds to this list without a null check, so it has to exist from construction on.
    spawnedObjects = New<System::Collections::Generic::List<GameObject*>>();
    maxForce = Vector2{200, 200};
    minForce = Vector2{1, 1};
}

GameObject* ForceSpawner::LoadPrefab()
{
    return LoadPrefabInto(cachedPrefab, prefabPath);
}

void ForceSpawner::Spawn()
{
    GameObject* prefab = LoadPrefab();
    if (!Live(prefab))
        return;
    GameObject* copy = SpawnCopy(prefab, this, spawnOffset);
    spawnedObjects->Add(copy);
    copy->get_transform()->set_localScale(get_transform()->get_localScale());
    PushCopy(copy, minForce, maxForce);
    ShowFlash();
}

void ForceSpawner::ShowFlash()
{
    if (!Live(flashObject))
        return;
    // The flash is switched on before the delayed hide is set up, so HideFlash finds it showing a
    // second later.
    flashObject->SetActive(true);
    Invoke(String::New(kHideFlashName), 1.0f);
}

void ForceSpawner::HideFlash()
{
    if (!Live(flashObject))
        return;
    // After a destroy the flash object is no longer live, so later spawns skip the flash; with
    // SetActive(false) the same object can be shown again on the next spawn.
    if (destroyFlash)
        TavixEngine::Object::Destroy(flashObject);
    else
        flashObject->SetActive(false);
}

void DragSpawner::FollowPointer()
{
    if (!Live(dragTarget))
        return;
    TavixEngine::Camera* camera = TavixEngine::Camera::get_main();
    if (!Live(camera))
        return;
    const Vector3 local =
        get_transform()->InverseTransformPoint(TavixEngine::Input::get_mousePosition());
    const Vector3 world = camera->ScreenToWorldPoint(local);
    TavixEngine::Transform* target = dragTarget->get_transform();
    target->set_position(Vector3{world.x, world.y, target->get_localPosition().z});
}

void CappedSpawner::ctor()
{
    maxForce = Vector2{200, 200};
    minForce = Vector2{1, 1};
    spawnScale = Vector3{1, 1, 1};
    instanceCap = 25;
}

// Static, so the lists and their order are common to all CappedSpawners, whichever of them made a
// copy.
CopyRegistry* CappedSpawner::get_Registry()
{
    if (s_Registry == nullptr)
        s_Registry = New<CopyRegistry>();
    return s_Registry;
}

void CappedSpawner::OnMouseDown()
{
    GameLog::Log(String::New(kCappedSpawnText));
    Spawn();
}

void CappedSpawner::Spawn()
{
    GameObject* prefab = LoadPrefabInto(cachedPrefab, prefabPath);
    if (!Live(prefab))
        return;
    GameObject* copy = SpawnCopy(prefab, this, spawnOffset);
    copy->get_transform()->set_parent(get_transform());

    CopyRegistry* registry = get_Registry();
    // Copies with equal names land in one list even when different spawners made them; each
    // spawner then applies its own instanceCap to that list.
    String* key = copy->get_name();
    TrackedCopies* tracked = nullptr;
    if (!registry->TryGetValue(key, tracked))
    {
        tracked = New<TrackedCopies>();
        registry->Add(key, tracked);
    }
    // An instanceCap of 0 or less turns the limit off.
    if (instanceCap > 0 && tracked->get_Count() > instanceCap)
    {
        TriggerOnEvent* oldest = tracked->get_Item(0);
        // The oldest copy may already have been destroyed by other means. Its entry is still
        // removed, so a dead marker can't stay at the front of the list.
        if (Live(oldest))
            TavixEngine::Object::Destroy(oldest->get_gameObject());
        tracked->RemoveAt(0);
    }
    // The marker is what gets tracked: a copy without a TriggerOnEvent is still scaled and pushed
    // but doesn't count towards the cap.
    if (TriggerOnEvent* marker = copy->GetComponent<TriggerOnEvent>(); Live(marker))
        tracked->Add(marker);

    // Set after the parenting, so spawnScale is the final local scale, relative to the spawner.
    copy->get_transform()->set_localScale(spawnScale);
    PushCopy(copy, minForce, maxForce);
}

void HoldPusher::ctor()
{
    maxForce = Vector2{200, 200};
    minForce = Vector2{100, 100};
}

void HoldPusher::OnGesture(Tavix::Gestures::Gesture* gesture)
{
    if (!Live(pushBody) || gesture == nullptr)
        return;
    const float seconds = gesture->get_ElapsedTime();
    // The script clamp: defined when a scene gives a minimum above the maximum.
    using TavixEngine::Mathf;
    // With the default 100 and 200 per axis, a hold of 0.5 s gives 50, raised to 100; 1.5 s gives
    // 150; 3 s gives 300, cut to 200.
    const Vector2 force{Mathf::Clamp(minForce.x * seconds, minForce.x, maxForce.x),
                        Mathf::Clamp(minForce.y * seconds, minForce.y, maxForce.y)};
    pushBody->AddForce(force);
    // Each %g of a float takes at most 12 characters, so the text needs 45 and the terminator,
    // within the 64.
    char text[64];
    std::snprintf(text, sizeof text, "HoldPusher: push (%g, %g)", force.x, force.y);
    GameLog::Log(String::New(text));
    // The push is already done here, so a missing clip or sound player costs only the sound.
    if (Live(pushSound))
        if (GameSoundPlayer* player = GameSoundPlayer::get_Instance(); Live(player))
            player->PlayClip(pushSound);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ForceSpawner, "Game.Data", "Game.Puzzle",
                                 "ForceSpawner", FORCE_SPAWNER_MEMBERS);

// DRAG_SPAWNER_MEMBERS lists only what DragSpawner adds; the prefab, force and flash members come
// from ForceSpawner, so a press on it still spawns.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DragSpawner, "Game.Data", "Game.Puzzle", "DragSpawner",
                                 DRAG_SPAWNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CappedSpawner, "Game.Data", "Game.Puzzle",
                                 "CappedSpawner", CAPPED_SPAWNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::HoldPusher, "Game.Data", "Game.Puzzle", "HoldPusher",
                                 HOLD_PUSHER_MEMBERS);
