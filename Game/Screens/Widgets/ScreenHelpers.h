#pragma once
// Small behaviours of the screens and prefabs: a notice that hides itself
// after a few seconds, the scene hint shown the first time and after each
// return to the foreground with no screen open, the friend count badge, the
// sorting of a particle effect and a relay of animation events.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Online/Users/UserRecords.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class Sprite;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Image;
class Text;
}  // namespace TavixEngine::UI

namespace Game::Services
{
class ScreenBase;
}  // namespace Game::Services

namespace Game::Screens
{
class MarkerBehaviourA;

extern const char* const kNoticeLinkAddress;
extern const char* const kHintSeenKey;
extern const char* const kParticleSortingLayer;
extern const char* const kRelayFirstTrigger;
extern const char* const kRelaySecondTrigger;

#define TIMED_NOTICE_MEMBERS(X)                                                                    \
    X(Field, float, Timeout, kScriptingFieldPublic)                                                \
    X(Field, float, Elapsed, kScriptingFieldPrivate)                                               \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Update, Hide, OpenLink)

class TimedNotice : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TimedNotice, TavixEngine::MonoBehaviour)

    void ctor() { Timeout = 5.0f; }
    // The countdown from 0 at each enable.
    void OnEnable() { Elapsed = 0.0f; }
    void Update();
    // The notice's object inactive (also its button).
    void Hide();
    static void OpenLink();

    TAVIX_MANAGED_MEMBERS(TIMED_NOTICE_MEMBERS)
};

#define FIRST_TIME_HINT_MEMBERS(X)                                                                 \
    X(Field, MarkerBehaviourA*, HintObject, kScriptingFieldPrivate)                                \
    X(Methods, Start, Refresh, ShowIfNew, OnApplicationPause)

class FirstTimeHint : public Game::Board::SingletonBehaviour<FirstTimeHint>
{
    TAVIX_MANAGED_CLASS(FirstTimeHint, Game::Board::SingletonBehaviour<FirstTimeHint>)

    void Start() { Refresh(); }
    // The scene's first hint object taken, then ShowIfNew.
    void Refresh();
    // The hint's object active exactly while unseen; then marked seen.
    void ShowIfNew();
    // Back in the foreground with no screen open: unseen again, and shown.
    void OnApplicationPause(bool paused);

    TAVIX_MANAGED_MEMBERS(FIRST_TIME_HINT_MEMBERS)
};

#define FRIEND_COUNT_BADGE_MEMBERS(X)                                                              \
    X(Field, TavixEngine::UI::Image*, Picture, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, Badge, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Text*, CountText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Sprite*, DisconnectedSprite, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Sprite*, ConnectedSprite, kScriptingFieldPublic)                         \
    X(Field, int32_t, FriendCount, kScriptingFieldPrivate)                                         \
    X(Methods, OnEnable, OnDisable, Recount, OnFriendsListed, OnUsersListed, ShowCount)

class FriendCountBadge : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FriendCountBadge, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // The social network's friends counted.
    void Recount();
    void OnFriendsListed(Online::UserKind, Online::UserList*) { Recount(); }
    void OnUsersListed(Online::UserKind kind, Online::UserList* users);
    // The picture's sprite by the connection, then the count shown (not
    // registered as a message: it runs only on a change).
    void Update();
    // The badge active with the count only when connected with friends.
    void ShowCount(bool connected);

    TAVIX_MANAGED_MEMBERS(FRIEND_COUNT_BADGE_MEMBERS)
};

#define PARTICLE_SORTING_SETTER_MEMBERS(X)                                                         \
    X(Field, int32_t, SortingOrder, kScriptingFieldPublic)                                         \
    X(Constructor)                                                                                 \
    X(Method, Start)

class ParticleSortingSetter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ParticleSortingSetter, TavixEngine::MonoBehaviour)

    void ctor() { SortingOrder = 2; }
    // With a particle system: its renderer on kParticleSortingLayer at SortingOrder.
    void Start();

    TAVIX_MANAGED_MEMBERS(PARTICLE_SORTING_SETTER_MEMBERS)
};

#define ANIMATION_EVENT_RELAY_MEMBERS(X)                                                           \
    X(Field, TavixEngine::Animator*, TargetAnimator, kScriptingFieldPublic)                        \
    X(Field, Game::Services::ScreenBase*, Screen, kScriptingFieldPublic)                           \
    X(Methods, SetFirstTrigger, SetSecondTrigger, CloseScreen)

// Called by animation events, by name; each does nothing without its target.
class AnimationEventRelay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(AnimationEventRelay, TavixEngine::MonoBehaviour)

    void SetFirstTrigger();
    void SetSecondTrigger();
    void CloseScreen();

    TAVIX_MANAGED_MEMBERS(ANIMATION_EVENT_RELAY_MEMBERS)
};
}  // namespace Game::Screens
