/*
 * Keeps the game's remote settings: a JSON document that is downloaded, checked, stored in a file
 * and turned into three records. Load hands out a routine that reads the stored file, waits for
 * the download and applies whichever document has the higher version, or the stored one when the
 * download fails. Text from either source has to pass IsWellFormed before Apply replaces the
 * records. SectionKey, which Apply needs, is set by Reset, so Reset has to come before a load.
 * Listeners of the static Loaded event learn of the end, unless an update notice holds the event
 * back.
 */
#include "Game/Services/JsonFileStore.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/ServiceAdapters/RemoteAdsCalls.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/KitJson/KitJson.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;

// Starts and ends with a slash because the data path is put directly before it and the file name
// directly after it.
const char* const kStoreFolder = "/RemoteSettings/";
const char* const kFileExtensionText = ".json";
const char* const kConfigFileName = "settings";
const char* const kConfigSectionKey = "config";
const char* const kVersionKey = "version";
const char* const kUpdateNoticeKey = "updateNotice";
const char* const kAdsConfigKey = "ads";
const char* const kAchievementConfigKey = "achievements";
const char* const kNoticeVersionKey = "latestVersion";
const char* const kNoticeRepeatKey = "repeat";
const char* const kNoticeFirstTextKey = "title";
const char* const kNoticeSecondTextKey = "message";
const char* const kAdsEnabledKey = "enabled";
const char* const kPromptFromLevelKey = "promptFromLevel";
const char* const kPromptBlockedKey = "promptBlocked";
const char* const kSamplePercentKey = "samplePercent";
// Spelled like the ads switch, but looked up inside the achievements record, so the two do not
// clash.
const char* const kAchievementSwitchKey = "enabled";
// What a notice's latestVersion is compared with to decide whether the player is up to date.
const char* const kBuiltInVersion = "1.0";
const char* const kDownloadLogHead = "JsonFileStore: downloading ";
const char* const kDownloadErrorFormat = "JsonFileStore: the settings could not be loaded: {0}";
const char* const kMalformedLogHead = "JsonFileStore: a malformed settings document: ";
const char* const kUpdateNoticeLogText = "JsonFileStore: the update notice is shown";
const char* const kMissingSectionLogHead = "JsonFileStore: the document has no section ";

