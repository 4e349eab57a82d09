/*
 * Stores string and flag preferences as PlayerPrefs string entries, leaving it to the caller's
 * default to settle flags that hold neither known text.
 */
#include "Foundation/Utilities/Preferences.h"

#include "Platform/Host/PlayerPrefs.h"

EngineString GetPreferenceString(const char* key)
{
    std::string value = PlayerPrefs::GetString(key, "");
    return EngineString(value.data(), value.size());
}

void SetPreferenceString(const char* key, const char* value)
{
    PlayerPrefs::SetString(key, value);
}

bool GetPreferenceBool(const char* key, bool defaultValue)
{
    std::string value = PlayerPrefs::GetString(key, "");
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    // An absent key and another spelling such as "Yes" both end here.
    return defaultValue;
}

void SetPreferenceBool(const char* key, bool value)
{
    PlayerPrefs::SetString(key, value ? "yes" : "no");
}
