/*
 * Builds a group's map from its path prefab, announces it through a static ready event, and moves
 * the player's avatar between the nodes. The root's Start runs the builder first, so handlers of
 * the ready event find the nodes already made. Three fields steer the avatar: Target, Moving and
 * ArrivalPending. WalkTo sets the target, a delayed StartMoving lets Update carry the avatar
 * along, and Update ends the walk and has the arrival raised. Both events are static and belong to
 * no single map, so a handler stays on them until it is removed.
 */
#include "Game/Map/LevelMapRoot.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/SoundEntry.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/MapCamera.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Image.h"

namespace Game::Map
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::ServiceAdapters;
using namespace Game::Data;
using namespace Game::Services;

const char* const kGroupMusicLine = "LevelMapRoot: playing the group's music";
const char* const kAvatarStartTrigger = "Start";
const char* const kAvatarWalkTrigger = "Walk";
const char* const kAvatarIdleTrigger = "Idle";

using System::String;
using TavixEngine::Object;
using TavixEngine::Transform;
using TavixEngine::Vector3;

namespace
{
// Invoke is given these by name, so they have to match the methods StartMoving and RaiseArrived in
// the avatar's member list; renaming one means changing both.
const char* const kStartMovingStep = "StartMoving";
const char* const kRaiseArrivedStep = "RaiseArrived";
constexpr float kGroupMusicFadeIn = 0.5f;
}  // namespace

MapReadyHandler* LevelMapRoot::MapReady = nullptr;
AvatarArrivedHandler* LevelMapAvatar::Arrived = nullptr;

// LevelPathBuilder

void LevelPathBuilder::Build()
{
    // Without a path prefab no nodes are made, yet Start goes on to raise the ready event and to
    // ask for the music.
    if (!Object::op_Implicit(PathPrefab))
        return;
    Transform* path = Object::Instantiate(PathPrefab)->get_transform();
    path->SetParent(get_transform(), false);
    for (int32_t i = 1; i < path->get_childCount(); ++i)
    {
        Transform* point = path->GetChild(i);
        if (!Object::op_Implicit(NodePrefab))
            continue;
        LevelMapNode* node = Object::Instantiate(NodePrefab);
        Transform* placed = node->get_transform();
        placed->SetParent(point, false);
        placed->set_localPosition({0.0f, 0.0f, 0.0f});
        // Position and scale are set relative to the point, the rotation as a world rotation
        // copied from it, so the node sits exactly on the point and is turned the same way.
        placed->set_rotation(point->get_rotation());
        placed->set_localScale({1.0f, 1.0f, 1.0f});
        // Child 0 gets no node, hence the minus one: with FirstLevel 21 and a path of four
        // children, children 1, 2 and 3 carry levels 21, 22 and 23.
        node->SetLevel(FirstLevel + i - 1);
    }
}

// LevelMapRoot

void LevelMapRoot::Start()
{
    if (auto* builder = GetComponent<LevelPathBuilder>(); Object::op_Implicit(builder))
        builder->Build();
    // An event without handlers is a null delegate, so it is tested before the call.
    if (MapReady != nullptr)
        MapReady->Invoke(this);
    PlayGroupMusic();
}

void LevelMapRoot::RefreshNodes()
{
    auto* nodes = get_gameObject()->GetComponentsInChildren<LevelMapNode>();
    for (int32_t i = 0; nodes != nullptr && i < nodes->get_Length(); ++i)
    {
        LevelMapNode* node = (*nodes)[i];
        node->Setup();
        // The number is read after Setup, so the node gets back whichever level it holds at that
        // moment.
        node->SetLevel(node->LevelNumber);
    }
}

void LevelMapRoot::PlayGroupMusic()
{
    GameLog::LogError(String::New(kGroupMusicLine));
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    LevelMapController* map = LevelMapController::get_Instance();
    // A missing catalogue, controller or group, or a group without a clip, ends the method before
    // the sound player is touched, so nothing that is playing is changed here.
    LevelGroup* group =
        catalog != nullptr && map != nullptr ? catalog->GetGroup(map->CurrentGroupId) : nullptr;
    if (group == nullptr || !Object::op_Implicit(group->groupMusic))
        return;
    TavixEngine::AudioClip* clip = group->groupMusic;
    auto* entry = New<SoundEntry>(clip, clip->get_name());
    entry->Loop = true;
    GameSoundPlayer* sounds = GameSoundPlayer::get_Instance();
    // The clip's name is the key that ties the two calls together: the entry is added under it and
    // PlayMusic asks for it, so the entry has to be added first.
    sounds->AddEntry(entry, true);
    sounds->PlayMusic(clip->get_name(), true, kGroupMusicFadeIn, 0.0f);
}

