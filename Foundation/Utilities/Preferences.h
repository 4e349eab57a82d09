#pragma once
// Engine preferences kept in the player preferences; flags are stored as the
// texts "yes" and "no".

#include "Foundation/Utilities/EngineString.h"

EngineString GetPreferenceString(const char* key);  // "" when absent
void SetPreferenceString(const char* key, const char* value);
// True for "yes", false for "no", otherwise the default (the match is exact).
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool value);
