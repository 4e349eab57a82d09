#include "Game/Online/Users/UserSource.h"

#include "Platform/ClassLibrary/SystemDateTime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
namespace
{
// The ticks from 0001-01-01 to 1601-01-01.
constexpr int64_t kFileTimeOffset = 504911232000000000;

int32_t CompareFloats(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

float TotalScore(CloudUserRecord* user)
{
    float total = 0.0f;
    for (auto entry : *user->GetLevelScores())
        total += entry.value;
    return total;
}
}  // namespace

int64_t FileTimeNow()
{
    return System::DateTime::get_Now().ToUniversalTime().get_Ticks() - kFileTimeOffset;
}

int32_t TotalScoreComparer::Compare(CloudUserRecord* a, CloudUserRecord* b)
{
    if (a == nullptr || b == nullptr)
        return a != nullptr ? 1 : (b != nullptr ? -1 : 0);
    return CompareFloats(TotalScore(b), TotalScore(a));
}

System::Comparison<CloudUserRecord*>* TotalScoreComparer::AsComparison()
{
    return System::Comparison<CloudUserRecord*>::Bind<&TotalScoreComparer::Compare>(this);
}

int32_t LevelScoreComparer::Compare(CloudUserRecord* a, CloudUserRecord* b)
{
    if (Level < 0)
        return 0;
    return CompareFloats(b->GetLevelScore(Level), a->GetLevelScore(Level));
}

System::Comparison<CloudUserRecord*>* LevelScoreComparer::AsComparison()
{
    return System::Comparison<CloudUserRecord*>::Bind<&LevelScoreComparer::Compare>(this);
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_METADATA(Game::Online::TotalScoreComparer, "Game.Online", "Game.Online",
                             "TotalScoreComparer")
{
    b.Method("Compare", &Game::Online::TotalScoreComparer::Compare);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::LevelScoreComparer, "Game.Online", "Game.Online",
                             "LevelScoreComparer")
{
    using C = Game::Online::LevelScoreComparer;
    b.Field("Level", &C::Level);
    b.Method(".ctor", static_cast<void (C::*)(int32_t)>(&C::ctor));
    b.Method("Compare", &C::Compare);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::UserSource, "Game.Online", "Game.Online", "UserSource")
{
    using S = Game::Online::UserSource;
    b.Field("Enabled", &S::Enabled);
    b.Field("Kind", &S::Kind);
    b.Field("LocalUser", &S::LocalUser);
    b.Field("Friends", &S::Friends);
    b.Field("OtherUsers", &S::OtherUsers);
    b.Field("Requests", &S::Requests);
    b.Method("CreateTotalScoreComparer", &S::CreateTotalScoreComparer);
    b.Method("CreateLevelScoreComparer", &S::CreateLevelScoreComparer);
    b.Method("Initialize", &S::Initialize);
    b.Method("Login", &S::Login);
    b.Method("Logout", &S::Logout);
    b.Method("IsConnected", &S::IsConnected);
    b.Method("GetLocalUser", &S::GetLocalUser);
    b.Method("GetFriends", &S::GetFriends);
    b.Method("GetOtherUsers", &S::GetOtherUsers);
    b.Method("FindUser", &S::FindUser);
    b.Method("PublishProgress", &S::PublishProgress);
    b.Method("SyncProgress", &S::SyncProgress);
    b.Method("GetRequests", &S::GetRequests);
    b.Method("AnswerRequest", &S::AnswerRequest);
    b.Method("CanSendRequest", &S::CanSendRequest);
    b.Method("SendRequests", &S::SendRequests);
    b.Method("NoteUser", &S::NoteUser);
    b.Method("ClaimRequests", &S::ClaimRequests);
    b.Method("Invite", &S::Invite);
    b.Method("InviteUser", &S::InviteUser);
    b.Method("NoteText", &S::NoteText);
    b.Method("PostLevel", &S::PostLevel);
    b.Method("PostMilestone", &S::PostMilestone);
    b.Method("ShareResult", &S::ShareResult);
}
