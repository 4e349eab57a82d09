/*
 * Connects scripts to a game service whose work is done by a table of front-end calls. A request
 * stores the script's callback in the static field of its kind, then calls an Internal_ method
 * that ends in g_GameCenterFrontEndCalls. Answers return through static entry points: lists of
 * users and descriptions are sized by a Clear call, filled by Set calls and delivered by a Trigger
 * call, while achievements and scores arrive as one array of raw records that is converted here.
 * Sign-in, friends, resets and the UI calls skip the sign-in test; the other loads and the reports
 * need it.
 */
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"

#include <atomic>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace SocialPlatforms::GameCenter
{
namespace
{
void LogText(const char* text)
{
    Debug::Log(System::String::New(text));
}

// Calls a script's callback as the scripts do: a null one raises.
template <typename Callback, typename Argument>
void Call(Callback* callback, Argument argument)
{
    RaiseIfNull(callback)->Invoke(argument);
}

// The loaders whose answers come straight from the service's thread keep their
// callback atomically: a later request may store one while an answer reads.
template <typename Callback>
void StoreShared(Callback*& field, Callback* callback)
{
    // The release store pairs with the acquire load in LoadShared: a thread that reads the new
    // pointer also sees the callback object as it was when stored.
    std::atomic_ref<Callback*>(field).store(callback, std::memory_order_release);
}

// Gives one snapshot of the field. Callers must test and invoke the returned pointer, not read the
// field again, since another request may replace it in between.
template <typename Callback>
Callback* LoadShared(Callback*& field)
{
    return std::atomic_ref<Callback*>(field).load(std::memory_order_acquire);
}

template <typename T>
System::ArrayOf<T*>* EmptyArray()
{
    return System::ArrayOf<T*>::New(0);
}

// Keeps the array when it has that length already.
void SafeClearArray(System::ArrayOf<SocialUserProfile*>*& array, int32_t size)
{
    // An array of the same length keeps its earlier profiles until SafeSetUser overwrites them one
    // by one, and anyone who was handed that array sees the changes.
    if (array == nullptr || array->get_Length() != size)
        array = System::ArrayOf<SocialUserProfile*>::New(size);
}

// A null array counts as outside for every index. With length 3 the index 2 is inside, while 3 and
// -1 are outside.
bool Outside(System::Array* array, int32_t index)
{
    return array == nullptr || index < 0 || index >= array->get_Length();
}

void SafeSetUser(System::ArrayOf<SocialUserProfile*>* array, GcUserProfileData& data, int32_t index)
{
    if (Outside(array, index))
    {
        LogText("Failed to set user data, index out of range.");
        return;
    }
    (*array)[index] = data.ToUserProfile();
}

// The profile must be there before its image: SafeSetUser has to fill the slot first, because the
// image is set on the profile found in it.
void SafeSetUserImage(System::ArrayOf<SocialUserProfile*>* array, Texture2D* texture, int32_t index)
{
    if (Outside(array, index))
    {
        LogText("Failed to set user image, index out of range.");
        LogText("The user image was dropped.");
        return;
    }
    (*array)[index]->SetImage(texture);
}

// Takes the conversion as a pointer to member, so one loop serves both achievements and scores.
// Null records give an empty array, so a script's callback receives an array even when the service
// sent none.
template <typename Record, typename Result>
System::ArrayOf<Result*>* Convert(System::ArrayOf<Record>* records, Result* (Record::*convert)())
{
    const int32_t count = records != nullptr ? records->get_Length() : 0;
    System::ArrayOf<Result*>* result = System::ArrayOf<Result*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*result)[i] = ((*records)[i].*convert)();
    return result;
}

// Only the exact text "0" stands for no ID. A null ID does not count, so it does not make
// CurrentLocalUser fill the user in again.
bool IsNoID(System::String* id)
{
    return id != nullptr && ToUTF8(id) == "0";
}

// The local user, made when absent.
SocialLocalUser* LocalUser()
{
    if (GameCenterPlatform::m_LocalUser == nullptr)
        GameCenterPlatform::m_LocalUser = New<SocialLocalUser>();
    return GameCenterPlatform::m_LocalUser;
}
// The local user, filled in once the player is signed in.
SocialLocalUser* CurrentLocalUser()
{
    SocialLocalUser* user = LocalUser();
    // The user is filled in only while the ID still reads "0". Once another ID is stored, later
    // calls skip the queries for name, ID, age and image and just return the same object.
    if (GameCenterPlatform::Internal_Authenticated() && IsNoID(user->get_id()))
        GameCenterPlatform::PopulateLocalUser();
    return user;
}
}  // namespace

