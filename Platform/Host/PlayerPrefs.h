#pragma once
// The player preferences over the user defaults. Every '@' in a key becomes '_'
// before use.

#include <cstdint>
#include <string>
#include <string_view>

namespace PlayerPrefs
{
// The stored text, or the default when the key is absent or holds no text.
std::string GetString(std::string_view key, std::string_view defaultValue = {});
// False, with nothing stored, while the store refuses writes.
bool SetString(std::string_view key, std::string_view value);
// The stored integer (its low 32 bits), or the default when the key is absent
// or holds a text.
int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
bool SetInt(std::string_view key, int32_t value);
// Present under either type.
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// A store that refuses every value written (as a full store does), for tests
// of the callers' failure paths.
void SetRefusingWrites(bool refusing);
// Writes the preferences to storage; false when they could not be written (the
// file then keeps its previous contents).
bool Save();
// Save, writing nothing when nothing changed since the file was last read or
// written.
bool SaveChanges();
}  // namespace PlayerPrefs
