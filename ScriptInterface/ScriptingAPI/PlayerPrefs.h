#pragma once
// TavixEngine.PlayerPrefs: the persistent key-value store in which the game
// keeps its settings and its save record, over the host's user defaults.

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
#define PLAYER_PREFS_EXCEPTION_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Constructor)

// Raised when the store refuses a value.
class PlayerPrefsException : public System::Exception
{
    TAVIX_MANAGED_CLASS(PlayerPrefsException, System::Exception)

    void ctor(System::String* message) { System::Exception::ctor(message); }

    TAVIX_MANAGED_MEMBERS(PLAYER_PREFS_EXCEPTION_MEMBERS)
};

class PlayerPrefs : public System::Object
{
    TAVIX_MANAGED_CLASS(PlayerPrefs, System::Object)

    static void SetInt(System::String* key, int32_t value);
    static int32_t GetInt(System::String* key, int32_t defaultValue = 0);
    static void SetString(System::String* key, System::String* value);
    // The default for a missing key or one that holds an integer.
    static System::String* GetString(System::String* key, System::String* defaultValue);
    static System::String* GetString(System::String* key);
    static bool HasKey(System::String* key);
    static void DeleteKey(System::String* key);
    static void DeleteAll();
    // Writes the preferences to storage; a failed write is reported and the
    // file keeps its previous contents.
    static void Save();
};

// Saves the preferences, reporting an error when they could not be written.
bool SavePlayerPreferences();
// The same, writing nothing when nothing changed since the last read or write
// (a pause or resume of the application saves this way).
bool SavePlayerPreferenceChanges();

namespace PlayerPrefsInternalCalls
{
bool TrySetInt(System::String* key, int32_t value);
bool TrySetSetString(System::String* key, System::String* value);
int32_t GetInt(System::String* key, int32_t defaultValue);
System::String* GetString(System::String* key, System::String* defaultValue);
bool HasKey(System::String* key);
void DeleteKey(System::String* key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefsInternalCalls
}  // namespace TavixEngine