namespace
{
const char* const kDownloadedLogMiddle = " s, downloaded: ";
const char* const kNewerVersionLogText = "JsonFileStore: the downloaded settings are newer";
const char* const kUpToDateLogText = "JsonFileStore: the stored settings are up to date";
const char* const kNoStoredVersionLogText = "JsonFileStore: no stored settings version";
const char* const kStoredFallbackLogText = "JsonFileStore: the stored settings stand in";
const char* const kApplyLogHead = "JsonFileStore: applying ";
const char* const kSectionKeyLogHead = "JsonFileStore: section member ";
const char* const kUpdateNoticeLogHead = "JsonFileStore: update notice ";
const char* const kUpToDateLogSeparator = " up to date: ";
const char* const kAdsConfigLogHead = "JsonFileStore: ads ";
const char* const kAchievementConfigLogHead = "JsonFileStore: achievements ";
const char* const kExceptionLogHead = "JsonFileStore: ";
const char* const kRecordTextOpen = "[";
const char* const kRecordTextSeparator = ", ";
const char* const kRecordTextClose = "]";
const char* const kAchievementConfigTextHead = "[switch ";
const char* const kTimeoutText = "no answer within the time allowed";
const char* const kNoAddressText = "no settings address";
const char* const kMalformedText = "the document is malformed";
// Added to the whole path, so settings.json is first written as settings.json.new in the same
// folder.
const char* const kTempSuffix = ".new";

using System::String;

String* Str(const std::string& text)
{
    return String::New(text.c_str());
}

std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

const char* BoolText(bool value)
{
    return value ? "True" : "False";
}

using Tavix::Json::JsonDictionary;
using Tavix::Json::JsonList;

// Whether the parsed value is a boxed T (a JSON null is none).
template <typename T>
bool Holds(System::Object* value)
{
    // The class has to match exactly: a boxed double does not pass for an int64_t, nor the other
    // way round.
    return value != nullptr && value->GetScriptingClass() == ScriptingClassOfType<T>();
}

template <typename T>
T Unboxed(System::Object* value)
{
    // Reads the box as a T without a check, so callers ask Holds first.
    return *static_cast<T*>(ScriptRuntimeUnbox(value));
}

// The object's member of that name: false when it has none (a JSON null is a
// member whose value is null).
bool Find(JsonDictionary* object, const char* name, System::Object*& value)
{
    value = nullptr;
    return object->TryGetValue(String::New(name), value);
}

// The text as a JSON object; false for anything else.
bool ReadObject(String* text, JsonDictionary*& object)
{
    System::Object* value = nullptr;
    String* error = nullptr;
    // Set before the first return, so the caller has null after a failure and not an old object.
    object = nullptr;
    if (text == nullptr || !Tavix::Json::KitJson::TryDeserialize(text, value, error))
        return false;
    object = As<JsonDictionary>(value);
    return object != nullptr;
}

// A JSON whole number within 32 bits (one with a fraction or an exponent is none).
bool ReadInt32(System::Object* value, int32_t& result)
{
    if (!Holds<int64_t>(value))
        return false;
    // The range is checked in 64 bits before the cast: 3000000000 is above 2147483647 and is
    // refused, not wrapped.
    const int64_t whole = Unboxed<int64_t>(value);
    if (whole < INT32_MIN || whole > INT32_MAX)
        return false;
    result = static_cast<int32_t>(whole);
    return true;
}

bool TextFits(System::Object* value)
{
    String* text = As<String>(value);
    // The limit itself still fits; one character more does not.
    return text != nullptr && text->get_Length() <= kMaxDocumentText;
}

enum class MemberKind
{
    Text,
    Flag,
    Whole,
};

struct MemberShape
{
    // Refers to the key constant itself, so the shape tables and the Parse methods share one
    // spelling.
    const char* const& name;
    MemberKind kind;
};

bool MemberFits(System::Object* value, MemberKind kind)
{
    int32_t whole = 0;
    switch (kind)
    {
        case MemberKind::Text:
            return TextFits(value);
        case MemberKind::Flag:
            return Holds<bool>(value);
        case MemberKind::Whole:
            return ReadInt32(value, whole);
    }
    // Reached just by a kind outside the enum, which fits nothing.
    return false;
}

// A record object: every known member of its kind (others are ignored). No
// member at all fits too.
template <size_t N>
bool RecordFits(JsonDictionary* section, const char* name, const MemberShape (&members)[N])
{
    System::Object* found = nullptr;
    if (!Find(section, name, found))
        return true;
    // A member that is there but is not an object fails, and so does a JSON null.
    auto* record = As<JsonDictionary>(found);
    if (record == nullptr)
        return false;
    System::Object* value = nullptr;
    // One known member of the wrong kind refuses the whole document: a samplePercent written as
    // the text "50" is enough. An absent member is fine.
    for (const MemberShape& member : members)
        if (Find(record, member.name, value) && !MemberFits(value, member.kind))
            return false;
    return true;
}

// The tables list the members that the Parse methods below read. A member added there but not here
// would have its wrong kind skipped by the reader instead of refused with the document.
const MemberShape kNoticeShape[] = {{kNoticeVersionKey, MemberKind::Text},
                                    {kNoticeRepeatKey, MemberKind::Flag},
                                    {kNoticeFirstTextKey, MemberKind::Text},
                                    {kNoticeSecondTextKey, MemberKind::Text}};
const MemberShape kAdsShape[] = {{kAdsEnabledKey, MemberKind::Flag},
                                 {kPromptFromLevelKey, MemberKind::Whole},
                                 {kPromptBlockedKey, MemberKind::Flag},
                                 {kSamplePercentKey, MemberKind::Whole}};
const MemberShape kAchievementShape[] = {{kAchievementSwitchKey, MemberKind::Flag}};

// The record's member, when it is there with its kind.
void ReadText(JsonDictionary* record, const char* name, String*& field)
{
    // The three readers leave the field as it was when the member is absent or of another kind, so
    // a record keeps its initial values for whatever the document leaves out.
    System::Object* value = nullptr;
    if (Find(record, name, value) && As<String>(value) != nullptr)
        field = As<String>(value);
}

void ReadFlag(JsonDictionary* record, const char* name, bool& field)
{
    System::Object* value = nullptr;
    if (Find(record, name, value) && Holds<bool>(value))
        field = Unboxed<bool>(value);
}

void ReadWhole(JsonDictionary* record, const char* name, int32_t& field)
{
    int32_t whole = 0;
    System::Object* value = nullptr;
    if (Find(record, name, value) && ReadInt32(value, whole))
        field = whole;
}

void WriteString(std::ostringstream& out, std::string_view text)
{
    out << '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20;
    // they are copied unchanged.
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20)
        {
            static const char kHex[] = "0123456789abcdef";
            out << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        }
        else
            out << c;
    }
    out << '"';
}

