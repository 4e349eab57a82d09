#pragma once
// SocialUserSource: the players of kind SocialNetwork, through the online
// state controller (the social layer). It caches what the layer returns,
// merges refreshes that come within RefreshInterval file-time ticks of each
// other, turns the layer's requests into UserRequests from known players,
// claims gifts as lives, and carries the player's progress to and from the
// cloud.

#include <cstdint>

#include "Game/Online/Social/SocialManager.h"
#include "Game/Online/Users/UserSource.h"

namespace Game::Online
{
class OnlineStateController;

namespace SocialSourceTexts
{
extern const char* const kShareDoneKey;
extern const char* const kShareCountKey;
extern const char* const kShareMessageText;
extern const char* const kDefaultRequestData;
extern const char* const kSourceInitWarningText;
}  // namespace SocialSourceTexts

#define SOURCE_TIME_STAMPS_MEMBERS(X)                                                              \
    X(Field, int64_t, LoginTime, kScriptingFieldPublic)                                            \
    X(Field, int64_t, FriendsTime, kScriptingFieldPublic)                                          \
    X(Field, int64_t, RequestsTime, kScriptingFieldPublic)                                         \
    X(Field, int64_t, OthersTime, kScriptingFieldPublic)

// When each remote operation last ran, as file times. The second list keeps
// a time of its own, so that reading the friends does not hold it back.
class SourceTimeStamps : public System::Object
{
    TAVIX_MANAGED_CLASS(SourceTimeStamps, System::Object)

    TAVIX_MANAGED_MEMBERS(SOURCE_TIME_STAMPS_MEMBERS)
};

#define SOCIAL_USER_SOURCE_MEMBERS(X)                                                              \
    X(Field, OnlineStateController*, Social, kScriptingFieldPublic)                                \
    X(Field, SourceTimeStamps*, Stamps, kScriptingFieldPublic)                                     \
    X(Field, int64_t, RefreshInterval, kScriptingFieldPublic)                                      \
    /* The share that waits for the publish permission. */                                         \
    X(Field, int32_t, shareLevel, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, shareValue, kScriptingFieldPrivate)                                          \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (SocialUserSource::*)(Game::Online::OnlineStateController*)>(               \
          &SocialUserSource::ctor))                                                                \
    X(Methods, RemoveRequest, OnRequestsFetched, OnAllRequestsFetched, OnSharePermission)          \
    X(MethodAs, "get_Now", &SocialUserSource::Now)                                                 \
    X(Method, FromRemote)

class SocialUserSource : public UserSource
{
    TAVIX_MANAGED_CLASS(SocialUserSource, UserSource)

    void ctor();
    void ctor(OnlineStateController* social);

    void Initialize() override;
    CloudUserRecord* Login() override;
    void Logout() override;
    bool IsConnected() override;
    CloudUserRecord* GetLocalUser() override;
    UserList* GetFriends() override;
    UserList* GetOtherUsers() override;
    CloudUserRecord* FindUser(System::String* id) override;
    void PublishProgress(Game::Data::PlayerSaveRecord* record) override;
    void SyncProgress() override;
    UserRequestList* GetRequests() override;
    void AnswerRequest(UserRequest* request) override;
    bool CanSendRequest(CloudUserRecord*) override { return IsConnected(); }
    void SendRequests(UserList* users) override;
    void NoteUser(CloudUserRecord* user) override;
    void ClaimRequests(UserRequestList* requests) override;
    void Invite() override;
    void InviteUser(System::String* userId) override;
    void NoteText(System::String* text) override;
    void PostLevel(System::String* text, int32_t value) override;
    void PostMilestone(System::String* text, int32_t value) override;
    void ShareResult(int32_t level, int32_t value) override;

    void RemoveRequest(UserRequest* request);
    // The layer's first answer: the second fetch follows, then both become Requests.
    void OnRequestsFetched(RequestArray* records);
    void OnAllRequestsFetched(RequestArray* first, RequestArray* second);
    void OnSharePermission(bool success, PermissionMap* answer);

    static int64_t Now() { return FileTimeNow(); }
    static int64_t Elapsed(int64_t time) { return Now() - time; }
    static CloudUserRecord* FromRemote(CloudUserRecord* record);

    TAVIX_MANAGED_MEMBERS(SOCIAL_USER_SOURCE_MEMBERS)
};
}  // namespace Game::Online
