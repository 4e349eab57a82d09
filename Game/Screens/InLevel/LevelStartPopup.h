#pragma once
// LevelStartPopup (7/8): the level before it is played: its title, its star
// state, its goals, the boosters to take along, the friends' scores on it and
// the social button, built one a frame. Play starts the level scene with a
// life left, else opens the out-of-lives popup (11/12).

#include <cstdint>

#include "Game/Screens/InLevel/LevelPopups.h"

namespace Game::Screens
{
class BoosterPanel;
class LevelGoalPreviewPanel;
class LevelStarIcon;

// The title's key and its format when the kit has none, and the preference
// of the level's kind written just before the level scene loads.
extern const char* const kLevelTitleKey;
extern const char* const kLevelTitleFallback;
extern const char* const kLevelKindKey;

#define LEVEL_START_POPUP_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Text*, TitleLabel, kScriptingFieldPublic)                            \
    X(Field, LevelStarIcon*, StarIcon, kScriptingFieldPublic)                                      \
    X(Field, LevelGoalPreviewPanel*, GoalPreview, kScriptingFieldPublic)                           \
    X(Field, BoosterPanel*, Boosters, kScriptingFieldPublic)                                       \
    X(Field, Online::RankingListView*, FriendsList, kScriptingFieldPublic)                         \
    X(Field, Online::RankingItemView*, EntryTemplate, kScriptingFieldPublic)                       \
    X(Field, SocialConnectButton*, SocialButton, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::GameObject*, NoBoosterObject, kScriptingFieldPublic)                     \
    X(Field, int32_t, LevelNumber, kScriptingFieldPrivate)                                         \
    X(Field, System::String*, pendingProduct, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, Show, Hide, OnScreenOpenChanged, OnBack, OnPlay, OnProduct,    \
      StartLevel, ShowOutOfLives, ShowProduct, OnFriendsLoaded)

class LevelStartPopup : public SteppedPopup
{
    TAVIX_MANAGED_CLASS(LevelStartPopup, SteppedPopup)
    TAVIX_SCREEN_PAIR(7)

    void ctor();
    // The base's, the friends handler, Show.
    void OnEnable() override;
    void OnDisable() override;
    void Show() override { StartShowSteps(); }
    // The booster panel closed, then the base's.
    void Hide() override;
    void OnScreenOpenChanged(bool) override { OnBack(); }

    int32_t ShowStepCount() override { return 8; }
    void RunShowStep(int32_t step) override;

    // In the level scene every screen closed and the map scene loaded; elsewhere a hide.
    void OnBack();
    // Hidden; then the level scene with a life left at the press, else the out-of-lives popup.
    void OnPlay();
    // Hidden; then the product's detail popup (27/28). Nothing for no id.
    void OnProduct(System::String* productId);
    void StartLevel(Game::Data::AnimatedBehaviour* behaviour);
    void ShowOutOfLives(Game::Data::AnimatedBehaviour* behaviour);
    void ShowProduct(Game::Data::AnimatedBehaviour* behaviour);
    // The friends' list built when it holds no more than one row.
    void OnFriendsLoaded(Online::UserKind kind, Online::UserList* users);

    TAVIX_MANAGED_MEMBERS(LEVEL_START_POPUP_MEMBERS)
};
}  // namespace Game::Screens
