/*
 * Reads and writes the player preferences through the user defaults shared by the whole process.
 * Functions that take a key pass it through MakePrefsKey first, so reads, writes and deletes agree
 * on the entry.
 */
#include "Platform/Host/PlayerPrefs.h"

#include "Platform/Host/HostUserDefaults.h"

namespace
{
// "a@b" and "a_b" both become "a_b" and so name one entry: the later write replaces the earlier.
std::string MakePrefsKey(std::string_view key)
{
    std::string mapped(key);
    for (char& c : mapped)
        if (c == '@')
            c = '_';
    return mapped;
}

// Consulted by SetString and SetInt alone; deletes and saves go ahead whatever it holds.
bool s_RefusingWrites = false;
}  // namespace

namespace PlayerPrefs
{
std::string GetString(std::string_view key, std::string_view defaultValue)
{
    std::string value;
    if (HostDefaultsGetString(MakePrefsKey(key), &value))
        return value;
    return std::string(defaultValue);
}

void SetRefusingWrites(bool refusing)
{
    s_RefusingWrites = refusing;
}

bool SetString(std::string_view key, std::string_view value)
{
    if (s_RefusingWrites)
        return false;
    HostDefaultsSetString(MakePrefsKey(key), value);
    return true;
}

int32_t GetInt(std::string_view key, int32_t defaultValue)
{
    int64_t value;
    if (HostDefaultsGetInteger(MakePrefsKey(key), &value))
        return static_cast<int32_t>(value);
    return defaultValue;
}

bool SetInt(std::string_view key, int32_t value)
{
    if (s_RefusingWrites)
        return false;
    HostDefaultsSetInteger(MakePrefsKey(key), value);
    return true;
}

bool HasKey(std::string_view key)
{
    return HostDefaultsHasKey(MakePrefsKey(key));
}

void DeleteKey(std::string_view key)
{
    HostDefaultsRemove(MakePrefsKey(key));
}

void DeleteAll()
{
    // The listed keys are already in stored form and go back unmapped.
    for (const std::string& key : HostDefaultsKeys())
        HostDefaultsRemove(key);
}

bool Save()
{
    return HostDefaultsSynchronize();
}

bool SaveChanges()
{
    return HostDefaultsSynchronizeChanges();
}
}  // namespace PlayerPrefs
