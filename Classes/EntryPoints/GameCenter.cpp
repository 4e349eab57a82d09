/*
 * Connects the scripts' social platform to the host's game-center service. Script calls come in
 * through the table filled by InstallGameCenterCalls and start requests whose completions run on
 * the service's worker thread. A completion attaches its thread to hand records to the scripts
 * directly, while images and queued callbacks wait for DeliverOneGameCenterCallback on the main
 * thread. The achievement cache, the counters and both queues are shared between the threads and
 * guarded by locks. ShutdownGameCenter must wait for the service before it empties the queues and
 * frees the user image.
 */
#include "Classes/EntryPoints/GameCenter.h"

#include <cinttypes>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/GameCenterService/HostGameCenter.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

using TavixEngine::SocialPlatforms::GameCenter::GcAchievementData;
using TavixEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using TavixEngine::SocialPlatforms::GameCenter::GcLeaderboard;
using TavixEngine::SocialPlatforms::GameCenter::GcScoreData;
using TavixEngine::SocialPlatforms::GameCenter::GcUserProfileData;

namespace
{
// Indexed by GameKitClass, so the order must follow that enum. Presence does not depend on these
// texts; they are only handed out by GameKitClassName.
const char* const kGameKitClassNames[kGameKitClassCount] = {
    "GKLeaderboardViewController", "GKScore",       "GKAchievement",
    "GKAchievementDescription",    "GKLeaderboard", "GKPlayer",
    "GKAchievementViewController", "GKLocalPlayer"};

// One presence flag per class, all set together by LoadGameKitClasses. Before that they are false,
// so a false flag means "absent" only once loaded is true.
struct ClassTable
{
    bool loaded = false;
    bool present[kGameKitClassCount] = {};
};

ClassTable s_Classes;
// Made by the first GetGameCenterState and deleted only by ResetGameCenterForTests; a shutdown
// keeps the object and releases just its image handle.
GameCenterState* s_State = nullptr;
// Stands in for the device's version while not null. Only the pointer is kept, so the text must
// stay valid as long as it is set.
const char* s_SystemVersionOverride = nullptr;

// The cache, the counters and the banner flag: the service's completions run
// on its worker thread while the main thread reports.
Mutex s_WrapperLock;
// No value means that nothing has been loaded or reported yet, which differs from an empty map,
// the result of a load that found no achievements.
std::optional<std::map<std::string, HostGameCenterAchievement>> s_AchievementCache;
// Photo completions counted so far for ProcessUsers; the one that reaches the number of players
// sets it back to 0.
int32_t s_PhotoLoads = 0;
// The same count for the images of achievement descriptions.
int32_t s_ImageLoads = 0;
bool s_ShowAchievementBanner = false;

// Main thread only.
AchievementWrapper* s_AchievementWrapper = nullptr;
// Made when the screen is first asked for, and null again once the wrapper deletes itself at the
// screen's end.
LeaderboardWrapper* s_LeaderboardWrapper = nullptr;

// Images the service's answers bring wait here: textures are objects, made
// on the main thread only, at the next delivery.
struct ImageHandOver
{
    // Kept as a bare pointer until the delivery, so it has to be a string literal or live equally
    // long.
    const char* methodName;  // the scripts' method; null: the local player's image
    int32_t index;
    bool placeholder;  // no photo was asked for
    std::optional<HostGameCenterImage> photo;
    std::string error;
};
// Delivery takes this lock while it holds the result queue's mutex. Code holding this one must
// therefore not queue a result, or two threads could wait for each other.
Mutex s_HandOverLock;
std::vector<ImageHandOver> s_HandOvers;

// Null where the host has no game center. Completions use it unchecked, since a request can only
// have been started with a service present.
HostGameCenter* Service()
{
    return HostGetGameCenter();
}

HostViewController* GetRootViewController()
{
    // Null until the front end installs its calls; the show methods then present nothing.
    const auto rootViewController = g_FrontEndCalls->rootViewController;
    return rootViewController != nullptr ? rootViewController() : nullptr;
}

// Compares version texts as the platform's numeric search does: runs of
// digits by value, other characters one by one.
int CompareVersions(const char* a, const char* b)
{
    while (*a != '\0' && *b != '\0')
    {
        if (*a >= '0' && *a <= '9' && *b >= '0' && *b <= '9')
        {
            // "4.10" against "4.9" compares 10 with 9 and answers 1, where comparing character by
            // character would put "4.10" first. Leading zeros do not count, as "05" and "5" have
            // the same value.
            char* endA = nullptr;
            char* endB = nullptr;
            const unsigned long long x = std::strtoull(a, &endA, 10);
            const unsigned long long y = std::strtoull(b, &endB, 10);
            if (x != y)
                return x < y ? -1 : 1;
            a = endA;
            b = endB;
            continue;
        }
        if (*a != *b)
            return *a < *b ? -1 : 1;
        ++a;
        ++b;
    }
    // At least one text is used up here. The longer one counts as greater, so "5.0" against
    // "5.0.1" answers -1.
    return *a == *b ? 0 : (*a == '\0' ? -1 : 1);
}

::Texture2D* NewTexture(int width, int height)
{
    auto* texture = static_cast<::Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    // On failure the half-made object is destroyed here, so callers only have to handle null.
    if (!texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    return texture;
}

// Loads the PNG (if any) and uploads; main thread.
void FinishTexture(::Texture2D& texture, const std::vector<uint8_t>& png)
{
    if (png.empty())
        texture.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    else
        texture.LoadImage(png.data(), png.size(), 0, false);
}

ScriptingObjectPtr TextureObject(::Texture2D* texture, const std::vector<uint8_t>& png)
{
    // Null is passed on, so the scripts get no image when the texture could not be made.
    if (texture == nullptr)
        return nullptr;
    // The pixels are loaded and uploaded before the script object is handed out.
    FinishTexture(*texture, png);
    return GetOrCreateScriptingObject(texture);
}

// Any thread.
void HandOverImage(ImageHandOver handOver)
{
    Mutex::AutoLock lock(s_HandOverLock);
    s_HandOvers.push_back(std::move(handOver));
}

void HandOverPhoto(const char* methodName, int32_t index, const HostGameCenterImage* photo,
                   const std::string& error)
{
    // The image belongs to the service's completion, which may be over when the main thread gets
    // to it, so it is copied.
    std::optional<HostGameCenterImage> copy;
    if (photo != nullptr)
        copy = *photo;
    HandOverImage({methodName, index, false, std::move(copy), error});
}

void HandOverPlaceholder(const char* methodName, int32_t index)
{
    HandOverImage({methodName, index, true, std::nullopt, std::string()});
}

// Main thread only, like the state it changes. The handle pins the image, which keeps the
// collector from freeing it while only native code refers to it.
void SetUserImage(ScriptingObjectPtr image)
{
    GameCenterState& state = GetGameCenterState();
    // The old handle has to be freed before it is overwritten, or its image would stay pinned for
    // good. A null image leaves 0, which UserImage takes as "none yet".
    if (state.userImage != 0)
        ScriptingGCHandleFree(state.userImage);
    state.userImage = image != nullptr ? ScriptingGCHandleNewPinned(image) : 0;
}

// Main thread: makes the handed-over images textures and gives them on.
void DeliverHandedOverImages()
{
    std::vector<ImageHandOver> handOvers;
    {
        // The list is swapped out so that the lock is not held while textures are made and scripts
        // run; completions can hand over further images meanwhile, which wait for the next
        // delivery.
        Mutex::AutoLock lock(s_HandOverLock);
        handOvers.swap(s_HandOvers);
    }
    for (const ImageHandOver& entry : handOvers)
    {
        // An entry without a photo still has two outcomes: with an error text it becomes the
        // placeholder, without one it becomes null.
        ScriptingObjectPtr texture =
            entry.placeholder
                ? CreatePlaceholderUserImage()
                : PlayerPhotoToTexture(entry.photo ? &*entry.photo : nullptr, entry.error);
        if (entry.methodName == nullptr)
            SetUserImage(texture);
        else
            InvokeGameCenterMethod(entry.methodName, texture, entry.index);
    }
}

void DropHandedOverImages()
{
    Mutex::AutoLock lock(s_HandOverLock);
    s_HandOvers.clear();
}

// Null until the common script classes have been set up.
ScriptingClassPtr PlatformClass()
{
    const CommonScriptingClasses* classes = GetCommonScriptingClasses();
    return classes != nullptr ? classes->gameCenterPlatform : nullptr;
}

// Runs the invocation with the calling thread attached when it is not the
// main thread.
void Invoke(ScriptingInvocation& invocation)
{
    // A method that was not found is skipped silently, so a misspelled method name shows up only
    // as a callback that never arrives.
    if (invocation.method == nullptr)
        return;
    ScriptThreadAttachScope attach(GetGameCenterState().domain);
    invocation.Invoke();
}

// The result is a script object, so a completion must have its thread attached before it calls
// this.
System::String* Text(const std::string& text)
{
    return TavixEngine::FromUTF8(text);
}

// A date as the platform describes one: "2026-12-18 08:00:00 +0000".
std::string DateDescription(int64_t seconds)
{
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    // The _r form writes into the local struct; plain gmtime shares one buffer between threads.
    gmtime_r(&time, &utc);
    char text[48];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

int32_t Seconds32(int64_t seconds)
{
    return int32_t(seconds);
}

void FillScoreData(GcScoreData& record, const HostGameCenterScore& score)
{
    record.category = Text(score.category);
    // The 64-bit value travels as two 32-bit halves, split on the unsigned form so that the shift
    // is well defined for negative scores too. 4294967298 gives low 2 and high 1; -1 gives -1 in
    // both.
    record.valueLow = int32_t(uint32_t(uint64_t(score.value)));
    record.valueHigh = int32_t(uint32_t(uint64_t(score.value) >> 32));
    record.date = Seconds32(score.date);
    record.formattedValue = Text(score.formattedValue);
    record.playerID = Text(score.playerID);
    record.rank = score.rank;
}

// Reports one achievement; the answer is queued.
void Report(const HostGameCenterAchievement& achievement)
{
    Service()->ReportAchievements(
        {achievement}, [](const std::string& error)
        { QueueGameCenterCallback("ProgressCallbackWrapper", error.empty() ? 1 : 0); });
}

// Runs on the completion's thread. The scripts get the count first, then one record per index,
// then the images and last the closing callback. With condition true the friends' methods are
// called, otherwise those for users.
void ProcessUsers(const std::vector<HostGameCenterPlayer>& players, bool condition)
{
    const int32_t count = int32_t(players.size());
    const bool photos = IsSystemVersionAtLeast("5.0");
    // Text makes script strings outside Invoke, so Invoke's own attachment would come too late for
    // them.
    ScriptThreadAttachScope attach(GetGameCenterState().domain);
    InvokeGameCenterMethod(condition ? "ClearFriends" : "ClearUsers", count);
    for (int32_t i = 0; i < count; ++i)
    {
        const HostGameCenterPlayer& player = players[size_t(i)];
        GcUserProfileData record{};
        record.userName = Text(player.alias);
        record.userID = Text(player.playerID);
        record.isFriend = player.isFriend ? 1 : 0;
        record.image = nullptr;
        InvokeGameCenterMethod(condition ? "SetFriends" : "SetUser", &record, i);
        // Before system version 5.0 no photos are requested: each player gets a placeholder, and
        // the closing callback is queued after the loop.
        if (!photos)
        {
            HandOverPlaceholder(condition ? "SetFriendImage" : "SetUserImage", i);
            continue;
        }
        Service()->LoadPhoto(
            player.playerID,
            [i, count, condition](const HostGameCenterImage* photo, const std::string& error)
            {
                // Handed over before the closing callback is queued, so the image reaches the
                // scripts first.
                HandOverPhoto(condition ? "SetFriendImage" : "SetUserImage", i, photo, error);
                bool done = false;
                {
                    Mutex::AutoLock lock(s_WrapperLock);
                    // Failed photos count as well, otherwise the total would never be reached.
                    // With three players the third completion sees 3, resets the counter and
                    // triggers the callback.
                    done = ++s_PhotoLoads == count;
                    if (done)
                        s_PhotoLoads = 0;
                }
                if (done)
                    PlayerWrapper::TriggerCallback(condition);
            });
    }
    // No photo completion will come in these cases, so the callback is queued here.
    if (count == 0 || !photos)
        PlayerWrapper::TriggerCallback(condition);
}
}  // namespace

// The class table and the state

void LoadGameKitClasses()
{
    if (s_Classes.loaded)
        return;
    s_Classes.loaded = true;
    // The flags follow the service alone: all true with one, all false without.
    const bool serviceLoads = Service() != nullptr;
    for (bool& present : s_Classes.present)
        present = serviceLoads;
}

bool GameKitClassPresent(GameKitClass klass)
{
    // The first question does the loading. After that a missing class leads into
    // LoadGameKitClasses again, which returns at once.
    if (!s_Classes.present[klass])
        LoadGameKitClasses();
    return s_Classes.present[klass];
}

const char* GameKitClassName(GameKitClass klass)
{
    return kGameKitClassNames[klass];
}

// Made on first use without a lock, so the first call has to come from the main thread before any
// completion can ask for the state; RequestService and Available see to that.
GameCenterState& GetGameCenterState()
{
    if (s_State == nullptr)
    {
        s_State = new GameCenterState;
        // Worked out once, so a version override set after the state exists does not change it.
        // Needs the local player class and at least system version 4.1.
        s_State->available =
            GameKitClassPresent(kGKLocalPlayer) && IsSystemVersionAtLeast("4.1") ? 1 : 0;
        // The domain that completions later attach their threads to.
        s_State->domain = ScriptingDomainGet();
    }
    return *s_State;
}

bool IsSystemVersionAtLeast(const char* version)
{
    const EngineString device = s_SystemVersionOverride != nullptr
                                    ? EngineString(s_SystemVersionOverride)
                                    : GetSystemVersion();
    // Numeric, not textual: on "10.0" a question for "5.0" is answered with true.
    return CompareVersions(device.c_str(), version) >= 0;
}

void SetGameCenterSystemVersion(const char* version)
{
    s_SystemVersionOverride = version;
}

ScriptingObjectPtr CreatePlaceholderUserImage()
{
    // No PNG data is given, so the 76x76 texture is uploaded as InitTexture left it.
    return TextureObject(NewTexture(76, 76), {});
}

ScriptingObjectPtr ImageToTexture(const HostGameCenterImage& image)
{
    return TextureObject(NewTexture(image.width, image.height), image.png);
}

ScriptingObjectPtr PlayerPhotoToTexture(const HostGameCenterImage* photo, const std::string& error)
{
    // An error matters only when no photo came with it; a photo is used even if an error text is
    // present.
    if (!error.empty() && photo == nullptr)
        return CreatePlaceholderUserImage();
    return photo != nullptr ? ImageToTexture(*photo) : nullptr;
}

// The result queue

GameCenterResultQueue& GetGameCenterResultQueue()
{
    // Created on the first call; the language guarantees that only one thread does this.
    static GameCenterResultQueue queue;
    return queue;
}

void QueueGameCenterCallback(const char* methodName)
{
    // The marker makes the delivery call the overload without an argument, so
    // kGameCenterNoArgument can never be passed to a script as a real value.
    QueueGameCenterCallback(methodName, kGameCenterNoArgument);
}

void QueueGameCenterCallback(const char* methodName, int32_t argument)
{
    GameCenterResultQueue& queue = GetGameCenterResultQueue();
    Mutex::AutoLock lock(queue.mutex);
    // Results are appended here and taken from the front, so the scripts get them in the order
    // they were queued.
    queue.results.push_back({methodName, argument});
}

void DeliverOneGameCenterCallback()
{
    GameCenterResultQueue& queue = GetGameCenterResultQueue();
    Mutex::AutoLock lock(queue.mutex);
    // Taken under the queue's lock: an image handed over before a result was
    // queued reaches the scripts before that result.
    DeliverHandedOverImages();
    // Images have been delivered by now even if no result is waiting.
    if (queue.results.empty())
        return;
    const GameCenterResult result = queue.results.front();
    // Only one result goes out per call, so three queued results take three frame steps. An entry
    // without a name is just removed.
    if (result.methodName != nullptr)
    {
        if (result.argument == kGameCenterNoArgument)
            InvokeGameCenterMethod(result.methodName);
        else
            InvokeGameCenterMethod(result.methodName, result.argument);
    }
    queue.results.pop_front();
}

void InvokeGameCenterMethod(const char* name)
{
    ScriptingInvocation invocation(PlatformClass(), name);
    Invoke(invocation);
}

void InvokeGameCenterMethod(const char* name, int32_t argument)
{
    ScriptingInvocation invocation(PlatformClass(), name);
    invocation.AddInt(argument);
    Invoke(invocation);
}

void InvokeGameCenterMethod(const char* name, ScriptingArrayPtr array)
{
    ScriptingInvocation invocation(PlatformClass(), name);
    invocation.AddArray(array);
    Invoke(invocation);
}

// The record is passed by address, so it only has to live until the call returns; callers use a
// local one per index.
void InvokeGameCenterMethod(const char* name, void* record, int32_t index)
{
    ScriptingInvocation invocation(PlatformClass(), name);
    invocation.AddStruct(record);
    invocation.AddInt(index);
    Invoke(invocation);
}

void InvokeGameCenterMethod(const char* name, ScriptingObjectPtr object, int32_t index)
{
    ScriptingInvocation invocation(PlatformClass(), name);
    invocation.AddObject(object);
    invocation.AddInt(index);
    Invoke(invocation);
}

// Players

void PlayerWrapper::LoadFriends()
{
    // The error text is not looked at: a failed request brings no list, and LoadUsers answers that
    // with the closing callback.
    Service()->LoadFriends([](const std::vector<std::string>* friends, const std::string&)
                           { LoadUsers(friends, true); });
}

void PlayerWrapper::LoadUsers(const std::vector<std::string>* playerIDs, bool condition)
{
    // Nothing to ask the service for, yet the scripts still wait for their callback.
    if (playerIDs == nullptr || playerIDs->empty())
    {
        TriggerCallback(condition);
        return;
    }
    Service()->LoadPlayers(
        *playerIDs,
        [condition](const std::vector<HostGameCenterPlayer>* players, const std::string& error)
        {
            if (!error.empty() || players == nullptr)
                TriggerCallback(condition);
            else
                ProcessUsers(*players, condition);
        });
}

void PlayerWrapper::TriggerCallback(bool condition)
{
    // The two script methods differ in form: the friends' one takes a success value, the users'
    // one takes nothing.
    if (condition)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

// Achievements

void AchievementWrapper::LoadAchievementDescriptions()
{
    Service()->LoadAchievementDescriptions(
        [](const std::vector<HostGameCenterAchievementDescription>* descriptions,
           const std::string& error)
        {
            if (!error.empty() || descriptions == nullptr)
            {
                PrintfConsole("Failed to load achievement descriptions %s\n", error.c_str());
                // Both are queued and not called directly, so the scripts see the list emptied
                // before they are told that the request is over.
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                return;
            }
            const int32_t count = int32_t(descriptions->size());
            // Needed for the strings made by Text in the loop, as well as for the calls.
            ScriptThreadAttachScope attach(GetGameCenterState().domain);
            InvokeGameCenterMethod("ClearAchievementDescriptions", count);
            for (int32_t i = 0; i < count; ++i)
            {
                const HostGameCenterAchievementDescription& description =
                    (*descriptions)[size_t(i)];
                GcAchievementDescriptionData record{};
                record.identifier = Text(description.identifier);
                record.title = Text(description.title);
                record.achievedDescription = Text(description.achievedDescription);
                record.unachievedDescription = Text(description.unachievedDescription);
                record.hidden = description.hidden ? 1 : 0;
                record.points = description.maximumPoints;
                InvokeGameCenterMethod("SetAchievementDescription", &record, i);
                Service()->LoadAchievementImage(
                    description.identifier,
                    [i, count](const HostGameCenterImage* image, const std::string& imageError)
                    {
                        bool done = false;
                        {
                            Mutex::AutoLock lock(s_WrapperLock);
                            // Counted whether or not an image came, so that a failed image cannot
                            // hold back the closing callback.
                            done = ++s_ImageLoads == count;
                            if (done)
                                s_ImageLoads = 0;
                        }
                        // A missing image is left out: no placeholder is made, and the description
                        // simply stays without one.
                        if (imageError.empty() && image != nullptr)
                            HandOverPhoto("SetAchievementDescriptionImage", i, image, imageError);
                        if (done)
                            QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                    });
            }
            // Without descriptions no image completion follows, so the request is closed here.
            if (count == 0)
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
        });
}

void AchievementWrapper::LoadAchievements()
{
    Service()->LoadAchievements(
        [](const std::vector<HostGameCenterAchievement>* achievements, const std::string& error)
        {
            ScriptThreadAttachScope attach(GetGameCenterState().domain);
            const bool failed = !error.empty() || achievements == nullptr;
            if (failed)
                PrintfConsole("Failed to load achievements %s\n", error.c_str());
            const int32_t count = failed ? 0 : int32_t(achievements->size());
            // Empty on failure, so the scripts get their callback with an array in either case.
            auto* array = System::ArrayOf<GcAchievementData>::New(count);
            if (!failed)
            {
                // Filled aside without the lock and moved in at the end, so other threads see
                // either the old cache or the complete new one. After a failure the old cache
                // stays as it was.
                std::map<std::string, HostGameCenterAchievement> cache;
                for (int32_t i = 0; i < count; ++i)
                {
                    const HostGameCenterAchievement& achievement = (*achievements)[size_t(i)];
                    PrintfConsole("Nr %d: %s - %d - %s\n", i, achievement.identifier.c_str(),
                                  achievement.Completed() ? 1 : 0,
                                  DateDescription(achievement.lastReportedDate).c_str());
                    // Should an identifier come twice, the later entry replaces the earlier one in
                    // the cache, while the array keeps both.
                    cache[achievement.identifier] = achievement;
                    GcAchievementData& record = (*array)[i];
                    record.identifier = Text(achievement.identifier);
                    record.percentCompleted = achievement.percentComplete;
                    record.completed = achievement.Completed() ? 1 : 0;
                    record.hidden = achievement.hidden ? 1 : 0;
                    record.lastReportedDate = Seconds32(achievement.lastReportedDate);
                }
                // Released at the end of this block, so the scripts are called below without the
                // lock.
                Mutex::AutoLock lock(s_WrapperLock);
                s_AchievementCache = std::move(cache);
            }
            InvokeGameCenterMethod("AchievementCallbackWrapper", array);
        });
}

void AchievementWrapper::ReportProgress(const std::string& identifier, double progress)
{
    bool cached = false;
    {
        Mutex::AutoLock lock(s_WrapperLock);
        cached = s_AchievementCache.has_value();
    }
    if (cached)
        ReportProgressWithCache(identifier, progress);
    Service()->LoadAchievements(
        [identifier, progress](const std::vector<HostGameCenterAchievement>* achievements,
                               const std::string& error)
        {
            if (!error.empty() || achievements == nullptr)
                return;
            {
                Mutex::AutoLock lock(s_WrapperLock);
                // The cache may have been filled while this request was under way; then it is
                // kept, since it may already hold raised percentages that this answer does not
                // know.
                if (!s_AchievementCache)
                {
                    s_AchievementCache.emplace();
                    for (const HostGameCenterAchievement& achievement : *achievements)
                        (*s_AchievementCache)[achievement.identifier] = achievement;
                }
            }
            ReportProgressWithCache(identifier, progress);
        });
}

// Sends progress only when it is news. With 40 cached, a report of 55 is stored and sent, while 30
// or 40 is not sent and queues the failure value 0; an achievement at 100 is never sent again. An
// unknown identifier is added to the cache and always sent.
void AchievementWrapper::ReportProgressWithCache(const std::string& identifier, double progress)
{
    std::optional<HostGameCenterAchievement> report;
    {
        Mutex::AutoLock lock(s_WrapperLock);
        if (!s_AchievementCache)
            s_AchievementCache.emplace();
        auto found = s_AchievementCache->find(identifier);
        if (found != s_AchievementCache->end())
        {
            HostGameCenterAchievement& achievement = found->second;
            if (achievement.percentComplete < 100.0 && progress > achievement.percentComplete)
            {
                // Raised before the service has answered, so repeating the same value meanwhile
                // does not send it twice.
                achievement.percentComplete = progress;
                // A copy, because the map entry may change as soon as the lock is released.
                report = achievement;
            }
        }
        else
        {
            PrintfConsole("Looking for %s, cache count is %zu\n", identifier.c_str(),
                          s_AchievementCache->size());
            HostGameCenterAchievement achievement;
            achievement.identifier = identifier;
            achievement.percentComplete = progress;
            if (IsSystemVersionAtLeast("5.0"))
                achievement.showsCompletionBanner = s_ShowAchievementBanner;
            (*s_AchievementCache)[identifier] = achievement;
            report = achievement;
        }
    }
    // The lock is released by now, so neither the service nor the result queue is entered while
    // holding it.
    if (report)
        Report(*report);
    else
        QueueGameCenterCallback("ProgressCallbackWrapper", 0);
}

void AchievementWrapper::ShowAchievementsUI()
{
    HostViewController* root = GetRootViewController();
    // Without a service or a root view controller nothing is shown, and the wrapper stays for the
    // next attempt.
    if (Service() == nullptr || root == nullptr)
        return;
    m_AchievementsView = std::make_unique<HostViewController>();
    HostGameCenterScreen screen;
    screen.kind = HostGameCenterScreen::kAchievements;
    screen.presenter = root;
    // The callback holds a bare pointer to this wrapper, which must therefore live until the
    // screen reports its end.
    screen.onFinish = [this] { AchievementViewControllerDidFinish(); };
    Service()->Present(std::move(screen));
}

// Ends the wrapper's life. The shared pointer is cleared first, so the next request makes a new
// wrapper, and the delete comes last because members must not be touched after it.
void AchievementWrapper::AchievementViewControllerDidFinish()
{
    HostViewController* root = GetRootViewController();
    if (s_AchievementWrapper == this)
        s_AchievementWrapper = nullptr;
    if (Service() != nullptr)
        Service()->Dismiss(root);
    delete this;
}

void LeaderboardWrapper::ShowLeaderboardUI(const std::string& category, int32_t timeScope)
{
    HostViewController* root = GetRootViewController();
    if (Service() == nullptr || root == nullptr)
        return;
    m_LeaderboardController = std::make_unique<HostViewController>();
    HostGameCenterScreen screen;
    screen.kind = HostGameCenterScreen::kLeaderboard;
    // The time scope is passed on only together with a category; without one both keep the
    // screen's own defaults.
    if (!category.empty())
    {
        screen.category = category;
        screen.timeScope = timeScope;
    }
    screen.presenter = root;
    screen.onFinish = [this] { LeaderboardViewControllerDidFinish(); };
    Service()->Present(std::move(screen));
}

// Ends like the achievements' screen: the shared pointer is cleared, the screen dismissed and the
// wrapper deleted last.
void LeaderboardWrapper::LeaderboardViewControllerDidFinish()
{
    HostViewController* root = GetRootViewController();
    if (s_LeaderboardWrapper == this)
        s_LeaderboardWrapper = nullptr;
    if (Service() != nullptr)
        Service()->Dismiss(root);
    delete this;
}

AchievementWrapper* GetSharedAchievementWrapper()
{
    return s_AchievementWrapper;
}

LeaderboardWrapper* GetSharedLeaderboardWrapper()
{
    return s_LeaderboardWrapper;
}

// Scores

void LoadLeaderboardScores(std::shared_ptr<HostGameCenterLeaderboard> leaderboard,
                           ScriptingObjectPtr owner, int mode)
{
    // The handle keeps the owner alive while the request runs, even if the scripts drop it. The
    // completion frees it at its end, after success and failure alike.
    const ScriptingGCHandle ownerHandle = owner != nullptr ? ScriptingGCHandleNewPinned(owner) : 0;
    Service()->LoadScores(
        std::move(leaderboard),
        [ownerHandle, mode](const HostGameCenterScores* scores, const std::string& error)
        {
            ScriptThreadAttachScope attach(GetGameCenterState().domain);
            const bool failed = !error.empty() || scores == nullptr;
            const int32_t count = failed ? 0 : int32_t(scores->scores.size());
            auto* array = System::ArrayOf<GcScoreData>::New(count);
            ScriptingObjectPtr target =
                ownerHandle != 0 ? ScriptingGCHandleGetTarget(ownerHandle) : nullptr;
            if (failed)
            {
                PrintfConsole("Failed to load scores %s\n", error.c_str());
                // Mode 1 loads into a leaderboard object and answers through the queue; mode 0 has
                // no object and gets the array itself at the end.
                if (mode == 1)
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const HostGameCenterScore& score = scores->scores[size_t(i)];
                    PrintfConsole("Nr %d: %s - %s - %s\n", i, score.playerID.c_str(),
                                  score.formattedValue.c_str(),
                                  DateDescription(score.date).c_str());
                    FillScoreData((*array)[i], score);
                }
                if (mode == 1 && target != nullptr)
                {
                    // The scores, the local score, the range and the title are all set on the
                    // object before the closing callback is queued, so a script reacting to it
                    // finds them complete.
                    ScriptingInvocation setScores(target, "SetScores");
                    setScores.AddArray(array);
                    Invoke(setScores);
                    // The local player may have no score on this board; the object's local score
                    // is then left alone.
                    if (scores->localPlayerScore)
                    {
                        GcScoreData local{};
                        FillScoreData(local, *scores->localPlayerScore);
                        ScriptingInvocation setLocal(target, "SetLocalScore");
                        setLocal.AddStruct(&local);
                        Invoke(setLocal);
                    }
                    ScriptingInvocation setMaxRange(target, "SetMaxRange");
                    setMaxRange.AddInt(scores->maxRange);
                    Invoke(setMaxRange);
                    ScriptingInvocation setTitle(target, "SetTitle");
                    setTitle.AddObject(Text(scores->title));
                    Invoke(setTitle);
                    QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
                }
            }
            // Also reached after a failure, with an empty array.
            if (mode == 0)
                InvokeGameCenterMethod("ScoreLoaderCallbackWrapper", array);
            if (ownerHandle != 0)
                ScriptingGCHandleFree(ownerHandle);
        });
}

// The scripts' calls

namespace
{
// The service for a request made on the main thread; the state (and with it
// the domain that completions attach to) is made here first.
HostGameCenter* RequestService()
{
    GetGameCenterState();
    return Service();
}

bool Available()
{
    return GetGameCenterState().available != 0;
}

bool Authenticated()
{
    return Available() && Service() != nullptr && Service()->Authenticated();
}

void Authenticate()
{
    // Answered at once when the game center is unavailable (0) or the player is already signed in
    // (1); otherwise the answer is queued by a completion.
    if (!Available())
    {
        InvokeGameCenterMethod("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (Service()->Authenticated())
    {
        InvokeGameCenterMethod("AuthenticateCallbackWrapper", 1);
        return;
    }
    Service()->Authenticate(
        [](const std::string& error)
        {
            if (!error.empty())
            {
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
                return;
            }
            if (!IsSystemVersionAtLeast("5.0"))
            {
                // Without a method name the image becomes the local player's. It is handed over
                // before the result is queued, so it is in place when the scripts hear of the
                // success.
                HandOverPlaceholder(nullptr, 0);
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                return;
            }
            Service()->LoadPhoto(Service()->PlayerID(),
                                 [](const HostGameCenterImage* photo, const std::string& photoError)
                                 {
                                     // A photo that fails to load does not spoil the sign-in: the
                                     // answer is 1 either way.
                                     HandOverPhoto(nullptr, 0, photo, photoError);
                                     QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                                 });
        });
}

TavixEngine::Texture2D* UserImage()
{
    GameCenterState& state = GetGameCenterState();
    if (Authenticated() && state.userImage != 0)
        return static_cast<TavixEngine::Texture2D*>(ScriptingGCHandleGetTarget(state.userImage));
    // Not signed in, or no image kept yet: a new placeholder is made and pinned in place of
    // whatever was there, so the caller has something to show right away.
    ScriptingObjectPtr placeholder = CreatePlaceholderUserImage();
    SetUserImage(placeholder);
    return static_cast<TavixEngine::Texture2D*>(placeholder);
}

void LoadFriends()
{
    // Authenticated also covers a missing service, so the wrapper can use the service unchecked.
    if (Authenticated())
        PlayerWrapper::LoadFriends();
    else
        InvokeGameCenterMethod("FriendsCallbackWrapper", 0);
}

// Requests that start service operations assume the service, as the
// platform assumes its classes; without one they answer as a failed request.
void LoadUsers(const std::vector<std::string>& userIDs)
{
    if (RequestService() == nullptr)
        PlayerWrapper::TriggerCallback(false);
    else
        PlayerWrapper::LoadUsers(&userIDs, false);
}

void LoadAchievementDescriptions()
{
    if (RequestService() == nullptr)
    {
        // The same two results a failed request queues, so the scripts need not tell the cases
        // apart.
        QueueGameCenterCallback("ClearAchievementDescriptions", 0);
        QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
        return;
    }
    AchievementWrapper::LoadAchievementDescriptions();
}

void LoadAchievements()
{
    if (RequestService() == nullptr)
    {
        InvokeGameCenterMethod("AchievementCallbackWrapper",
                               System::ArrayOf<GcAchievementData>::New(0));
        return;
    }
    AchievementWrapper::LoadAchievements();
}

void ReportProgress(const std::string& identifier, double progress)
{
    if (RequestService() == nullptr)
        QueueGameCenterCallback("ProgressCallbackWrapper", 0);
    else
        AchievementWrapper::ReportProgress(identifier, progress);
}

void ReportScore(int64_t score, const std::string& category)
{
    if (RequestService() == nullptr)
    {
        QueueGameCenterCallback("ScoreCallbackWrapper", 0);
        return;
    }
    Service()->ReportScore(
        category, score,
        [](const std::string& error)
        { QueueGameCenterCallback("ScoreCallbackWrapper", error.empty() ? 1 : 0); });
}

void LoadScores(const std::string& category)
{
    if (RequestService() == nullptr)
    {
        InvokeGameCenterMethod("ScoreLoaderCallbackWrapper", System::ArrayOf<GcScoreData>::New(0));
        return;
    }
    auto leaderboard = std::make_shared<HostGameCenterLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = 2;
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 1;
    // Without an owner and in mode 0 the scores go to the platform class's loader callback and not
    // into a leaderboard object.
    LoadLeaderboardScores(std::move(leaderboard), nullptr, 0);
}

void ShowAchievementsUI()
{
    // A wrapper whose screen is still open is used again; one that has finished has cleared this
    // pointer.
    if (s_AchievementWrapper == nullptr)
        s_AchievementWrapper = new AchievementWrapper;
    s_AchievementWrapper->ShowAchievementsUI();
}

void ShowLeaderboardUI(const std::string& category, int32_t timeScope)
{
    if (s_LeaderboardWrapper == nullptr)
        s_LeaderboardWrapper = new LeaderboardWrapper;
    s_LeaderboardWrapper->ShowLeaderboardUI(category, timeScope);
}

void ResetAllAchievements()
{
    if (RequestService() == nullptr)
    {
        QueueGameCenterCallback("TriggerResetAchievementCallback", 0);
        return;
    }
    Service()->ResetAchievements(
        [](const std::string& error)
        { QueueGameCenterCallback("TriggerResetAchievementCallback", error.empty() ? 1 : 0); });
}

void ShowDefaultAchievementBanner(bool value)
{
    // Completions read the flag under the same lock. It is applied when ReportProgressWithCache
    // adds a new achievement, so those already cached keep their setting.
    Mutex::AutoLock lock(s_WrapperLock);
    s_ShowAchievementBanner = value;
}

// Treats the script object's field as the native pointer itself. The reference lets callers
// replace the pointer in place; the field must be as wide as a pointer.
GameCenterLeaderboard*& Holder(GcLeaderboard* self)
{
    return reinterpret_cast<GameCenterLeaderboard*&>(self->m_InternalLeaderboard);
}

void LeaderboardDispose(GcLeaderboard* self)
{
    GameCenterLeaderboard*& holder = Holder(self);
    delete holder;
    // Cleared so that a second dispose deletes null, which does nothing, and LeaderboardLoading
    // answers false.
    holder = nullptr;
}

// A new holder with a new query replaces the old one and starts loading.
void LeaderboardLoad(GcLeaderboard* self, std::shared_ptr<HostGameCenterLeaderboard> leaderboard)
{
    LeaderboardDispose(self);
    // The holder and the request share the query, so disposing of the leaderboard during a load
    // does not pull the query away from the request. The holder exists even without a service.
    Holder(self) = new GameCenterLeaderboard{leaderboard};
    if (RequestService() == nullptr)
    {
        QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
        return;
    }
    LoadLeaderboardScores(std::move(leaderboard), self, 1);
}

void LeaderboardLoadScores(GcLeaderboard* self, const std::string& category, int32_t from,
                           int32_t count, int32_t playerScope, int32_t timeScope)
{
    auto leaderboard = std::make_shared<HostGameCenterLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = playerScope;
    leaderboard->rangeStart = from;
    leaderboard->rangeLength = count;
    LeaderboardLoad(self, std::move(leaderboard));
}

void LeaderboardLoadScoresWithUsers(GcLeaderboard* self, const std::string& category,
                                    int32_t timeScope, const std::vector<std::string>& userIDs)
{
    auto leaderboard = std::make_shared<HostGameCenterLeaderboard>();
    leaderboard->playerIDs = userIDs;
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    // These boards ask for ranks 1 to 10; unlike LeaderboardLoadScores, the scripts cannot choose
    // the range.
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 10;
    leaderboard->playerScope = 0;
    LeaderboardLoad(self, std::move(leaderboard));
}

bool LeaderboardLoading(GcLeaderboard* self)
{
    GameCenterLeaderboard* holder = Holder(self);
    // The flag is read from the query shared with the request. A leaderboard that never loaded, or
    // was disposed of, has no holder and counts as not loading.
    return holder != nullptr && holder->leaderboard->loading;
}
}  // namespace

namespace
{
// The game-center layer behind the scripts' social platform, installed while
// static constructors run and again by each install below.
void InstallGameCenterCalls()
{
    // Every member starts as null, so a call added to the struct but not assigned here stays null.
    TavixEngine::GameCenterFrontEndCalls calls{};
    calls.authenticate = &Authenticate;
    calls.authenticated = &Authenticated;
    // Signed out, the texts are empty; the service is not touched, as it may be null then.
    calls.userName = [] { return Authenticated() ? Service()->Alias() : std::string(); };
    calls.userID = [] { return Authenticated() ? Service()->PlayerID() : std::string(); };
    calls.underage = [] { return Authenticated() && Service()->Underage(); };
    calls.userImage = &UserImage;
    calls.loadFriends = &LoadFriends;
    calls.loadUsers = &LoadUsers;
    calls.loadAchievementDescriptions = &LoadAchievementDescriptions;
    calls.loadAchievements = &LoadAchievements;
    calls.reportProgress = &ReportProgress;
    calls.reportScore = &ReportScore;
    calls.loadScores = &LoadScores;
    calls.showAchievementsUI = &ShowAchievementsUI;
    calls.showLeaderboardUI = &ShowLeaderboardUI;
    calls.resetAllAchievements = &ResetAllAchievements;
    calls.showDefaultAchievementBanner = &ShowDefaultAchievementBanner;
    calls.leaderboardLoadScores = &LeaderboardLoadScores;
    calls.leaderboardLoadScoresWithUsers = &LeaderboardLoadScoresWithUsers;
    calls.leaderboardLoading = &LeaderboardLoading;
    calls.leaderboardDispose = &LeaderboardDispose;
    TavixEngine::g_GameCenterFrontEndCalls.Install("TavixEntryPoints", calls);
}

// The comma expression runs the install while this constant is being initialized; the value itself
// is not used.
[[maybe_unused]] const bool s_GameCenterCallsInstalled = (InstallGameCenterCalls(), true);
}  // namespace

void InstallGameCenter()
{
    InstallGameCenterCalls();
    // Only this step empties the two queues in normal running, so without it queued callbacks and
    // images would pile up and never reach the scripts.
    InstallFrameStep(FrameStep::GameCenterCallbackDeliver, "TavixEntryPoints",
                     &DeliverOneGameCenterCallback);
}

void ShutdownGameCenter()
{
    // Has to come first: a completion still running could otherwise add images or results after
    // the queues were emptied, or use a script runtime that is about to go.
    if (Service() != nullptr)
        Service()->WaitUntilIdle();
    DropHandedOverImages();
    GameCenterResultQueue& queue = GetGameCenterResultQueue();
    Mutex::AutoLock lock(queue.mutex);
    queue.results.clear();
    if (s_State != nullptr && s_State->userImage != 0)
    {
        ScriptingGCHandleFree(s_State->userImage);
        // Set to 0 so that a second shutdown does not free the handle again.
        s_State->userImage = 0;
    }
}

void ResetGameCenterForTests()
{
    // Frees the image handle through the state, so it has to run before the state is deleted;
    // waiting for the service also ensures that no completion still uses what follows.
    ShutdownGameCenter();
    s_Classes = ClassTable();
    delete s_State;
    s_State = nullptr;
    {
        Mutex::AutoLock lock(s_WrapperLock);
        s_AchievementCache.reset();
        s_PhotoLoads = 0;
        s_ImageLoads = 0;
        s_ShowAchievementBanner = false;
    }
    delete s_AchievementWrapper;
    s_AchievementWrapper = nullptr;
    delete s_LeaderboardWrapper;
    s_LeaderboardWrapper = nullptr;
}