void LevelMapRoot::add_MapReady(MapReadyHandler* handler)
{
    // Combine returns the joined delegate and does not alter the old one, so the result has to be
    // stored back.
    MapReady = MapReadyHandler::Combine(MapReady, handler);
}

void LevelMapRoot::remove_MapReady(MapReadyHandler* handler)
{
    MapReady = MapReadyHandler::Remove(MapReady, handler);
}

// LevelMapAvatar

void LevelMapAvatar::ctor()
{
    // Speed is in units per second, as Update multiplies it by the frame time. Offset lifts the
    // avatar two units above the node's position.
    Speed = 1.0f;
    Offset = {0.0f, 2.0f, 0.0f};
    OpenOnArrival = true;
}

void LevelMapAvatar::OnEnable()
{
    // Subscribed before Initialise, which may load the users, so a picture reported during that
    // load is not missed.
    UserDirectory::add_PictureReady(UserAction::Bind<&LevelMapAvatar::OnUserRecordChanged>(this));
    Initialise();
}

void LevelMapAvatar::OnDisable()
{
    // This is a new delegate, not the one OnEnable added; the removal works because delegates
    // bound to the same object and method compare equal.
    UserDirectory::remove_PictureReady(
        UserAction::Bind<&LevelMapAvatar::OnUserRecordChanged>(this));
}

void LevelMapAvatar::Initialise()
{
    // The users are loaded before ShowPicture asks the directory for them.
    if (UserDirectory* users = UserDirectory::Current; users != nullptr && !users->IsLoaded())
        users->Load();
    Moving = false;
    Target = nullptr;
    ArrivalPending = false;
    // Looked up before the start trigger, because SetTrigger does nothing without an animator.
    AvatarAnimator = GetComponentInChildren<TavixEngine::Animator>();
    ShowPicture();
    SetTrigger(kAvatarStartTrigger);
}

// The connection state picks which image is filled, then the sprite is sought in order: the local
// social user's picture, then the generated user's.
void LevelMapAvatar::ShowPicture()
{
    UserDirectory* users = UserDirectory::Current;
    const bool connected = users != nullptr && users->IsConnected(kSocialUserKind);
    TavixEngine::UI::Image* picture = PictureInUse(connected, ConnectedPicture, PlaceholderPicture);
    if (!Object::op_Implicit(picture) || users == nullptr)
        return;
    System::Object* player = users->GetLocalUser(kSocialUserKind);
    System::Object* placeholder = users->GetLocalUser(kGeneratedUserKind);
    // Without a social user there is no progress record to read, so the method ends here and the
    // frame keeps its sprite.
    if (player == nullptr)
    {
        if (placeholder != nullptr)
            picture->set_overrideSprite(users->GetPicture(placeholder));
        return;
    }
    TavixEngine::Sprite* shown = users->GetPicture(player);
    if (!Object::op_Implicit(shown) && placeholder != nullptr)
        shown = users->GetPicture(placeholder);
    // When neither user has a picture, the image keeps the sprite it had.
    if (Object::op_Implicit(shown))
        picture->set_overrideSprite(shown);
    // The frame follows the player's saved choice only while connected; otherwise -1 is asked for
    // in its place.
    if (PlayerSaveRecord* progress = users->GetUserProgress(player);
        Object::op_Implicit(FramePicture) && progress != nullptr)
        FramePicture->set_overrideSprite(
            AssetCache::get_Instance()->Get(connected ? progress->ChoiceIndex : -1, true, false));
}

void LevelMapAvatar::OnUserRecordChanged(System::Object* record)
{
    UserDirectory* users = UserDirectory::Current;
    if (record == nullptr || users == nullptr)
        return;
    System::Object* player = users->GetLocalUser(kSocialUserKind);
    if (player == nullptr)
        return;
    String* id = users->GetUserId(record);
    // Ids are compared, not pointers, so another record object of the same user also refreshes the
    // picture.
    if (id != nullptr && id->Equals(users->GetUserId(player)))
        ShowPicture();
}

void LevelMapAvatar::SetTrigger(const char* trigger)
{
    if (!Object::op_Implicit(AvatarAnimator))
        return;
    AvatarAnimator->set_enabled(true);
    AvatarAnimator->SetTrigger(String::New(trigger));
}

// The one place that turns a node into an avatar position, shared by PlaceAt and Update so that
// both agree. With the default Offset, a node at (3, 5, 0) gives (3, 7, 0).
Vector3 LevelMapAvatar::StandingPoint(LevelMapNode* node)
{
    const Vector3 at = node->get_transform()->get_position();
    return {at.x + Offset.x, at.y + Offset.y, at.z + Offset.z};
}

