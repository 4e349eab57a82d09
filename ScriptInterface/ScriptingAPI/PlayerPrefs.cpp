/*
 * Gives scripts a persistent key-value store on top of the host's preferences. Each script method
 * goes through an internal call that converts strings to UTF-8 and hands them to the host store. A
 * refused value travels back as false and becomes an exception on the script side, while a failed
 * save is only logged. The setters do not call Save themselves.
 */
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
constexpr const char* kRefusedText = "Could not store preference value";
}  // namespace

void PlayerPrefs::SetInt(System::String* key, int32_t value)
{
    // The internal call reports refusal by its return value, and the exception is raised on this
    // side of it.
    if (!InternalCall(PlayerPrefs_TrySetInt)(key, value))
        Throw(New<PlayerPrefsException>(System::String::New(kRefusedText)));
}

int32_t PlayerPrefs::GetInt(System::String* key, int32_t defaultValue)
{
    return InternalCall(PlayerPrefs_GetInt)(key, defaultValue);
}

void PlayerPrefs::SetString(System::String* key, System::String* value)
{
    if (!InternalCall(PlayerPrefs_TrySetSetString)(key, value))
        Throw(New<PlayerPrefsException>(System::String::New(kRefusedText)));
}

System::String* PlayerPrefs::GetString(System::String* key, System::String* defaultValue)
{
    return InternalCall(PlayerPrefs_GetString)(key, defaultValue);
}

System::String* PlayerPrefs::GetString(System::String* key)
{
    return GetString(key, System::String::New(""));
}

bool PlayerPrefs::HasKey(System::String* key)
{
    return InternalCall(PlayerPrefs_HasKey)(key);
}

void PlayerPrefs::DeleteKey(System::String* key)
{
    InternalCall(PlayerPrefs_DeleteKey)(key);
}

void PlayerPrefs::DeleteAll()
{
    InternalCall(PlayerPrefs_DeleteAll)();
}

void PlayerPrefs::Save()
{
    InternalCall(PlayerPrefs_Save)();
}

namespace
{
// Logs a failed save and hands the result on unchanged, so both save functions report alike and
// their callers can still act on the answer.
bool ReportedSave(bool saved)
{
    if (!saved)
        ErrorString("PlayerPrefs could not be saved: the preferences file was left as it was.");
    return saved;
}
}  // namespace

bool SavePlayerPreferences()
{
    return ReportedSave(::PlayerPrefs::Save());
}

// Uses the host's SaveChanges, so a call with nothing changed writes nothing yet still goes
// through the same error report.
bool SavePlayerPreferenceChanges()
{
    return ReportedSave(::PlayerPrefs::SaveChanges());
}

namespace PlayerPrefsInternalCalls
{
bool TrySetInt(System::String* key, int32_t value)
{
    return ::PlayerPrefs::SetInt(ToUTF8(key), value);
}

// SetString reaches this under the same doubled name, so a rename has to cover both.
bool TrySetSetString(System::String* key, System::String* value)
{
    return ::PlayerPrefs::SetString(ToUTF8(key), ToUTF8(value));
}

int32_t GetInt(System::String* key, int32_t defaultValue)
{
    return ::PlayerPrefs::GetInt(ToUTF8(key), defaultValue);
}

System::String* GetString(System::String* key, System::String* defaultValue)
{
    // The default makes the trip through UTF-8 too, so even for a missing key the result comes
    // from FromUTF8 and not straight from the argument.
    return FromUTF8(::PlayerPrefs::GetString(ToUTF8(key), ToUTF8(defaultValue)));
}

bool HasKey(System::String* key)
{
    return ::PlayerPrefs::HasKey(ToUTF8(key));
}

void DeleteKey(System::String* key)
{
    ::PlayerPrefs::DeleteKey(ToUTF8(key));
}

void DeleteAll()
{
    ::PlayerPrefs::DeleteAll();
}

void Save()
{
    // The result is dropped because the script's Save returns nothing; a failure has already been
    // logged by then.
    SavePlayerPreferences();
}
}  // namespace PlayerPrefsInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::PlayerPrefsException, "TavixEngine", "TavixEngine",
                                 "PlayerPrefsException", PLAYER_PREFS_EXCEPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::PlayerPrefs, "TavixEngine", "TavixEngine",
                                 "PlayerPrefs", TAVIX_NO_MEMBERS);