// Counts from the start of 1970, so 86400 gives midnight of 2 January 1970 and a negative number
// an earlier time. The kind is Unspecified: the result does not say whether it is local time or
// UTC.
System::DateTime DateFromSeconds(int32_t seconds)
{
    System::DateTime epoch{};
    epoch.ctor(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified);
    return epoch.AddSeconds(double(seconds));
}

SocialUserProfile* GcUserProfileData::ToUserProfile()
{
    // Only an isFriend of exactly 1 makes a friend; other nonzero values do not. The state is
    // Offline whatever the record holds.
    return New<SocialUserProfile>(userName, userID, isFriend == 1, SocialUserState::Offline, image);
}

SocialAchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    // Here any nonzero hidden counts as true, unlike the friend flag above.
    return New<SocialAchievementDescription>(identifier, title, image, achievedDescription,
                                             unachievedDescription, hidden != 0, points);
}

SocialAchievement* GcAchievementData::ToAchievement()
{
    return New<SocialAchievement>(identifier, percentCompleted, completed != 0, hidden != 0,
                                  DateFromSeconds(lastReportedDate));
}

SocialScore* GcScoreData::ToScore()
{
    // Both halves go through uint32_t so that neither is sign-extended. High 1 and low -1 give
    // 0x1FFFFFFFF, which is 8589934591; without the cast the low half would widen to all ones and
    // the result would be -1. High -1 and low -2 give -2, so negative scores survive as well.
    const int64_t value = int64_t((uint64_t(uint32_t(valueHigh)) << 32) | uint32_t(valueLow));
    return New<SocialScore>(category, value, playerID, DateFromSeconds(date), formattedValue, rank);
}

// GcLeaderboard

void GcLeaderboard::SetScores(System::ArrayOf<GcScoreData>* scoreDatas)
{
    // This and the three setters after it pass an answer on to the script's board and drop it when
    // the request has none.
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetScores(Convert(scoreDatas, &GcScoreData::ToScore));
}

