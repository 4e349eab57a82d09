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

// When each remote operation last ran, as file times. The second list keeps
// a time of its own, so that reading the friends does not hold it back.
class SourceTimeStamps : public System::Object
{
    TAVIX_MANAGED_CLASS(SourceTimeStamps, System::Object)

    int64_t LoginTime;
    int64_t FriendsTime;
    int64_t RequestsTime;
    int64_t OthersTime;
};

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
    void PublishProgress(Puzzle::PlayerSaveRecord* record) override;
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

    OnlineStateController* Social;
    SourceTimeStamps* Stamps;
    int64_t RefreshInterval;
    // The share that waits for the publish permission.
    int32_t shareLevel;
    int32_t shareValue;
};
}  // namespace Game::Online