// The parsed value as compact JSON text: whole numbers in decimals, the
// others as their shortest text that reads back to them.
void WriteValue(std::ostringstream& out, System::Object* value)
{
    if (value == nullptr)
        out << "null";
    else if (Holds<bool>(value))
        out << (Unboxed<bool>(value) ? "true" : "false");
    else if (Holds<int64_t>(value))
        out << Unboxed<int64_t>(value);
    else if (Holds<double>(value))
        out << Utf8(System::DoubleToText(Unboxed<double>(value)));
    else if (auto* text = As<String>(value))
        WriteString(out, text->ToUTF8());
    else if (auto* list = As<JsonList>(value))
    {
        out << '[';
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            out << (i == 0 ? "" : ",");
            // Nested lists and objects are written by recursion, as deep as the document is
            // nested.
            WriteValue(out, list->get_Item(i));
        }
        out << ']';
    }
    else if (auto* object = As<JsonDictionary>(value))
    {
        out << '{';
        // Empty before the first member and a comma from then on, so no comma trails and an empty
        // object gives {}.
        const char* separator = "";
        for (auto member : *object)
        {
            out << separator;
            WriteString(out, Utf8(member.key));
            out << ':';
            WriteValue(out, member.value);
            separator = ",";
        }
        out << '}';
    }
}

// The member's object as JSON text (compact), for the record's parse.
std::string Write(System::Object* value)
{
    std::ostringstream out;
    WriteValue(out, value);
    return out.str();
}
}  // namespace

// The records

bool UpdateNotice::IsUpToDate()
{
    // A notice that names no version has nothing to announce.
    if (LatestVersion == nullptr)
        return true;
    // The versions are compared as text, character by character. Against 1.1 the built-in 1.0 is
    // lower at the third character, so it is out of date; equal texts are up to date.
    return std::string(kBuiltInVersion).compare(LatestVersion->ToUTF8()) >= 0;
}

void UpdateNotice::Parse(String* json)
{
    // Text that is not a JSON object leaves the whole record unchanged.
    JsonDictionary* record = nullptr;
    if (!ReadObject(json, record))
        return;
    ReadText(record, kNoticeVersionKey, LatestVersion);
    ReadFlag(record, kNoticeRepeatKey, Repeat);
    ReadText(record, kNoticeFirstTextKey, FirstText);
    ReadText(record, kNoticeSecondTextKey, SecondText);
}

String* UpdateNotice::ToString()
{
    return Str(std::string(kRecordTextOpen) + Utf8(LatestVersion) + kRecordTextSeparator +
               BoolText(Repeat) + kRecordTextSeparator + Utf8(FirstText) + kRecordTextSeparator +
               Utf8(SecondText) + kRecordTextClose);
}

