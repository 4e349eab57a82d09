#pragma once
// JsonFileStore: the game's remotely configured settings. Its load routine
// downloads the settings document from ConfigUrl (abandoned after 5 s of game
// time), keeps the newest copy it has seen in a file under the persistent
// data folder, and turns the document's section into three records: the
// update notice, the ads settings and the achievement switch. The stored copy
// stands in when the download fails, is too slow or is malformed; a download
// replaces the file only when it is newer, and only with the very text that
// was checked and applied (written beside it and renamed over it). The
// document's version is a decimal integer in a JSON string.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class WWW;
}

namespace Game::Services
{
// The texts of the document and of the stored file.
extern const char* const kStoreFolder;
extern const char* const kFileExtensionText;
extern const char* const kConfigFileName;
extern const char* const kConfigSectionKey;
extern const char* const kVersionKey;
extern const char* const kUpdateNoticeKey;
extern const char* const kAdsConfigKey;
extern const char* const kAchievementConfigKey;
extern const char* const kNoticeVersionKey;
extern const char* const kNoticeRepeatKey;
extern const char* const kNoticeFirstTextKey;
extern const char* const kNoticeSecondTextKey;
extern const char* const kAdsEnabledKey;
extern const char* const kPromptFromLevelKey;
extern const char* const kPromptBlockedKey;
extern const char* const kSamplePercentKey;
extern const char* const kAchievementSwitchKey;
// The version this build is; a notice for a later one is shown.
extern const char* const kBuiltInVersion;
// The download's bound in seconds of game time, and the longest text a
// document may hold.
constexpr float kDownloadTimeout = 5.0f;
constexpr int32_t kMaxDocumentText = 4096;
// The log texts.
extern const char* const kDownloadLogHead;
extern const char* const kDownloadErrorFormat;
extern const char* const kMalformedLogHead;
extern const char* const kUpdateNoticeLogText;
extern const char* const kMissingSectionLogHead;
// The update notice screen.
constexpr int32_t kUpdateNoticeScreen = 76;

#define UPDATE_NOTICE_MEMBERS(X)                                                                   \
    X(Field, System::String*, LatestVersion, kScriptingFieldPublic)                                \
    X(Field, bool, Repeat, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, FirstText, kScriptingFieldPublic)                                    \
    X(Field, System::String*, SecondText, kScriptingFieldPublic)                                   \
    X(Methods, get_LatestVersion, get_Repeat, get_FirstText, get_SecondText, IsUpToDate, Parse,    \
      ToString)

// The records take a member's JSON object as text; members that are absent
// leave their fields as they are.
class UpdateNotice : public System::Object
{
    TAVIX_MANAGED_CLASS(UpdateNotice, System::Object)

    System::String* get_LatestVersion() { return LatestVersion; }
    bool get_Repeat() { return Repeat; }
    System::String* get_FirstText() { return FirstText; }
    System::String* get_SecondText() { return SecondText; }
    // No later version known, or the built-in version sorts at or after it.
    bool IsUpToDate();
    void Parse(System::String* json);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(UPDATE_NOTICE_MEMBERS)
};

#define ADS_CONFIG_MEMBERS(X)                                                                      \
    X(Field, bool, Enabled, kScriptingFieldPublic)                                                 \
    X(Field, bool, PromptBlocked, kScriptingFieldPublic)                                           \
    X(Field, int32_t, PromptFromLevel, kScriptingFieldPublic)                                      \
    X(Field, int32_t, SamplePercent, kScriptingFieldPublic)                                        \
    X(Constructor)                                                                                 \
    X(Methods, get_Enabled, get_PromptBlocked, get_PromptFromLevel, get_SamplePercent, Parse,      \
      ToString)

class AdsConfig : public System::Object
{
    TAVIX_MANAGED_CLASS(AdsConfig, System::Object)

    void ctor()
    {
        PromptFromLevel = 8;
        SamplePercent = 100;
    }
    bool get_Enabled() { return Enabled; }
    bool get_PromptBlocked() { return PromptBlocked; }
    int32_t get_PromptFromLevel() { return PromptFromLevel; }
    int32_t get_SamplePercent() { return SamplePercent; }
    void Parse(System::String* json);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(ADS_CONFIG_MEMBERS)
};

#define ACHIEVEMENT_CONFIG_MEMBERS(X)                                                              \
    X(Field, bool, Switch, kScriptingFieldPublic)                                                  \
    X(Methods, get_Switch, Parse, ToString)

class AchievementConfig : public System::Object
{
    TAVIX_MANAGED_CLASS(AchievementConfig, System::Object)

