/*
 * Gives screens and prefabs their small behaviours, which share no state with each other. The
 * notice counts frame time until it hides itself. The hint keeps its seen flag in the player
 * preferences, so the flag outlives the scene and the session. The friend badge listens to the
 * user registry's two handlers while enabled, and its count passes from there through Update to
 * ShowCount. The particle setter works once at Start, and the relay forwards animation events to
 * an animator or a screen.
 */
#include "Game/Screens/Widgets/ScreenHelpers.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Widgets/UtilityBehaviours.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kNoticeLinkAddress = "https://tavix.example/news";
// The hint counts as unseen while this key is absent, so renaming the key shows the hint once more
// to players who have already seen it.
const char* const kHintSeenKey = "FirstTimeHintSeen";
const char* const kParticleSortingLayer = "Effects";
// The relay's two names have to match trigger parameters of the animator set as TargetAnimator.
const char* const kRelayFirstTrigger = "First";
const char* const kRelaySecondTrigger = "Second";

using Game::Online::KindUsersHandler;
using Game::Online::UserKind;
using Game::Online::UserList;
using Game::Online::UserRegistry;
using System::String;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;

void TimedNotice::Update()
{
    Elapsed += TavixEngine::Time::get_deltaTime();
    // The notice goes on the first frame that reaches Timeout: with 5 s and frames of 0.4 s that
    // is the 13th, at 5.2 s.
    if (Elapsed >= Timeout)
        Hide();
}

void TimedNotice::Hide()
{
    // An inactive object gets no further Update, so the countdown stops here, and OnEnable starts
    // it from 0 when the object is activated again.
    get_gameObject()->SetActive(false);
}

void TimedNotice::OpenLink()
{
    TavixEngine::Application::OpenURL(String::New(kNoticeLinkAddress));
}

void FirstTimeHint::Refresh()
{
    HintObject = Object::FindObjectOfType<MarkerBehaviourA>();
    ShowIfNew();
}

void FirstTimeHint::ShowIfNew()
{
    // Leaving before the key is written means a scene without a hint object does not use up the
    // first showing.
    if (!Object::op_Implicit(HintObject))
        return;
    String* key = String::New(kHintSeenKey);
    // The flag is read before it is set to 1 below; in the other order the hint would never show.
    // The first call reads 0 and activates the object, the next reads 1 and deactivates it.
    HintObject->get_gameObject()->SetActive(PlayerPrefs::GetInt(key, 0) == 0);
    PlayerPrefs::SetInt(key, 1);
}

void FirstTimeHint::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    // A missing UI root counts as no screen open, so the hint comes back in that case too.
    Game::Services::UIRoot* root = Game::Services::UIRoot::FindExisting();
    if (root != nullptr && root->get_CurrentScreen() != nullptr)
        return;
    // ShowIfNew reads this 0 and writes 1 straight back. Without a live hint object the 0 stays,
    // and the next hint found is shown.
    PlayerPrefs::SetInt(String::New(kHintSeenKey), 0);
    ShowIfNew();
}

void FriendCountBadge::OnEnable()
{
    // Combine returns the joined handler instead of changing the old one, so the result has to be
    // assigned back.
    UserRegistry::UsersListed = KindUsersHandler::Combine(
        UserRegistry::UsersListed, KindUsersHandler::Bind<&FriendCountBadge::OnUsersListed>(this));
    UserRegistry::FriendsListed =
        KindUsersHandler::Combine(UserRegistry::FriendsListed,
                                  KindUsersHandler::Bind<&FriendCountBadge::OnFriendsListed>(this));
    // Lists that arrived while the badge was disabled were not heard, so the count is taken afresh
    // once the handlers are in place.
    Recount();
}

void FriendCountBadge::OnDisable()
{
    // Remove finds the entry by object and method, so a newly bound handler matches the one added
    // in OnEnable. Left in place, the registry would go on calling a disabled or destroyed badge.
    UserRegistry::UsersListed = KindUsersHandler::Remove(
        UserRegistry::UsersListed, KindUsersHandler::Bind<&FriendCountBadge::OnUsersListed>(this));
    UserRegistry::FriendsListed =
        KindUsersHandler::Remove(UserRegistry::FriendsListed,
                                 KindUsersHandler::Bind<&FriendCountBadge::OnFriendsListed>(this));
}

void FriendCountBadge::Recount()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    UserList* friends =
        registry != nullptr ? registry->GetFriends(UserKind::SocialNetwork) : nullptr;
    // Without a registry or a list the count falls to 0, and Update still runs to bring the
    // picture and badge in line.
    FriendCount = friends != nullptr ? friends->get_Count() : 0;
    Update();
}

void FriendCountBadge::OnUsersListed(UserKind, UserList* users)
{
    FriendCount = users != nullptr ? users->get_Count() : 0;
    Update();
}

void FriendCountBadge::Update()
{
    // Without a live picture the badge below is left as it is too.
    if (!Object::op_Implicit(Picture))
        return;
    UserRegistry* registry = UserRegistry::get_Instance();
    const bool connected = registry != nullptr && registry->IsConnected(UserKind::SocialNetwork);
    Picture->set_sprite(connected ? ConnectedSprite : DisconnectedSprite);
    ShowCount(connected);
}

void FriendCountBadge::ShowCount(bool connected)
{
    if (!Object::op_Implicit(Badge))
        return;
    // Connected with 3 friends shows "3"; with 0 friends, or without a count text, the badge is
    // hidden and the old text stays unseen.
    const bool shown = connected && Object::op_Implicit(CountText) && FriendCount > 0;
    if (shown)
        CountText->set_text(String::New(std::to_string(FriendCount).c_str()));
    Badge->SetActive(shown);
}

void ParticleSortingSetter::Start()
{
    auto* particles = GetComponent<TavixEngine::ParticleSystem>();
    if (!Object::op_Implicit(particles))
        return;
    // The renderer is looked up on the particle system's own object; if either component is
    // missing, the sorting stays as the prefab set it.
    auto* renderer = particles->GetComponent<TavixEngine::Renderer>();
    if (!Object::op_Implicit(renderer))
        return;
    renderer->set_sortingLayerName(String::New(kParticleSortingLayer));
    renderer->set_sortingOrder(SortingOrder);
}

void AnimationEventRelay::SetFirstTrigger()
{
    // The test is false for a destroyed target as well as an unset one, so an event that fires
    // late is dropped.
    if (Object::op_Implicit(TargetAnimator))
        TargetAnimator->SetTrigger(String::New(kRelayFirstTrigger));
}

void AnimationEventRelay::SetSecondTrigger()
{
    if (Object::op_Implicit(TargetAnimator))
        TargetAnimator->SetTrigger(String::New(kRelaySecondTrigger));
}

void AnimationEventRelay::CloseScreen()
{
    if (Object::op_Implicit(Screen))
        Screen->Close(true, nullptr);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TimedNotice, "Game.Screens", "Game.Screens",
                                 "TimedNotice", TIMED_NOTICE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FirstTimeHint, "Game.Screens", "Game.Screens",
                                 "FirstTimeHint", FIRST_TIME_HINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendCountBadge, "Game.Screens", "Game.Screens",
                                 "FriendCountBadge", FRIEND_COUNT_BADGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ParticleSortingSetter, "Game.Screens",
                                 "Game.Screens", "ParticleSortingSetter",
                                 PARTICLE_SORTING_SETTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::AnimationEventRelay, "Game.Screens", "Game.Screens",
                                 "AnimationEventRelay", ANIMATION_EVENT_RELAY_MEMBERS);