void AdsConfig::Parse(String* json)
{
    JsonDictionary* record = nullptr;
    if (!ReadObject(json, record))
        return;
    ReadFlag(record, kAdsEnabledKey, Enabled);
    ReadWhole(record, kPromptFromLevelKey, PromptFromLevel);
    ReadFlag(record, kPromptBlockedKey, PromptBlocked);
    ReadWhole(record, kSamplePercentKey, SamplePercent);
}

String* AdsConfig::ToString()
{
    return Str(std::string(kRecordTextOpen) + BoolText(Enabled) + kRecordTextSeparator +
               BoolText(PromptBlocked) + kRecordTextSeparator + std::to_string(PromptFromLevel) +
               kRecordTextSeparator + std::to_string(SamplePercent) + kRecordTextClose);
}

void AchievementConfig::Parse(String* json)
{
    JsonDictionary* record = nullptr;
    if (ReadObject(json, record))
        ReadFlag(record, kAchievementSwitchKey, Switch);
}

String* AchievementConfig::ToString()
{
    return Str(std::string(kAchievementConfigTextHead) + BoolText(Switch) + kRecordTextClose);
}

// The store

String* JsonFileStore::Directory = nullptr;
String* JsonFileStore::FileExtension = nullptr;
String* JsonFileStore::SectionKey = nullptr;
String* JsonFileStore::ConfigUrl = nullptr;
FileStoreHandler* JsonFileStore::Loaded = nullptr;

void JsonFileStore::cctor()
{
    Directory = Str(Utf8(TavixEngine::Application::get_persistentDataPath()) + kStoreFolder);
    FileExtension = String::New(kFileExtensionText);
}

void JsonFileStore::add_Loaded(FileStoreHandler* handler)
{
    // Combine gives back the joined delegate instead of changing the old one, so the result has to
    // be stored. The event is static, so handlers stay until they are removed.
    Loaded = FileStoreHandler::Combine(Loaded, handler);
}

void JsonFileStore::remove_Loaded(FileStoreHandler* handler)
{
    Loaded = FileStoreHandler::Remove(Loaded, handler);
}

void JsonFileStore::Reset()
{
    // Apply refuses every document while SectionKey is null, so this has to run before the first
    // load ends.
    SectionKey = String::New(kConfigSectionKey);
    NoticeShown = false;
    UpdateNotice = nullptr;
    AdsConfig = nullptr;
    AchievementConfig = nullptr;
}

System::Collections::IEnumerator* JsonFileStore::Load(String* url)
{
    // Nothing is read or requested yet; the work starts when the routine is stepped.
    auto* routine = New<LoadRoutine>();
    routine->store = this;
    routine->url = url;
    return routine;
}

bool JsonFileStore::ShouldShowUpdateNotice()
{
    if (UpdateNotice == nullptr || UpdateNotice->IsUpToDate())
        return false;
    // The first notice is due in any case, a further one just when the document sets repeat.
    return !NoticeShown || UpdateNotice->Repeat;
}

bool JsonFileStore::ShowUpdateNoticeIfNeeded()
{
    if (!ShouldShowUpdateNotice())
        return false;
    Deref(UIRoot::get_Instance())->ShowScreen(ScreenKind(kUpdateNoticeScreen), false);
    GameLog::Log(kUpdateNoticeLogText);
    // Set after the screen call, so a throw there does not count as a shown notice.
    NoticeShown = true;
    return true;
}

