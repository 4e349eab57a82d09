#pragma once
// The installed fonts, through fontconfig.

#include <string>
#include <vector>

// The file of the installed font whose family is exactly family, preferring the
// given traits; empty when no installed family has that name (fontconfig's
// substitutes are not answers).
std::string PlatformFontFilePath(const char* family, bool bold, bool italic);
// Families to try after the engine's own fallback list (those of the phones;
// Debian installs none of them, so they resolve to nothing here).
std::vector<std::string> GetPlatformFallbackFontNames();