void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(System::String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(System::String* category, int32_t from, int32_t count,
                                        int32_t playerScope, int32_t timeScope)
{
    // The request passes itself along, so the front end knows which object to give the scores,
    // range and title to.
    InternalCall(GcLeaderboard_Internal_LoadScores)(this, category, from, count, playerScope,
                                                    timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                                 System::ArrayOf<System::String*>* userIDs)
{
    InternalCall(GcLeaderboard_Internal_LoadScoresWithUsers)(this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    return InternalCall(GcLeaderboard_Loading)(this);
}

void GcLeaderboard::Dispose()
{
    InternalCall(GcLeaderboard_Dispose)(this);
}

// Dispose keeps no mark of having run, so a request that was disposed by hand can reach the front
// end's leaderboardDispose again from here.
void GcLeaderboard::Finalize()
{
    FinalizeWith(this, [this] { Dispose(); });
}

// GameCenterPlatform: static state

BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
// Each kind of request has a single callback field. A second request of the same kind replaces the
// callback of the first, and an answer leaves the field set, so a later answer calls the same
// callback again.
BoolCallback* GameCenterPlatform::s_FriendsCallback = nullptr;
DescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
AchievementsCallback* GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
BoolCallback* GameCenterPlatform::s_ProgressCallback = nullptr;
BoolCallback* GameCenterPlatform::s_ScoreCallback = nullptr;
ScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
BoolCallback* GameCenterPlatform::s_LeaderboardCallback = nullptr;
ProfilesCallback* GameCenterPlatform::s_UsersCallback = nullptr;
// This cache and the two profile arrays below are filled piece by piece by the entry points and
// handed to scripts as they are, not as copies.
System::ArrayOf<SocialAchievementDescription*>* GameCenterPlatform::s_AdCache = nullptr;
System::ArrayOf<SocialUserProfile*>* GameCenterPlatform::s_Friends = nullptr;
System::ArrayOf<SocialUserProfile*>* GameCenterPlatform::s_Users = nullptr;
BoolCallback* GameCenterPlatform::s_ResetAchievements = nullptr;
// One object stands for the local user throughout. It is made by the first LocalUser call and then
// updated in place, so a reference a script keeps stays current.
SocialLocalUser* GameCenterPlatform::m_LocalUser = nullptr;
System::Collections::Generic::List<GcLeaderboard*>* GameCenterPlatform::m_GcBoards = nullptr;

// Must run before the first leaderboard request, since LoadScores and GetLoading use m_GcBoards
// without a null test. The empty arrays let a Trigger call that comes before any Clear call
// deliver an empty list.
void GameCenterPlatform::ClassInitializer()
{
    s_AdCache = EmptyArray<SocialAchievementDescription>();
    s_Friends = EmptyArray<SocialUserProfile>();
    s_Users = EmptyArray<SocialUserProfile>();
    m_GcBoards = New<System::Collections::Generic::List<GcLeaderboard*>>();
}

// Tests the flag stored in the local user, not the service itself. CurrentLocalUser may refresh
// that flag first, but only while the user has no ID yet; otherwise the answer is what
// PopulateLocalUser last stored.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (CurrentLocalUser()->get_authenticated())
        return true;
    LogText("Not authenticated. Sign in to the game service first.");
    return false;
}

void GameCenterPlatform::PopulateLocalUser()
{
    // LocalUser is used here and not CurrentLocalUser, which calls this method while the ID is
    // "0": the two would call each other without end, because the ID is only set further down.
    SocialLocalUser* user = LocalUser();
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

// GameCenterPlatform: requests

SocialLocalUser* GameCenterPlatform::get_localUser()
{
    return CurrentLocalUser();
}

// The user argument is ignored, as the answer always updates the shared local user. There is no
// sign-in test because this is the call that signs in.
void GameCenterPlatform::Authenticate(SocialLocalUser*, BoolCallback* callback)
{
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(SocialLocalUser*, BoolCallback* callback)
{
    // The callback is stored before the request goes out, here and in the other requests, so an
    // answer that arrives during the call already finds it.
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    // Without a sign-in the callback runs at once, inside this call, with an empty array. A null
    // callback raises on that path; with a signed-in player it is stored and its answer is
    // silently dropped.
    if (!VerifyAuthentication())
    {
        Call(callback, EmptyArray<SocialAchievementDescription>());
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, EmptyArray<SocialAchievement>());
        return;
    }
    // Stored atomically because AchievementCallbackWrapper may read the field on the service's
    // thread. The same holds for the score loader below, while the other callback fields are
    // plain.
    StoreShared(s_AchievementLoaderCallback, callback);
    Internal_LoadAchievements();
}

void GameCenterPlatform::LoadScores(System::String* category, ScoresCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, EmptyArray<SocialScore>());
        return;
    }
    StoreShared(s_ScoreLoaderCallback, callback);
    Internal_LoadScores(category);
}

void GameCenterPlatform::LoadUsers(System::ArrayOf<System::String*>* userIDs,
                                   ProfilesCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, EmptyArray<SocialUserProfile>());
        return;
    }
    // The answer comes in steps: ClearUsers sets the length, SetUser and SetUserImage fill the
    // slots, and TriggerUsersCallbackWrapper calls this callback with the array.
    s_UsersCallback = callback;
    Internal_LoadUsers(userIDs);
}

void GameCenterPlatform::ReportProgress(System::String* id, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, false);
        return;
    }
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, false);
        return;
    }
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadScores(SocialLeaderboard* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        Call(callback, false);
        return;
    }
    s_LeaderboardCallback = callback;
    // The board is checked after the sign-in test, so a null board goes unnoticed while nobody is
    // signed in: the callback just gets false. With a player signed in it raises, and the new
    // callback is already stored by then.
    RaiseIfNull(board);
    GcLeaderboard* request = New<GcLeaderboard>(board);
    // The request is kept in the list so that GetLoading can find it again by its board.
    m_GcBoards->Add(request);
    System::ArrayOf<System::String*>* filter = board->GetUserFilter();
    // A filter with at least one ID selects the load by users, which takes the time scope but
    // neither the range nor the user scope. With two IDs in the filter a range of 1 to 10
    // therefore has no effect; an empty or null filter brings the range back into use.
    if (filter != nullptr && filter->get_Length() > 0)
        request->Internal_LoadScoresWithUsers(board->get_id(), board->get_timeScope(), filter);
    else
        request->Internal_LoadScores(board->get_id(), board->get_range().from,
                                     board->get_range().count, board->get_userScope(),
                                     board->get_timeScope());
}