void JsonFileStore::Apply(String* document)
{
    JsonDictionary* root = nullptr;
    System::Object* found = nullptr;
    // All checks come before the first record is touched, so a refused document leaves the earlier
    // settings in force. A document without the section is well formed, yet ends here too.
    if (!IsWellFormed(document) || !ReadObject(document, root) || SectionKey == nullptr ||
        !root->TryGetValue(SectionKey, found))
    {
        GameLog::LogError(Str(kMissingSectionLogHead + Utf8(SectionKey)));
        return;
    }
    GameLog::Log(Str(kApplyLogHead + Write(root)));
    // A section that is no object has no members.
    auto* section = As<JsonDictionary>(found);
    if (section == nullptr)
        section = New<JsonDictionary>();
    for (auto member : *section)
        GameLog::Log(Str(kSectionKeyLogHead + Utf8(member.key)));

    System::Object* record = nullptr;
    // Cleared first, so a record that the new document no longer has does not live on from the old
    // one. The other two records are treated alike.
    UpdateNotice = nullptr;
    if (Find(section, kUpdateNoticeKey, record))
    {
        // The full name is needed because UpdateNotice alone means the store's member here.
        UpdateNotice = New<Game::Services::UpdateNotice>();
        // Parse takes text, so the parsed member is written out as JSON again and read back.
        UpdateNotice->Parse(Str(Write(record)));
        GameLog::Log(Str(kUpdateNoticeLogHead + Utf8(UpdateNotice->ToString()) +
                         kUpToDateLogSeparator + BoolText(UpdateNotice->IsUpToDate())));
    }
    AdsConfig = nullptr;
    if (Find(section, kAdsConfigKey, record))
    {
        AdsConfig = New<Game::Services::AdsConfig>();
        AdsConfig->Parse(Str(Write(record)));
        GameLog::Log(Str(kAdsConfigLogHead + Utf8(AdsConfig->ToString())));
    }
    AchievementConfig = nullptr;
    if (Find(section, kAchievementConfigKey, record))
    {
        AchievementConfig = New<Game::Services::AchievementConfig>();
        AchievementConfig->Parse(Str(Write(record)));
        GameLog::Log(Str(kAchievementConfigLogHead + Utf8(AchievementConfig->ToString())));
    }
}

void JsonFileStore::RaiseLoaded()
{
    // Null until a first handler is added.
    if (Loaded != nullptr)
        Loaded->Invoke(this);
}

bool JsonFileStore::IsWellFormed(String* document)
{
    JsonDictionary* root = nullptr;
    if (!ReadObject(document, root))
        return false;
    System::Object* value = nullptr;
    // The version is optional, but when present it has to be text: a bare number refuses the
    // document.
    if (Find(root, kVersionKey, value) && !TextFits(value))
        return false;
    // A document without the section still passes; Apply is what reports it.
    if (!Find(root, kConfigSectionKey, value))
        return true;
    auto* section = As<JsonDictionary>(value);
    return section != nullptr && RecordFits(section, kUpdateNoticeKey, kNoticeShape) &&
           RecordFits(section, kAdsConfigKey, kAdsShape) &&
           RecordFits(section, kAchievementConfigKey, kAchievementShape);
}

bool JsonFileStore::HasVersion(String* document)
{
    JsonDictionary* root = nullptr;
    System::Object* version = nullptr;
    // Asks for presence, not for a number: a version of "abc" counts here, though VersionOf gives
    // 0 for it.
    return ReadObject(document, root) && Find(root, kVersionKey, version);
}

int32_t JsonFileStore::VersionOf(String* document)
{
    JsonDictionary* root = nullptr;
    System::Object* member = nullptr;
    int32_t version = 0;
    // Text that does not parse as a 32-bit whole number gives 0, so "12" is 12 and "1.2" is 0.
    if (!ReadObject(document, root) || !Find(root, kVersionKey, member) ||
        As<String>(member) == nullptr || !System::Int32TryParse(As<String>(member), version))
        return 0;
    return version;
}

