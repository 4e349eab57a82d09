/*
 * Builds the objects scripts use for users, achievements, scores and leaderboards, gives them
 * placeholder values and text forms, and passes requests on to one active platform. That platform
 * is made on first use and kept in a static field. SocialApi forwards to it, while a local user or
 * a leaderboard hands itself over together with the callback. The objects hold data only and leave
 * the work to the platform. The second half registers fields and methods by name, so a member
 * added above is visible to scripts only once it is listed there too.
 */
#include "Runtime/ScriptingAPI/SocialPlatforms.h"

#include <charconv>
#include <string>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/GameCenterPlatform.h"
#include "Runtime/ScriptingAPI/Texture.h"
#include "Runtime/ScriptingAPI/ValueText.h"

namespace TavixEngine::SocialPlatforms
{
namespace
{
// Capitalised as a managed Boolean prints itself, where C++ streams would give "true" or 1.
const char* Flag(bool value)
{
    return value ? "True" : "False";
}

// Without a precision argument to_chars writes the shortest text that reads back as the same
// double, whatever the locale: 50.0 gives "50" and 0.1 gives "0.1". Such text needs at most 24
// characters, so the buffer of 32 is large enough and the error code is not looked at.
std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    // to_chars writes no terminating zero, so the end pointer it returns has to bound the string.
    return std::string(text, result.ptr);
}

std::string DateText(const System::DateTime& date)
{
    return ToUTF8(date.ToString());
}
}  // namespace

// The id for a user who is not known yet, shared by the default profile and by a score made from
// just a board and a value. It is the text "0", not a number, since ids are strings throughout.
System::String* NoIDText()
{
    return System::String::New("0");
}

// Stands in for names, ids and titles until real ones are set, so a default object prints readable
// text instead of holding null.
System::String* PlaceholderText()
{
    return System::String::New("Uninitialized");
}

// The default profile is complete without a platform: no field is left null. It makes a new 32 by
// 32 texture each time, and SocialLocalUser pays for one as well because its constructor runs this
// one.
void SocialUserProfile::ctor()
{
    m_UserName = PlaceholderText();
    m_ID = NoIDText();
    m_IsFriend = false;
    m_State = SocialUserState::Offline;
    m_Image = New<Texture2D>(32, 32);
}

// Takes the values as they come, without checks or placeholders. A null name, id or image passed
// in stays null, unlike in the default constructor.
void SocialUserProfile::ctor(System::String* name, System::String* id, bool friend_,
                             SocialUserState state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friend_;
    m_State = state;
    m_Image = image;
}

System::String* SocialUserProfile::ToString()
{
    // The state is printed as its number, not its name, so reordering the enum's values would
    // change this text. The image is left out.
    const std::string text = "ID: " + ToUTF8(m_ID) + " Name: " + ToUTF8(m_UserName) +
                             " Friend: " + Flag(m_IsFriend) +
                             " State: " + std::to_string(int32_t(m_State));
    return FromUTF8(text);
}