bool GameCenterPlatform::GetLoading(SocialLeaderboard* board)
{
    // A poll without a sign-in answers false and also logs the message of VerifyAuthentication
    // each time.
    if (!VerifyAuthentication())
        return false;
    for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
    {
        // The first request made for this board decides the answer. A board that was never asked
        // for is reported as not loading.
        GcLeaderboard* request = m_GcBoards->get_Item(i);
        if (request->Contains(board))
            return request->Loading();
    }
    return false;
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // There is no sign-in test here, so the callback runs only when the front end answers through
    // TriggerResetAchievementCallback.
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::ShowLeaderboardUI(System::String* leaderboardID, int32_t timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

SocialLeaderboard* GameCenterPlatform::CreateLeaderboard()
{
    return New<SocialLeaderboard>();
}

SocialAchievement* GameCenterPlatform::CreateAchievement()
{
    return New<SocialAchievement>();
}

// GameCenterPlatform: entry points

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Without a callback nothing happens here, not even the refresh of the local user.
    // CurrentLocalUser then makes up for it at the next request that needs the user.
    if (s_AuthenticateCallback == nullptr)
        return;
    // The user is refreshed before the callback runs, so a script that reads the local user inside
    // it finds the new name and ID. A result other than 1 is reported as a failure.
    PopulateLocalUser();
    s_AuthenticateCallback->Invoke(result == 1);
}

// Comes first in a friends answer: size 3 makes the indices 0 to 2 valid for SetFriends and
// SetFriendImage, and anything beyond them is logged and dropped.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    SafeClearArray(s_Friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    SafeSetUser(s_Friends, data, number);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(s_Friends, texture, number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    // The friends go to the local user before the callback runs, so the callback can read them
    // there. This happens for any result, and it reads m_LocalUser directly so that no user is
    // made just for the list.
    if (s_Friends != nullptr && m_LocalUser != nullptr)
        m_LocalUser->SetFriends(s_Friends);
    if (s_FriendsCallback != nullptr)
        s_FriendsCallback->Invoke(result == 1);
}