String* JsonFileStore::ReadFile(String* name)
{
    try
    {
        std::ifstream in(Utf8(MapPath(name, FileExtension)), std::ios::binary);
        // A file that cannot be opened, as before the first download, gives null without a log
        // line.
        if (!in)
            return nullptr;
        std::ostringstream text;
        text << in.rdbuf();
        // A read that broke off is dropped whole, so a cut document is not taken for the stored
        // one.
        if (in.bad())
            return nullptr;
        return Str(text.str());
    }
    catch (const ScriptingThrownException& thrown)
    {
        LogException(thrown.GetException());
        return nullptr;
    }
}

bool JsonFileStore::WriteFile(String* name, String* text)
{
    try
    {
        String* path = MapPath(name, FileExtension);
        const std::string temporary = Utf8(path) + kTempSuffix;
        {
            // The inner block closes the stream before the file is moved. Writing beside the real
            // file keeps the old settings whole if the write fails.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << Utf8(text);
            out.flush();
            // Checked after the flush, so that errors in writing buffered text are seen before the
            // old file is replaced.
            if (!out)
            {
                GameLog::LogError(
                    Str(kExceptionLogHead + std::string("cannot write ") + temporary));
                return false;
            }
        }
        System::IO::FileReplace(Str(temporary), path);
        return true;
    }
    catch (const ScriptingThrownException& thrown)
    {
        LogException(thrown.GetException());
        return false;
    }
}

String* JsonFileStore::MapPath(String* name, String* extension)
{
    // The paths are set up on first use if nobody has done it before.
    if (Directory == nullptr)
        cctor();
    // Done on each call, so both reading and writing find the folder. A throw from here is caught
    // in ReadFile and WriteFile.
    System::IO::DirectoryCreate(Directory);
    return Str(Utf8(Directory) + Utf8(name) + Utf8(extension));
}

void JsonFileStore::LogException(System::Exception* exception)
{
    GameLog::LogError(
        Str(kExceptionLogHead + (exception != nullptr ? Utf8(exception->ToString()) : "")));
}

// The load routine

ManagedRoutine JsonFileStore::LoadRoutine::Steps()
{
    Begin();
    // Without an address Begin has already reported the failure and made no request, so there is
    // nothing to wait for.
    if (request == nullptr)
        co_return;
    while (!request->get_isDone())
    {
        elapsed += TavixEngine::Time::get_deltaTime();
        // Written as a negated less-than, so that a NaN time ends the wait too instead of
        // prolonging it forever.
        if (!(elapsed < kDownloadTimeout))
        {
            request->Dispose();
            Failed(String::New(kTimeoutText));
            co_return;
        }
        // Gives control back until the next step, when the request is looked at again.
        co_yield nullptr;
    }
    String* error = request->get_error();
    if (error == nullptr || error->get_Length() == 0)
        Downloaded();
    else
        Failed(error);
}

void JsonFileStore::LoadRoutine::Reset()
{
    // The routine cannot be rewound; another load needs a new one from Load.
    System::ThrowNotSupportedException();
}

void JsonFileStore::LoadRoutine::Dispose()
{
    // After End the state is -1, so a request that the timeout has already disposed of is not
    // disposed of twice.
    if (request != nullptr && state == 1)
        request->Dispose();
    state = -1;
}

void JsonFileStore::LoadRoutine::Begin()
{
    // Cleared at the start, so the flag speaks of the latest load.
    store->LoadFailed = false;
    // Read before the download, because both outcomes need it: to compare versions after a success
    // and to stand in after a failure.
    storedText = ReadFile(String::New(kConfigFileName));
    // A stored file that this store cannot apply counts as none.
    if (storedText != nullptr && !IsWellFormed(storedText))
    {
        GameLog::LogError(Str(kMalformedLogHead + Utf8(storedText)));
        storedText = nullptr;
    }
    GameLog::Log(Str(kDownloadLogHead + Utf8(url)));
    elapsed = 0.0f;
    if (url == nullptr || url->get_Length() == 0)
    {
        Failed(String::New(kNoAddressText));
        return;
    }
    request = New<TavixEngine::WWW>(url);
}

