#pragma once
// UserSource: the base of the user registry's sources, one per kind of
// players (the social network's friends, the generated players). A source
// logs in, lists players, carries the player's progress and requests between
// players; the registry uses only enabled sources. The comparers rank users
// by total score and by the score of one level, higher first.

#include <cstdint>

#include "Game/Online/Users/UserRecords.h"
#include "GameKits/SocialKit/SocialKit.h"

namespace Game::Online
{
using Tavix::Social::TextList;

// The current time as a file time: 100-nanosecond ticks since 1601-01-01 UTC.
int64_t FileTimeNow();

#define TOTAL_SCORE_COMPARER_MEMBERS(X) X(Method, Compare)

class TotalScoreComparer : public System::Object
{
    TAVIX_MANAGED_CLASS(TotalScoreComparer, System::Object)

    // A null user first; else the larger sum of level scores first.
    int32_t Compare(CloudUserRecord* a, CloudUserRecord* b);
    System::Comparison<CloudUserRecord*>* AsComparison();

    TAVIX_MANAGED_MEMBERS(TOTAL_SCORE_COMPARER_MEMBERS)
};

#define LEVEL_SCORE_COMPARER_MEMBERS(X)                                                            \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (LevelScoreComparer::*)(int32_t)>(&LevelScoreComparer::ctor))               \
    X(Method, Compare)

class LevelScoreComparer : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelScoreComparer, System::Object)

    void ctor() { Level = -1; }
    void ctor(int32_t level) { Level = level; }
    // Every pair equal for a negative level; else the higher score of the
    // level first, users without a result last.
    int32_t Compare(CloudUserRecord* a, CloudUserRecord* b);
    System::Comparison<CloudUserRecord*>* AsComparison();

    TAVIX_MANAGED_MEMBERS(LEVEL_SCORE_COMPARER_MEMBERS)
};

#define USER_SOURCE_MEMBERS(X)                                                                     \
    X(Field, bool, Enabled, kScriptingFieldPublic)                                                 \
    X(Field, UserKind, Kind, kScriptingFieldPublic)                                                \
    X(Field, CloudUserRecord*, LocalUser, kScriptingFieldPublic)                                   \
    X(Field, UserList*, Friends, kScriptingFieldPublic)                                            \
    X(Field, UserList*, OtherUsers, kScriptingFieldPublic)                                         \
    X(Field, UserRequestList*, Requests, kScriptingFieldPublic)                                    \
    X(Methods, CreateTotalScoreComparer, CreateLevelScoreComparer, Initialize, Login, Logout,      \
      IsConnected, GetLocalUser, GetFriends, GetOtherUsers, FindUser, PublishProgress,             \
      SyncProgress, GetRequests, AnswerRequest, CanSendRequest, SendRequests, NoteUser,            \
      ClaimRequests, Invite, InviteUser, NoteText, PostLevel, PostMilestone, ShareResult)

class UserSource : public System::Object
{
    TAVIX_MANAGED_CLASS(UserSource, System::Object)

    void ctor() {}
    void ctor(UserKind kind) { Kind = kind; }

    TotalScoreComparer* CreateTotalScoreComparer() { return New<TotalScoreComparer>(); }
    LevelScoreComparer* CreateLevelScoreComparer(int32_t level)
    {
        return New<LevelScoreComparer>(level);
    }

    // Virtual operations, in their slot order; the base does nothing and has nobody.
    virtual void Initialize() {}
    virtual CloudUserRecord* Login() { return nullptr; }
    virtual void Logout() {}
    virtual bool IsConnected() { return false; }
    virtual CloudUserRecord* GetLocalUser() { return nullptr; }
    virtual UserList* GetFriends() { return nullptr; }
    virtual UserList* GetOtherUsers() { return nullptr; }
    virtual CloudUserRecord* FindUser(System::String*) { return nullptr; }
    virtual void PublishProgress(Game::Data::PlayerSaveRecord*) {}
    virtual void SyncProgress() {}
    virtual UserRequestList* GetRequests() { return nullptr; }
    virtual void AnswerRequest(UserRequest*) {}
    virtual bool CanSendRequest(CloudUserRecord*) { return false; }
    virtual void SendRequests(UserList*) {}
    virtual void NoteUser(CloudUserRecord*) {}
    virtual void ClaimRequests(UserRequestList*) {}
    virtual void Invite() {}
    virtual void InviteUser(System::String*) {}
    virtual void NoteText(System::String*) {}
    virtual void PostLevel(System::String*, int32_t) {}
    virtual void PostMilestone(System::String*, int32_t) {}
    virtual void ShareResult(int32_t, int32_t) {}

    TAVIX_MANAGED_MEMBERS(USER_SOURCE_MEMBERS)
};
}  // namespace Game::Online