    bool get_Switch() { return Switch; }
    void Parse(System::String* json);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(ACHIEVEMENT_CONFIG_MEMBERS)
};

class JsonFileStore;
class FileStoreHandler final : public System::TypedDelegate<FileStoreHandler, void(JsonFileStore*)>
{
    TAVIX_MANAGED_CLASS(FileStoreHandler, System::MulticastDelegate)
};

#define JSON_FILE_STORE_MEMBERS(X)                                                                 \
    X(Field, bool, NoticeShown, kScriptingFieldPublic)                                             \
    X(Field, bool, LoadFailed, kScriptingFieldPublic)                                              \
    X(Field, Game::Services::UpdateNotice*, UpdateNotice, kScriptingFieldPublic)                   \
    X(Field, Game::Services::AdsConfig*, AdsConfig, kScriptingFieldPublic)                         \
    X(Field, Game::Services::AchievementConfig*, AchievementConfig, kScriptingFieldPublic)         \
    X(Static, System::String*, Directory, kScriptingFieldPublic)                                   \
    X(Static, System::String*, FileExtension, kScriptingFieldPublic)                               \
    X(Static, System::String*, SectionKey, kScriptingFieldPublic)                                  \
    /* The settings server's address; unset, the download fails at once. */                        \
    X(Static, System::String*, ConfigUrl, kScriptingFieldPublic)                                   \
    X(Static, FileStoreHandler*, Loaded, kScriptingFieldPublic)                                    \
    X(ClassInitializer, &JsonFileStore::cctor)                                                     \
    X(Methods, get_UpdateNotice, set_UpdateNotice, get_AdsConfig, set_AdsConfig,                   \
      get_AchievementConfig, set_AchievementConfig)                                                \
    X(Event, Loaded)                                                                               \
    X(Methods, Reset, Load, ShouldShowUpdateNotice, ShowUpdateNoticeIfNeeded, Apply, RaiseLoaded,  \
      ReadFile, WriteFile, MapPath, LogException)

class JsonFileStore : public Game::Board::SingletonBehaviour<JsonFileStore>
{
    TAVIX_MANAGED_CLASS(JsonFileStore, Game::Board::SingletonBehaviour<JsonFileStore>)

    class LoadRoutine;

    // Directory and FileExtension.
    static void cctor();

    Game::Services::UpdateNotice* get_UpdateNotice() { return UpdateNotice; }
    void set_UpdateNotice(Game::Services::UpdateNotice* value) { UpdateNotice = value; }
    Game::Services::AdsConfig* get_AdsConfig() { return AdsConfig; }
    void set_AdsConfig(Game::Services::AdsConfig* value) { AdsConfig = value; }
    Game::Services::AchievementConfig* get_AchievementConfig() { return AchievementConfig; }
    void set_AchievementConfig(Game::Services::AchievementConfig* value)
    {
        AchievementConfig = value;
    }

    static void add_Loaded(FileStoreHandler* handler);
    static void remove_Loaded(FileStoreHandler* handler);

    // The section key set, the notice not shown, the records gone.
    void Reset();
    // The routine that loads the document from the address; the caller starts it.
    System::Collections::IEnumerator* Load(System::String* url);
    bool ShouldShowUpdateNotice();
    // Screen 76 when the notice is due; true then.
    bool ShowUpdateNoticeIfNeeded();
    // The records from the document's section; a document that is missing,
    // malformed or has no section changes nothing.
    void Apply(System::String* document);
    void RaiseLoaded();

    // Whether the text is a settings document this store can apply: a JSON
    // object whose known members have their kinds (a string version, an
    // object section of object records, string, boolean and 32-bit integer
    // members) and whose texts are at most kMaxDocumentText long.
    static bool IsWellFormed(System::String* document);
    // Whether the document has a version, and that version (0 when it is no
    // decimal integer).
    static bool HasVersion(System::String* document);
    static int32_t VersionOf(System::String* document);
    // The whole text of the stored file of the name; null on any error.
    static System::String* ReadFile(System::String* name);
    // The text put in place of the stored file of the name: written to a
    // file beside it, then renamed over it. False (logged) on an error.
    static bool WriteFile(System::String* name, System::String* text);
    // Directory + name + extension; Directory made when missing.
    static System::String* MapPath(System::String* name, System::String* extension);
    static void LogException(System::Exception* exception);

    TAVIX_MANAGED_MEMBERS(JSON_FILE_STORE_MEMBERS)
};

#define JSON_FILE_STORE_LOAD_ROUTINE_MEMBERS(X)                                                    \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, JsonFileStore*, store, kScriptingFieldPrivate)                                        \
    X(Field, System::String*, url, kScriptingFieldPrivate)                                         \
    X(Field, System::String*, storedText, kScriptingFieldPrivate)                                  \
    X(Field, System::String*, downloadedText, kScriptingFieldPrivate)                              \
    X(Field, TavixEngine::WWW*, request, kScriptingFieldPrivate)                                   \
    X(Field, float, elapsed, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset, Dispose)
// One step per frame: the stored text read and the request started, then
// each frame until the request is done or 5 s have passed, then the newer of
// the two documents applied and the load announced.
class JsonFileStore::LoadRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LoadRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    // Ends the routine; the request is cancelled.
    void Dispose();

    TAVIX_MANAGED_MEMBERS(JSON_FILE_STORE_LOAD_ROUTINE_MEMBERS)

private:
    void Begin();
    // The request ended with a text.
    void Downloaded();
    // No usable answer: the stored copy, or the failure.
    void Failed(System::String* error);
    void End();
};
}  // namespace Game::Services