void LevelMapAvatar::PlaceAt(LevelMapNode* node)
{
    // A missing node changes nothing: the avatar keeps its place, its target and any walk under
    // way.
    if (!Object::op_Implicit(node))
        return;
    Moving = false;
    Target = node;
    get_transform()->set_position(StandingPoint(node));
    node->HideFriend();
}

void LevelMapAvatar::WalkTo(LevelMapNode* node)
{
    SetTrigger(kAvatarWalkTrigger);
    Target = node;
    // Moving is not set yet, so an avatar at rest plays the walk on the spot until the delay ends.
    // One that is already moving heads for the new target at once.
    Invoke(String::New(kStartMovingStep), kStartDelay);
    if (Object::op_Implicit(WalkSound))
        GameSoundPlayer::get_Instance()->PlayClip(WalkSound);
    if (Object::op_Implicit(node))
        node->HideFriend();
    // A missing registry or ads adapter only skips the advertisement; the walk is already
    // arranged.
    if (ServiceRegistry* services = ServiceRegistry::s_Instance; Object::op_Implicit(services))
        if (auto* ads = As<AdsAdapter>(services->Get(ServiceKey::Ads)); ads != nullptr)
            ads->ShowInterstitial();
}

void LevelMapAvatar::RaiseArrived()
{
    if (!ArrivalPending && Arrived != nullptr)
        Arrived->Invoke(this, Target);
}

void LevelMapAvatar::Update()
{
    const bool hasTarget = Object::op_Implicit(Target);
    Transform* self = get_transform();
    // A target that is gone counts as an arrival too, so the walk ends where the avatar stands,
    // not on a node.
    const bool arrived =
        Moving && (!hasTarget || Vector3::Distance(self->get_position(), StandingPoint(Target)) <
                                     kArrivalDistance);
    if (!arrived)
    {
        if (!Moving)
            return;
        if (!hasTarget)
        {
            Moving = false;
            return;
        }
        const Vector3 to = StandingPoint(Target);
        const Vector3 at = self->get_position();
        const Vector3 direction = Vector3::Normalize({to.x - at.x, to.y - at.y, to.z - at.z});
        // The step is not shortened near the target, so arrival relies on landing within 0.1 units
        // of it. Speed 1 with a 0.02 s frame moves 0.02 units; steps below 0.2 cannot hop over
        // that zone.
        const float step = Speed * TavixEngine::Time::get_deltaTime();
        self->Translate({direction.x * step, direction.y * step, direction.z * step});
        return;
    }
    // Cleared before RaiseArrived, which stays silent while it is set. A sequence that placed the
    // avatar with a pending arrival thus gets its event at the end of the walk.
    ArrivalPending = false;
    // Takes away the remaining distance of less than 0.1 units.
    if (hasTarget)
        self->set_position(StandingPoint(Target));
    Moving = false;
    if (Object::op_Implicit(WalkSound))
        GameSoundPlayer::get_Instance()->Stop(WalkSound->get_name());
    SetTrigger(kAvatarIdleTrigger);
    if (!hasTarget)
        RaiseArrived();
    else if (Target->LevelNumber == ProgressManager::get_Instance()->GetNextLevelNumber())
    {
        Target->PlayUnlock();
        Invoke(String::New(kRaiseArrivedStep), kUnlockedArrivalDelay);
    }
    else
        RaiseArrived();
}

void LevelMapAvatar::AddArrivedHandler(AvatarArrivedHandler* handler)
{
    Arrived = AvatarArrivedHandler::Combine(Arrived, handler);
}

void LevelMapAvatar::RemoveArrivedHandler(AvatarArrivedHandler* handler)
{
    Arrived = AvatarArrivedHandler::Remove(Arrived, handler);
}
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::MapReadyHandler, "Game.Data", "Game.Puzzle",
                                 "MapReadyHandler", MAP_READY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::AvatarArrivedHandler, "Game.Data", "Game.Puzzle",
                                 "AvatarArrivedHandler", AVATAR_ARRIVED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelPathBuilder, "Game.Data", "Game.Puzzle",
                                 "LevelPathBuilder", LEVEL_PATH_BUILDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelMapRoot, "Game.Data", "Game.Puzzle",
                                 "LevelMapRoot", LEVEL_MAP_ROOT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelMapAvatar, "Game.Data", "Game.Puzzle",
                                 "LevelMapAvatar", LEVEL_MAP_AVATAR_MEMBERS);