void JsonFileStore::LoadRoutine::Downloaded()
{
    downloadedText = request->get_text();
    GameLog::Log(
        Str(Utf8(System::SingleToText(elapsed)) + kDownloadedLogMiddle + Utf8(downloadedText)));
    if (!IsWellFormed(downloadedText))
    {
        GameLog::LogError(Str(kMalformedLogHead + Utf8(downloadedText)));
        Failed(String::New(kMalformedText));
        return;
    }
    const bool storedVersion = storedText != nullptr && HasVersion(storedText);
    if (HasVersion(downloadedText))
    {
        // Equal versions keep the stored text: stored 7 against downloaded 7 writes nothing, while
        // a downloaded 8 is saved and applied.
        if (storedVersion && VersionOf(storedText) >= VersionOf(downloadedText))
        {
            GameLog::Log(kUpToDateLogText);
            store->Apply(storedText);
        }
        else
        {
            GameLog::Log(storedVersion ? kNewerVersionLogText : kNoStoredVersionLogText);
            // The very text checked here is what the file keeps.
            WriteFile(String::New(kConfigFileName), downloadedText);
            // Applied whether or not the write worked; a failed write is logged and costs just the
            // stored copy.
            store->Apply(downloadedText);
        }
    }
    else if (storedVersion)
    {
        GameLog::Log(kStoredFallbackLogText);
        store->Apply(storedText);
    }
    // The state is final before the screen or the listeners run, so a Dispose from one of them
    // leaves the request alone.
    End();
    store->ShowUpdateNoticeIfNeeded();
    // Tests the flag and not the call's result, so a notice shown by an earlier load holds the
    // event back too.
    if (!store->NoticeShown)
        store->RaiseLoaded();
}

void JsonFileStore::LoadRoutine::Failed(String* error)
{
    End();
    // With stored settings the load counts as a success: LoadFailed stays false and the error is
    // not logged here.
    if (storedText != nullptr)
    {
        store->Apply(storedText);
        store->RaiseLoaded();
        return;
    }
    GameLog::LogError(Str(TavixEngine::FormatValueText(kDownloadErrorFormat, {Utf8(error)})));
    // Set before the event, so that its listeners see the failure.
    store->LoadFailed = true;
    store->RaiseLoaded();
}

void JsonFileStore::LoadRoutine::End()
{
    state = -1;
}

namespace
{
// The service adapters' question of the remote settings.
bool RemoteAdsEnabled()
{
    JsonFileStore* store = JsonFileStore::get_Instance();
    AdsConfig* config = store != nullptr ? store->get_AdsConfig() : nullptr;
    // No store or no ads record means no ads. The store is asked on each call, so the answer
    // follows the latest document.
    return config != nullptr && config->get_Enabled();
}

// Exists for its initialiser, which installs the function when the program's static objects are
// set up. The comma drops the call's result and leaves true.
[[maybe_unused]] const bool s_RemoteAdsCallsInstalled =
    (g_RemoteAdsCalls.Install("TavixGameServices", {&RemoteAdsEnabled}), true);
}  // namespace
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::UpdateNotice, "Game.Data", "Game.Puzzle",
                                 "UpdateNotice", UPDATE_NOTICE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::AdsConfig, "Game.Data", "Game.Puzzle", "AdsConfig",
                                 ADS_CONFIG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::AchievementConfig, "Game.Data", "Game.Puzzle",
                                 "AchievementConfig", ACHIEVEMENT_CONFIG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::FileStoreHandler, "Game.Data", "Game.Puzzle",
                                 "FileStoreHandler", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::JsonFileStore, "Game.Data", "Game.Puzzle",
                                 "JsonFileStore", JSON_FILE_STORE_MEMBERS);

// The nested routine is registered under its outer class's name, a slash and its own name.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::JsonFileStore::LoadRoutine, "Game.Data",
                                 "Game.Puzzle", "JsonFileStore/LoadRoutine",
                                 JSON_FILE_STORE_LOAD_ROUTINE_MEMBERS);