// Reports a result only; the friends stored in the local user stay as they are.
void GameCenterPlatform::FriendsCallbackWrapper(int32_t result)
{
    if (s_FriendsCallback != nullptr)
        s_FriendsCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    SafeClearArray(s_Users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    SafeSetUser(s_Users, data, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    SafeSetUserImage(s_Users, texture, number);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    // The script receives s_Users itself. A later answer of the same length writes into that
    // array, so a script that wants to keep the list has to copy it.
    if (s_UsersCallback != nullptr)
        s_UsersCallback->Invoke(s_Users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    // The same rule as SafeClearArray, which only takes arrays of user profiles.
    if (s_AdCache == nullptr || s_AdCache->get_Length() != size)
        s_AdCache = System::ArrayOf<SocialAchievementDescription*>::New(size);
}

// Nothing is logged here as it is for users: a null cache raises, and number must lie within the
// size last given to ClearAchievementDescriptions.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data,
                                                   int32_t number)
{
    (*RaiseIfNull(s_AdCache))[number] = data.ToAchievementDescription();
}

// Has to follow SetAchievementDescription for the same number, since the image is set on the
// description in that slot.
void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    if (Outside(s_AdCache, number))
    {
        LogText("Achievement description out of range, its image was dropped.");
        return;
    }
    (*s_AdCache)[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_AdCache == nullptr)
        return;
    // An empty list is logged but still delivered, so the script learns that the load has ended.
    if (s_AdCache->get_Length() == 0)
        LogText("No achievement descriptions returned");
    s_AchievementDescriptionLoaderCallback->Invoke(s_AdCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(System::ArrayOf<GcAchievementData>* result)
{
    // The field is read once, so the pointer tested for null is the one invoked even if
    // LoadAchievements stores another meanwhile.
    AchievementsCallback* callback = LoadShared(s_AchievementLoaderCallback);
    if (callback == nullptr)
        return;
    if (result == nullptr || result->get_Length() == 0)
        LogText("No achievements returned");
    callback->Invoke(Convert(result, &GcAchievementData::ToAchievement));
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (s_ProgressCallback != nullptr)
        s_ProgressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (s_ScoreCallback != nullptr)
        s_ScoreCallback->Invoke(success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(System::ArrayOf<GcScoreData>* result)
{
    // Works like the achievements answer, but an empty result is not logged. Null records still
    // reach the script as an empty array.
    if (ScoresCallback* callback = LoadShared(s_ScoreLoaderCallback))
        callback->Invoke(Convert(result, &GcScoreData::ToScore));
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (s_LeaderboardCallback != nullptr)
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result);
}

// GameCenterPlatform: internal calls

void GameCenterPlatform::Internal_Authenticate()
{
    // This and the Internal_ methods after it add no logic; defaults and text conversion are found
    // in the functions of GameCenterInternalCalls.
    InternalCall(GameCenterPlatform_Internal_Authenticate)();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    return InternalCall(GameCenterPlatform_Internal_Authenticated)();
}

System::String* GameCenterPlatform::Internal_UserName()
{
    return InternalCall(GameCenterPlatform_Internal_UserName)();
}

System::String* GameCenterPlatform::Internal_UserID()
{
    return InternalCall(GameCenterPlatform_Internal_UserID)();
}

bool GameCenterPlatform::Internal_Underage()
{
    return InternalCall(GameCenterPlatform_Internal_Underage)();
}

Texture2D* GameCenterPlatform::Internal_UserImage()
{
    return InternalCall(GameCenterPlatform_Internal_UserImage)();
}

void GameCenterPlatform::Internal_LoadFriends()
{
    InternalCall(GameCenterPlatform_Internal_LoadFriends)();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    InternalCall(GameCenterPlatform_Internal_LoadAchievementDescriptions)();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    InternalCall(GameCenterPlatform_Internal_LoadAchievements)();
}

void GameCenterPlatform::Internal_ReportProgress(System::String* id, double progress)
{
    InternalCall(GameCenterPlatform_Internal_ReportProgress)(id, progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, System::String* category)
{
    InternalCall(GameCenterPlatform_Internal_ReportScore)(score, category);
}

void GameCenterPlatform::Internal_LoadScores(System::String* category)
{
    InternalCall(GameCenterPlatform_Internal_LoadScores)(category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    InternalCall(GameCenterPlatform_Internal_ShowAchievementsUI)();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    InternalCall(GameCenterPlatform_Internal_ShowLeaderboardUI)();
}

void GameCenterPlatform::Internal_LoadUsers(System::ArrayOf<System::String*>* userIDs)
{
    InternalCall(GameCenterPlatform_Internal_LoadUsers)(userIDs);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    InternalCall(GameCenterPlatform_Internal_ResetAllAchievements)();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    InternalCall(GameCenterPlatform_Internal_ShowDefaultAchievementBanner)(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID,
                                                            int32_t timeScope)
{
    InternalCall(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI)(leaderboardID, timeScope);
}
}  // namespace SocialPlatforms::GameCenter

// With constinit the table is initialized before any constructor of a static object runs, so its
// entries can be set during static initialization whatever the order of the source files.
constinit CallTable<GameCenterFrontEndCalls> g_GameCenterFrontEndCalls{"GameCenterFrontEndCalls"};

namespace GameCenterInternalCalls
{
namespace
{
// Turns script strings into UTF-8 copies, so the front end holds no references to managed strings.
// A null array gives an empty list.
std::vector<std::string> Texts(System::ArrayOf<System::String*>* array)
{
    std::vector<std::string> texts;
    if (array != nullptr)
        for (System::String* text : *array)
            texts.push_back(ToUTF8(text));
    return texts;
}

// Calls the front end's call when it is set, else answers the default.
template <auto Member, typename Result = void, typename... Arguments>
Result Forward(Result fallback, Arguments&&... arguments)
{
    // The entry is read anew at each call, so one that is set later takes effect at the next call.
    // Member is fixed at compile time, while Result follows from the type of the fallback, which
    // therefore has to match what the entry returns.
    auto call = g_GameCenterFrontEndCalls.Get().*Member;
    if (call == nullptr)
        return fallback;
    return call(std::forward<Arguments>(arguments)...);
}

template <auto Member, typename... Arguments>
void Run(Arguments&&... arguments)
{
    // With no entry set the request simply ends here. Nobody answers it, so the callback stored by
    // the request method is not called.
    if (auto call = g_GameCenterFrontEndCalls.Get().*Member)
        call(std::forward<Arguments>(arguments)...);
}

using Calls = GameCenterFrontEndCalls;
}  // namespace

bool GameCenterPlatform_Internal_Authenticated()
{
    return Forward<&Calls::authenticated>(false);
}

bool GameCenterPlatform_Internal_Underage()
{
    return Forward<&Calls::underage>(false);
}

System::String* GameCenterPlatform_Internal_UserID()
{
    // The fallback is a std::string because the front end deals in UTF-8; the conversion to a
    // managed string happens after the call.
    return FromUTF8(Forward<&Calls::userID>(std::string()));
}

System::String* GameCenterPlatform_Internal_UserName()
{
    return FromUTF8(Forward<&Calls::userName>(std::string()));
}

void GameCenterPlatform_Internal_Authenticate()
{
    Run<&Calls::authenticate>();
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    Run<&Calls::loadAchievementDescriptions>();
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    Run<&Calls::loadAchievements>();
}

void GameCenterPlatform_Internal_LoadFriends()
{
    Run<&Calls::loadFriends>();
}

void GameCenterPlatform_Internal_LoadScores(System::String* category)
{
    Run<&Calls::loadScores>(ToUTF8(category));
}

void GameCenterPlatform_Internal_LoadUsers(System::ArrayOf<System::String*>* userIDs)
{
    Run<&Calls::loadUsers>(Texts(userIDs));
}

void GameCenterPlatform_Internal_ReportProgress(System::String* id, double progress)
{
    Run<&Calls::reportProgress>(ToUTF8(id), progress);
}

void GameCenterPlatform_Internal_ReportScore(int64_t score, System::String* category)
{
    Run<&Calls::reportScore>(score, ToUTF8(category));
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    Run<&Calls::resetAllAchievements>();
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    Run<&Calls::showAchievementsUI>();
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    Run<&Calls::showDefaultAchievementBanner>(value);
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    // Shares one front-end entry with the specific leaderboard below: no leaderboard is named, and
    // 2 is passed in the place of the time scope.
    Run<&Calls::showLeaderboardUI>(std::string(), 2);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID,
                                                           int32_t timeScope)
{
    Run<&Calls::showLeaderboardUI>(ToUTF8(leaderboardID), timeScope);
}

Texture2D* GameCenterPlatform_Internal_UserImage()
{
    // The cast gives Result its type. A plain nullptr would make it std::nullptr_t, and the
    // entry's Texture2D* could not be returned as that.
    return Forward<&Calls::userImage>(static_cast<Texture2D*>(nullptr));
}

bool GcLeaderboard_Loading(GcLeaderboard* self)
{
    // Checked before the table is read, so a null request raises even when no front end is set.
    RaiseIfNull(self);
    return Forward<&Calls::leaderboardLoading>(false, self);
}

void GcLeaderboard_Dispose(GcLeaderboard* self)
{
    // RaiseIfNull is evaluated as an argument, before Run looks at the table, so null raises here
    // too with or without a front end.
    Run<&Calls::leaderboardDispose>(RaiseIfNull(self));
}

void GcLeaderboard_Internal_LoadScores(GcLeaderboard* self, System::String* category, int32_t from,
                                       int32_t count, int32_t playerScope, int32_t timeScope)
{
    Run<&Calls::leaderboardLoadScores>(RaiseIfNull(self), ToUTF8(category), from, count,
                                       playerScope, timeScope);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(GcLeaderboard* self, System::String* category,
                                                int32_t timeScope,
                                                System::ArrayOf<System::String*>* userIDs)
{
    // The IDs are copied into a vector before the call, so changes the script makes to its filter
    // afterwards do not touch this request.
    Run<&Calls::leaderboardLoadScoresWithUsers>(RaiseIfNull(self), ToUTF8(category), timeScope,
                                                Texts(userIDs));
}
}  // namespace GameCenterInternalCalls
}  // namespace TavixEngine

using namespace TavixEngine::SocialPlatforms::GameCenter;

// The using directive above lets the registrations name the C++ types without their namespace; the
// strings carry the dotted namespace and class name that scripts use.
TAVIX_MANAGED_CLASS_REGISTRATION(GcUserProfileData, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter", "GcUserProfileData",
                                 GC_USER_PROFILE_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GcAchievementDescriptionData, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter",
                                 "GcAchievementDescriptionData",
                                 GC_ACHIEVEMENT_DESCRIPTION_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GcAchievementData, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter", "GcAchievementData",
                                 GC_ACHIEVEMENT_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GcScoreData, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter", "GcScoreData",
                                 GC_SCORE_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GcLeaderboard, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter", "GcLeaderboard",
                                 GC_LEADERBOARD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GameCenterPlatform, "TavixEngine",
                                 "TavixEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
                                 GAME_CENTER_PLATFORM_MEMBERS);
