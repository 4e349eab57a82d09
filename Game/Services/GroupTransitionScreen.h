#pragma once
// GroupTransitionScreen: the screen that covers the level map while it moves
// to another level group (kinds 31 and 32). The map controller sets the
// transition's values and opens it; the screen preloads the group's map
// while its animation plays, moves the map when the animation enters its
// next state and closes when a state ends, both only once the preload is
// done. A group with an intro prefab shows that instead.

#include "Game/Services/ScreenBase.h"

namespace TavixEngine
{
class Component;
class ResourceRequest;
}  // namespace TavixEngine

namespace Game::Services
{
// The preference set at each showing (1 when the player is at the last
// levels), the resources folder of the intros, the warning of a missing one.
extern const char* const kLastLevelsReachedKey;
extern const char* const kIntroPathPrefix;
extern const char* const kMissingIntroFormat;

#define GROUP_TRANSITION_SCREEN_MEMBERS(X)                                                         \
    X(Field, TavixEngine::Component*, SecondaryObject, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Component*, PrimaryObject, kScriptingFieldPublic)                        \
    X(Field, System::Collections::Generic::List<System::String*>*, GroupIntroNames,                \
      kScriptingFieldPublic)                                                                       \
    X(Field, bool, goToGroupRequested, kScriptingFieldPrivate)                                     \
    X(Field, bool, loading, kScriptingFieldPrivate)                                                \
    X(Field, bool, closeRequested, kScriptingFieldPrivate)                                         \
    X(Field, TavixEngine::ResourceRequest*, pendingLoad, kScriptingFieldPrivate)                   \
    X(Field, TavixEngine::AudioClip*, TransitionSound, kScriptingFieldPublic)                      \
    X(Static, int32_t, PendingGroup, kScriptingFieldPublic)                                        \
    X(Static, int32_t, PendingSecond, kScriptingFieldPublic)                                       \
    X(Static, bool, ActivateSecondary, kScriptingFieldPublic)                                      \
    X(Static, bool, IntrosEnabled, kScriptingFieldPublic)                                          \
    X(Methods, Configure, Show, OnEnable, Start, Update, RequestGoToGroup, RequestClose,           \
      RunGoToGroup, RunClose, HasIntro, LoadIntro, ShowIntro)

class GroupTransitionScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(GroupTransitionScreen, ScreenBase)

    static constexpr ScreenKind kPortraitKind = ScreenKind(31);
    static constexpr ScreenKind kLandscapeKind = ScreenKind(32);

    // The group to move to and the set to open there, whether the screen's
    // secondary object shows, whether group intros may show.
    static void Configure(int32_t group, int32_t second, bool activateSecondary,
                          bool introsEnabled);

    // The base's opening, then the group's intro or the objects, the
    // animation's two callbacks, the preload and the sound; the last-levels
    // preference.
    void Show() override;
    // The base's handlers and sounds, then the opening.
    void OnEnable() override;
    // The first activation opens once more (and preloads again).
    void Start() { Show(); }
    // Once the preload is done: the move, then the close.
    void Update();
    void RequestGoToGroup(Game::Data::AnimatedBehaviour* behaviour);
    void RequestClose(Game::Data::AnimatedBehaviour* behaviour);
    // The map moved to the pending group (or its own) without a transition.
    void RunGoToGroup();
    // Hidden, closed with the history cleared, unused assets unloaded.
    void RunClose();
    bool HasIntro(int32_t group);
    TavixEngine::GameObject* LoadIntro(int32_t group);
    // The intro in place of the map, or a warning when its prefab is missing.
    void ShowIntro(int32_t group);

    TAVIX_MANAGED_MEMBERS(GROUP_TRANSITION_SCREEN_MEMBERS)
};
}  // namespace Game::Services
