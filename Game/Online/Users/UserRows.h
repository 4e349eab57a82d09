#pragma once
// The list rows of users: UserItemView (a user's picture, name and frame),
// UserEventItemView (a message about another user, its two texts localised
// by the event's kind) and RankingItemView (a ranked user with the score,
// the player's own row coloured apart). Each follows the registry's picture
// updates of its user while it is enabled.

#include <cstdint>

#include "Game/Data/Scene/ListRows.h"

namespace TavixEngine::UI
{
class Toggle;
}  // namespace TavixEngine::UI

namespace Game::Online
{
class CloudUserRecord;

#define USER_ENTRY_MEMBERS(X)                                                                      \
    X(Field, CloudUserRecord*, User, kScriptingFieldPublic)                                        \
    X(Method, CompareTo)

class UserEntry : public Game::Data::ListItemBase
{
    TAVIX_MANAGED_CLASS(UserEntry, Game::Data::ListItemBase)

    // By the users' names (lower case before upper case of the same letter);
    // -1 against anything but a user entry.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(USER_ENTRY_MEMBERS)
};

#define USER_EVENT_MEMBERS(X)                                                                      \
    X(Field, CloudUserRecord*, User, kScriptingFieldPublic)                                        \
    X(Field, int32_t, Kind, kScriptingFieldPublic)

// A message about a user, of a kind that picks its texts.
class UserEvent : public System::Object
{
    TAVIX_MANAGED_CLASS(UserEvent, System::Object)

    TAVIX_MANAGED_MEMBERS(USER_EVENT_MEMBERS)
};

#define USER_EVENT_ENTRY_MEMBERS(X) X(Field, UserEvent*, Event, kScriptingFieldPublic)

class UserEventEntry : public Game::Data::ListItemBase
{
    TAVIX_MANAGED_CLASS(UserEventEntry, Game::Data::ListItemBase)

    TAVIX_MANAGED_MEMBERS(USER_EVENT_ENTRY_MEMBERS)
};

#define RANKING_ENTRY_MEMBERS(X)                                                                   \
    X(Field, CloudUserRecord*, User, kScriptingFieldPublic)                                        \
    X(Field, CloudUserRecord*, LocalUser, kScriptingFieldPublic)                                   \
    X(Field, float, Score, kScriptingFieldPublic)                                                  \
    X(Method, CompareTo)

// A ranked user; the rank is the entry's Index.
class RankingEntry : public Game::Data::ListItemBase
{
    TAVIX_MANAGED_CLASS(RankingEntry, Game::Data::ListItemBase)

    // The higher score first; anything but a ranking entry comes before this one.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(RANKING_ENTRY_MEMBERS)
};

// Two names in the order of the invariant culture: letters compared without
// their case, then lower case before upper case; null before any name.
int32_t CompareNames(System::String* a, System::String* b);

// The rank texts ("{0}. {1}" with a rank, "{0}" without) and the score's.
extern const char* const kRankFormat;
extern const char* const kUnrankedFormat;
extern const char* const kRankScoreFormat;

#define USER_ITEM_VIEW_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::UI::Image*, AvatarImageA, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Image*, AvatarImageB, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Text*, NameText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::UI::Text*, ExtraText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Image*, FrameImage, kScriptingFieldPublic)                           \
    /* The row's selection in a user list; the first toggle among the */                           \
    /* children when not set. */                                                                   \
    X(Field, TavixEngine::UI::Toggle*, SelectionToggle, kScriptingFieldPublic)                     \
    X(Methods, OnDisable, Subscribe, Unsubscribe, Refresh, UpdateFrame, OnUserUpdated)

class UserItemView : public Game::Data::ItemViewBase
{
    TAVIX_MANAGED_CLASS(UserItemView, Game::Data::ItemViewBase)

    void OnEnable() override;
    void OnDisable() { Unsubscribe(); }
    void Subscribe();
    void Unsubscribe();
    void SetData(Game::Data::ListItemBase* entry) override;
    // The user's picture on both avatars, the network one shown while the
    // social network's source is there, and the frame.
    virtual void Refresh(CloudUserRecord* user);
    // The frame of the user's chosen avatar (none without the network); a
    // user without a save record keeps the frame it has.
    void UpdateFrame(CloudUserRecord* user, bool shown);
    void OnUserUpdated(CloudUserRecord* record);
    virtual CloudUserRecord* RowUser();

    TAVIX_MANAGED_MEMBERS(USER_ITEM_VIEW_MEMBERS)
};

#define USER_EVENT_ITEM_VIEW_MEMBERS(X)                                                            \
    X(Field, Game::Data::MessageTextTable*, Texts, kScriptingFieldPublic)                          \
    X(Method, EventText)

class UserEventItemView : public UserItemView
{
    TAVIX_MANAGED_CLASS(UserEventItemView, UserItemView)

    void SetData(Game::Data::ListItemBase* entry) override;
    CloudUserRecord* RowUser() override;
    // The localised text of the event kind's first or second key, the user's
    // name put in for kinds 0 to 3; null without a table or an entry.
    System::String* EventText(int32_t n);

    TAVIX_MANAGED_MEMBERS(USER_EVENT_ITEM_VIEW_MEMBERS)
};

#define RANKING_ITEM_VIEW_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Image*, AvatarImageA, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Image*, AvatarImageB, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Text*, RankText, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::UI::Text*, ScoreText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Image*, BackgroundImage, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::UI::Image*, FrameImage, kScriptingFieldPublic)                           \
    X(Methods, OnDisable, Subscribe, Unsubscribe, Refresh, UpdateFrameAndColour, OnUserUpdated)

class RankingItemView : public Game::Data::ItemViewBase
{
    TAVIX_MANAGED_CLASS(RankingItemView, Game::Data::ItemViewBase)

    void OnEnable() override;
    void OnDisable() { Unsubscribe(); }
    void Subscribe();
    void Unsubscribe();
    void SetData(Game::Data::ListItemBase* entry) override;
    void Refresh(RankingEntry* entry);
    void UpdateFrameAndColour(CloudUserRecord* user, bool shown, bool own);
    void OnUserUpdated(CloudUserRecord* record);

    TAVIX_MANAGED_MEMBERS(RANKING_ITEM_VIEW_MEMBERS)
};
}  // namespace Game::Online