void SocialLocalUser::ctor()
{
    // ctor is an ordinary method here, so C++ does not chain to the base by itself. Without this
    // call the name, id, state and image would not get their defaults.
    SocialUserProfile::ctor();
    // An empty array rather than null, so a caller can read its length before friends have been
    // loaded.
    m_Friends = System::ArrayOf<SocialUserProfile*>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

// Passes this object to the platform along with the callback. m_Authenticated is not touched here,
// so returning from this method says nothing about success.
void SocialLocalUser::Authenticate(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->Authenticate(this, callback);
}

// The constructor the two shorter ones end in. Percentage and completed flag are stored
// independently: 100.0 together with false stays an achievement that is not completed, since
// neither is derived from the other.
void SocialAchievement::ctor(System::String* id, double percentCompleted, bool completed,
                             bool hidden, System::DateTime lastReportedDate)
{
    m_ID = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

// For a progress value alone. Completed and hidden are false whatever the percentage, and the date
// is the default DateTime rather than the current time. With id "a" and 50.0 the text form starts
// "ID: a Percent: 50 Completed: False".
void SocialAchievement::ctor(System::String* id, double percent)
{
    ctor(id, percent, false, false, System::DateTime{});
}

// Chains through the two-argument form, so a default achievement has the placeholder id, no
// progress and the default date.
void SocialAchievement::ctor()
{
    ctor(PlaceholderText(), 0.0);
}

System::String* SocialAchievement::ToString()
{
    const std::string text = "ID: " + ToUTF8(m_ID) + " Percent: " + Number(m_PercentCompleted) +
                             " Completed: " + Flag(m_Completed) + " Hidden: " + Flag(m_Hidden) +
                             " Last reported: " + DateText(m_LastReportedDate);
    return FromUTF8(text);
}

// Both descriptions are kept side by side. Nothing here chooses between them by whether the
// achievement was reached.
void SocialAchievementDescription::ctor(System::String* id, System::String* title, Texture2D* image,
                                        System::String* achievedDescription,
                                        System::String* unachievedDescription, bool hidden,
                                        int32_t points)
{
    m_ID = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

System::String* SocialAchievementDescription::ToString()
{
    // A texture has no useful text, so only its presence is printed: "Image: True" when there is
    // one, "Image: False" for null.
    const std::string text = "ID: " + ToUTF8(m_ID) + " Title: " + ToUTF8(m_Title) +
                             " Image: " + Flag(m_Image != nullptr) +
                             " Achieved: " + ToUTF8(m_AchievedDescription) +
                             " Unachieved: " + ToUTF8(m_UnachievedDescription) +
                             " Hidden: " + Flag(m_Hidden) + " Points: " + std::to_string(m_Points);
    return FromUTF8(text);
}

// The raw value and its formatted text are separate arguments, and nothing here makes them agree;
// a caller that passes both is responsible for matching them.
void SocialScore::ctor(System::String* leaderboardID, int64_t value, System::String* userID,
                       System::DateTime date, System::String* formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

// For a score of which only board and value are known. The user id is "0", the date is the moment
// of construction, and rank -1 means that no rank has been given.
void SocialScore::ctor(System::String* leaderboardID, int64_t value)
{
    ctor(leaderboardID, value, NoIDText(), System::DateTime::get_Now(), System::String::New(""),
         -1);
}

System::String* SocialScore::ToString()
{
    // The formatted value is not part of the text; the raw 64-bit value is printed instead.
    const std::string text = "Rank: " + std::to_string(m_Rank) +
                             " Value: " + std::to_string(m_Value) +
                             " Leaderboard: " + ToUTF8(m_LeaderboardID) +
                             " User: " + ToUTF8(m_UserID) + " Date: " + DateText(m_Date);
    return FromUTF8(text);
}

// Sets every field to a usable default, so ToString works on a board that has not been loaded. The
// arrays are empty rather than null and the title is the placeholder.
void SocialLeaderboard::ctor()
{
    m_ID = PlaceholderText();
    m_Range.ctor(1, 10);
    m_UserScope = 0;
    m_TimeScope = 2;
    m_Loading = false;
    // Goes through the two-argument score constructor, so the local user's score starts with value
    // 0, user id "0" and rank -1. The cast gives the zero the 64-bit type that constructor takes.
    m_LocalUserScore = New<SocialScore>(PlaceholderText(), int64_t(0));
    m_MaxRange = 0;
    m_Scores = System::ArrayOf<SocialScore*>::New(0);
    m_Title = PlaceholderText();
    m_UserIDs = System::ArrayOf<System::String*>::New(0);
}

// The board itself is the request: the platform receives this object and can read its id, scopes
// and range from it. Set those before calling. m_Loading is not changed here.
void SocialLeaderboard::LoadScores(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->LoadScores(this, callback);
}

System::String* SocialLeaderboard::ToString()
{
    // Arrays are printed by length only, and a null array counts as 0. The null test on the score
    // avoids calling ToString through a null pointer. The range appears as its two numbers with a
    // comma between them, first from, then count.
    const std::string text =
        "ID: " + ToUTF8(m_ID) + " Title: " + ToUTF8(m_Title) + " Loading: " + Flag(m_Loading) +
        " Local user score: " + ToUTF8(m_LocalUserScore ? m_LocalUserScore->ToString() : nullptr) +
        " Max range: " + std::to_string(m_MaxRange) +
        " Scores: " + std::to_string(m_Scores ? m_Scores->get_Length() : 0) +
        " User filter: " + std::to_string(m_UserIDs ? m_UserIDs->get_Length() : 0) +
        " User scope: " + std::to_string(m_UserScope) + " Range: " + std::to_string(m_Range.from) +
        "," + std::to_string(m_Range.count) + " Time scope: " + std::to_string(m_TimeScope);
    return FromUTF8(text);
}

// The one platform shared by the whole social API, null until get_Instance first needs it.
SocialPlatform* ActiveSocialPlatform::s_Active = nullptr;

SocialPlatform* ActiveSocialPlatform::get_Instance()
{
    // Created on demand, so a game that never uses the social API makes no platform. Later calls
    // return the same object, which keeps whatever state the platform holds between calls.
    if (s_Active == nullptr)
        s_Active = New<GameCenter::GameCenterPlatform>();
    return s_Active;
}

// Like the other SocialApi calls, asks for the active platform anew and keeps no pointer to it, so
// a platform put in its place is used from the next call on.
SocialLocalUser* SocialApi::get_localUser()
{
    return get_Active()->get_localUser();
}

// The progress goes to the platform as given, neither scaled nor clamped; any range it has to keep
// is up to the platform and the caller.
void SocialApi::ReportProgress(System::String* achievementID, double progress,
                               BoolCallback* callback)
{
    get_Active()->ReportProgress(achievementID, progress, callback);
}

void SocialApi::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    get_Active()->LoadAchievementDescriptions(callback);
}

void SocialApi::LoadAchievements(AchievementsCallback* callback)
{
    get_Active()->LoadAchievements(callback);
}

// The value comes first and the board second, the reverse of the SocialScore constructors.
void SocialApi::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    get_Active()->ReportScore(score, board, callback);
}

// The platform makes the object, so it decides what a new leaderboard starts with.
SocialLeaderboard* SocialApi::CreateLeaderboard()
{
    return get_Active()->CreateLeaderboard();
}

void SocialApi::ShowAchievementsUI()
{
    get_Active()->ShowAchievementsUI();
}

void SocialApi::ShowLeaderboardUI()
{
    get_Active()->ShowLeaderboardUI();
}

// Registered inside the namespace; the classes below are registered at file scope, where the using
// directive lets them go by their short names.
TAVIX_MANAGED_ENUM_METADATA(SocialUserState, "TavixEngine", "TavixEngine.SocialPlatforms",
                            "SocialUserState");
}  // namespace TavixEngine::SocialPlatforms

using namespace TavixEngine::SocialPlatforms;

TAVIX_MANAGED_CLASS_METADATA(SocialUserProfile, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialUserProfile")
{
    using C = SocialUserProfile;
    b.Field("m_UserName", &C::m_UserName, kScriptingFieldPrivate);
    b.Field("m_ID", &C::m_ID, kScriptingFieldPrivate);
    b.Field("m_IsFriend", &C::m_IsFriend, kScriptingFieldPrivate);
    b.Field("m_State", &C::m_State, kScriptingFieldPrivate);
    b.Field("m_Image", &C::m_Image, kScriptingFieldPrivate);
    // ctor is overloaded, so its address alone is ambiguous. The cast picks one overload, and each
    // is registered under the same managed name ".ctor", told apart by its parameters.
    b.Method(".ctor", static_cast<void (C::*)()>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)(System::String*, System::String*, bool,
                                              SocialUserState, TavixEngine::Texture2D*)>(&C::ctor));
    b.Method("get_userName", &C::get_userName);
    b.Method("get_id", &C::get_id);
    b.Method("get_isFriend", &C::get_isFriend);
    b.Method("get_state", &C::get_state);
    b.Method("get_image", &C::get_image);
    b.Method("SetUserName", &C::SetUserName);
    b.Method("SetUserID", &C::SetUserID);
    b.Method("SetImage", &C::SetImage);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(SocialLocalUser, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialLocalUser")
{
    using C = SocialLocalUser;
    // Lists only what this class adds; name, id, state and image are registered with
    // SocialUserProfile.
    b.Field("m_Friends", &C::m_Friends, kScriptingFieldPrivate);
    b.Field("m_Authenticated", &C::m_Authenticated, kScriptingFieldPrivate);
    b.Field("m_Underage", &C::m_Underage, kScriptingFieldPrivate);
    b.Method(".ctor", static_cast<void (C::*)()>(&C::ctor));
    b.Method("Authenticate", &C::Authenticate);
    b.Method("get_friends", &C::get_friends);
    b.Method("get_authenticated", &C::get_authenticated);
    b.Method("get_underage", &C::get_underage);
    b.Method("SetFriends", &C::SetFriends);
    b.Method("SetAuthenticated", &C::SetAuthenticated);
    b.Method("SetUnderage", &C::SetUnderage);
}

TAVIX_MANAGED_CLASS_METADATA(SocialAchievement, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialAchievement")
{
    using C = SocialAchievement;
    b.Field("m_Completed", &C::m_Completed, kScriptingFieldPrivate);
    b.Field("m_Hidden", &C::m_Hidden, kScriptingFieldPrivate);
    b.Field("m_LastReportedDate", &C::m_LastReportedDate, kScriptingFieldPrivate);
    b.Field("m_ID", &C::m_ID, kScriptingFieldPrivate);
    b.Field("m_PercentCompleted", &C::m_PercentCompleted, kScriptingFieldPrivate);
    b.Method(
        ".ctor",
        static_cast<void (C::*)(System::String*, double, bool, bool, System::DateTime)>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)(System::String*, double)>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)()>(&C::ctor));
    b.Method("get_id", &C::get_id);
    b.Method("set_id", &C::set_id);
    // Id and percentage have setters for scripts. Completed, hidden and the last reported date are
    // registered with getters only.
    b.Method("get_percentCompleted", &C::get_percentCompleted);
    b.Method("set_percentCompleted", &C::set_percentCompleted);
    b.Method("get_completed", &C::get_completed);
    b.Method("get_hidden", &C::get_hidden);
    b.Method("get_lastReportedDate", &C::get_lastReportedDate);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(SocialAchievementDescription, "TavixEngine",
                             "TavixEngine.SocialPlatforms", "SocialAchievementDescription")
{
    using C = SocialAchievementDescription;
    b.Field("m_Title", &C::m_Title, kScriptingFieldPrivate);
    b.Field("m_Image", &C::m_Image, kScriptingFieldPrivate);
    b.Field("m_AchievedDescription", &C::m_AchievedDescription, kScriptingFieldPrivate);
    b.Field("m_UnachievedDescription", &C::m_UnachievedDescription, kScriptingFieldPrivate);
    b.Field("m_Hidden", &C::m_Hidden, kScriptingFieldPrivate);
    b.Field("m_Points", &C::m_Points, kScriptingFieldPrivate);
    b.Field("m_ID", &C::m_ID, kScriptingFieldPrivate);
    // No cast is needed, because this class has a single constructor.
    b.Method(".ctor", &C::ctor);
    b.Method("get_id", &C::get_id);
    b.Method("set_id", &C::set_id);
    b.Method("get_title", &C::get_title);
    b.Method("get_image", &C::get_image);
    b.Method("get_achievedDescription", &C::get_achievedDescription);
    b.Method("get_unachievedDescription", &C::get_unachievedDescription);
    b.Method("get_hidden", &C::get_hidden);
    b.Method("get_points", &C::get_points);
    b.Method("SetImage", &C::SetImage);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(SocialScore, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialScore")
{
    using C = SocialScore;
    b.Field("m_Date", &C::m_Date, kScriptingFieldPrivate);
    b.Field("m_FormattedValue", &C::m_FormattedValue, kScriptingFieldPrivate);
    b.Field("m_UserID", &C::m_UserID, kScriptingFieldPrivate);
    b.Field("m_Rank", &C::m_Rank, kScriptingFieldPrivate);
    b.Field("m_LeaderboardID", &C::m_LeaderboardID, kScriptingFieldPrivate);
    b.Field("m_Value", &C::m_Value, kScriptingFieldPrivate);
    b.Method(".ctor",
             static_cast<void (C::*)(System::String*, int64_t, System::String*, System::DateTime,
                                     System::String*, int32_t)>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)(System::String*, int64_t)>(&C::ctor));
    b.Method("get_leaderboardID", &C::get_leaderboardID);
    b.Method("set_leaderboardID", &C::set_leaderboardID);
    // Board and value are the two properties scripts can set; date, formatted value, user id and
    // rank are registered as read only.
    b.Method("get_value", &C::get_value);
    b.Method("set_value", &C::set_value);
    b.Method("get_date", &C::get_date);
    b.Method("get_formattedValue", &C::get_formattedValue);
    b.Method("get_userID", &C::get_userID);
    b.Method("get_rank", &C::get_rank);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(RankRange, "TavixEngine", "TavixEngine.SocialPlatforms", "RankRange")
{
    // Registered without the private flag, unlike the fields of the classes around it, so scripts
    // read and write both numbers directly.
    b.Field("from", &RankRange::from);
    b.Field("count", &RankRange::count);
    b.Method(".ctor", &RankRange::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(SocialLeaderboard, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialLeaderboard")
{
    using C = SocialLeaderboard;
    b.Field("m_Loading", &C::m_Loading, kScriptingFieldPrivate);
    b.Field("m_LocalUserScore", &C::m_LocalUserScore, kScriptingFieldPrivate);
    b.Field("m_MaxRange", &C::m_MaxRange, kScriptingFieldPrivate);
    b.Field("m_Scores", &C::m_Scores, kScriptingFieldPrivate);
    b.Field("m_Title", &C::m_Title, kScriptingFieldPrivate);
    b.Field("m_UserIDs", &C::m_UserIDs, kScriptingFieldPrivate);
    b.Field("m_ID", &C::m_ID, kScriptingFieldPrivate);
    b.Field("m_UserScope", &C::m_UserScope, kScriptingFieldPrivate);
    b.Field("m_Range", &C::m_Range, kScriptingFieldPrivate);
    b.Field("m_TimeScope", &C::m_TimeScope, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("LoadScores", &C::LoadScores);
    b.Method("get_id", &C::get_id);
    // The set_ methods are property setters for what a script asks for: id, scopes and range.
    b.Method("set_id", &C::set_id);
    b.Method("get_userScope", &C::get_userScope);
    b.Method("set_userScope", &C::set_userScope);
    b.Method("get_range", &C::get_range);
    b.Method("set_range", &C::set_range);
    b.Method("get_timeScope", &C::get_timeScope);
    b.Method("set_timeScope", &C::set_timeScope);
    b.Method("get_scores", &C::get_scores);
    b.Method("get_localUserScore", &C::get_localUserScore);
    b.Method("get_maxRange", &C::get_maxRange);
    b.Method("get_title", &C::get_title);
    // The capitalised Set methods fill in results, such as scores and title. They are plain
    // methods, so the matching properties look read only to a script.
    b.Method("SetLocalUserScore", &C::SetLocalUserScore);
    b.Method("SetMaxRange", &C::SetMaxRange);
    b.Method("SetScores", &C::SetScores);
    b.Method("SetTitle", &C::SetTitle);
    b.Method("GetUserFilter", &C::GetUserFilter);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(SocialPlatform, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "SocialPlatform")
{
    using C = SocialPlatform;
    b.Method("get_localUser", &C::get_localUser);
    b.Method("ReportProgress", &C::ReportProgress);
    b.Method("LoadAchievementDescriptions", &C::LoadAchievementDescriptions);
    b.Method("LoadAchievements", &C::LoadAchievements);
    b.Method("ReportScore", &C::ReportScore);
    b.Method("CreateLeaderboard", &C::CreateLeaderboard);
    b.Method("ShowAchievementsUI", &C::ShowAchievementsUI);
    b.Method("ShowLeaderboardUI", &C::ShowLeaderboardUI);
    // Authenticate and LoadScores have no counterpart in SocialApi; scripts reach them through
    // SocialLocalUser::Authenticate and SocialLeaderboard::LoadScores.
    b.Method("Authenticate", &C::Authenticate);
    b.Method("LoadScores", &C::LoadScores);
}

TAVIX_MANAGED_CLASS_METADATA(ActiveSocialPlatform, "TavixEngine", "TavixEngine.SocialPlatforms",
                             "ActiveSocialPlatform")
{
    // The managed name is "_active", not the C++ name, so a lookup by name has to use that
    // spelling.
    b.StaticField("_active", &ActiveSocialPlatform::s_Active, kScriptingFieldPrivate);
    b.Method("get_Instance", &ActiveSocialPlatform::get_Instance);
}

TAVIX_MANAGED_CLASS_METADATA(SocialApi, "TavixEngine", "TavixEngine.SocialPlatforms", "SocialApi")
{
    using C = SocialApi;
    b.Method("get_Active", &C::get_Active);
    b.Method("get_localUser", &C::get_localUser);
    b.Method("ReportProgress", &C::ReportProgress);
    b.Method("LoadAchievementDescriptions", &C::LoadAchievementDescriptions);
    b.Method("LoadAchievements", &C::LoadAchievements);
    b.Method("ReportScore", &C::ReportScore);
    b.Method("CreateLeaderboard", &C::CreateLeaderboard);
    b.Method("ShowAchievementsUI", &C::ShowAchievementsUI);
    b.Method("ShowLeaderboardUI", &C::ShowLeaderboardUI);
}
