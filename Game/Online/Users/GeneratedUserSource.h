#pragma once
// GeneratedUserSource: the players of kind Generated, standing in for a
// social network. Always connected; its local player is the player's own
// save record, and it invents players from the level catalogue when asked to
// (GeneratePlayers, off unless a scene turns it on). PlaceholderUserSource
// (kind 1) is never connected and answers only the first operations; the
// registry never makes one.

#include "Game/Online/Users/UserSource.h"

namespace Game::Online
{
namespace GeneratedTexts
{
extern const char* const kLocalPlayerNameKey;
extern const char* const kGeneratedNamePrefix;
extern const char* const kDefaultRequestData;
extern const char* const kSecondRequestId;
}  // namespace GeneratedTexts

#define GENERATED_USER_SOURCE_MEMBERS(X)                                                           \
    X(Field, int32_t, MinLevel, kScriptingFieldPublic)                                             \
    X(Field, int32_t, MaxLevel, kScriptingFieldPublic)                                             \
    X(Field, bool, GeneratePlayers, kScriptingFieldPublic)                                         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (GeneratedUserSource::*)(bool)>(&GeneratedUserSource::ctor))

class GeneratedUserSource : public UserSource
{
    TAVIX_MANAGED_CLASS(GeneratedUserSource, UserSource)

    // Kind Generated, enabled, MinLevel 1.
    void ctor();
    // The same, not enabled.
    void ctor(bool enabled);

    void Initialize() override;
    CloudUserRecord* Login() override;
    void Logout() override { LocalUser = nullptr; }
    bool IsConnected() override { return true; }
    CloudUserRecord* GetLocalUser() override { return Login(); }
    // 32 new players when GeneratePlayers is on, else an empty list.
    UserList* GetFriends() override;
    UserList* GetOtherUsers() override { return GetFriends(); }
    CloudUserRecord* FindUser(System::String* id) override;
    // The progress manager's own record is only attached to the local user
    // (it was just stored); any other record is stored and read back.
    void PublishProgress(Game::Data::PlayerSaveRecord* record) override;
    void SyncProgress() override;
    // Two gifts from the first two invented players; empty with fewer.
    UserRequestList* GetRequests() override;
    void AnswerRequest(UserRequest* request) override;
    bool CanSendRequest(CloudUserRecord* user) override;
    void SendRequests(UserList* users) override;
    void NoteUser(CloudUserRecord* user) override;
    void ClaimRequests(UserRequestList* requests) override;
    void Invite() override;
    void InviteUser(System::String* userId) override;
    void NoteText(System::String* text) override;
    void PostLevel(System::String* text, int32_t value) override;
    void PostMilestone(System::String* text, int32_t value) override;
    void ShareResult(int32_t level, int32_t value) override;

    TAVIX_MANAGED_MEMBERS(GENERATED_USER_SOURCE_MEMBERS)
};

#define PLACEHOLDER_USER_SOURCE_MEMBERS(X)                                                         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (PlaceholderUserSource::*)(bool)>(&PlaceholderUserSource::ctor))

class PlaceholderUserSource : public UserSource
{
    TAVIX_MANAGED_CLASS(PlaceholderUserSource, UserSource)

    void ctor();
    void ctor(bool enabled);

    CloudUserRecord* Login() override { return LocalUser = nullptr; }
    void Logout() override { LocalUser = nullptr; }
    bool IsConnected() override { return false; }
    CloudUserRecord* GetLocalUser() override { return IsConnected() ? LocalUser : Login(); }
    UserList* GetFriends() override { return IsConnected() ? New<UserList>() : nullptr; }
    UserList* GetOtherUsers() override { return GetFriends(); }
    // Every later operation raises System.NotImplementedException.
    CloudUserRecord* FindUser(System::String* id) override;
    void PublishProgress(Game::Data::PlayerSaveRecord* record) override;
    void SyncProgress() override;
    UserRequestList* GetRequests() override;
    void AnswerRequest(UserRequest* request) override;
    bool CanSendRequest(CloudUserRecord* user) override;
    void SendRequests(UserList* users) override;
    void NoteUser(CloudUserRecord* user) override;
    void ClaimRequests(UserRequestList* requests) override;
    void Invite() override;
    void InviteUser(System::String* userId) override;
    void NoteText(System::String* text) override;
    void PostLevel(System::String* text, int32_t value) override;
    void PostMilestone(System::String* text, int32_t value) override;
    void ShareResult(int32_t level, int32_t value) override;

    TAVIX_MANAGED_MEMBERS(PLACEHOLDER_USER_SOURCE_MEMBERS)
};
}  // namespace Game::Online
