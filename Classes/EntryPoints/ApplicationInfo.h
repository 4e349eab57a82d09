#pragma once
// The host application's information: "Info.json" in the bundle folder, a JSON
// object read at the first question (the data builder writes it). Without the
// file, or when it holds no object, every key is absent.

#include <string>

#include "Foundation/Utilities/EngineString.h"

class JSONValue;

// Null when the key is absent.
const JSONValue* GetApplicationInfoValue(const char* key);
// The key's text; "" when it is absent or no text.
EngineString GetApplicationInfoString(const char* key);
// Reads the file again at the next question; for tests.
void ReloadApplicationInfo();

// The bundle version ("CFBundleVersion"), else the short version string
// ("CFBundleShortVersionString"), kept in cache once found; while neither is
// there the answer is "" and the next call asks again.
std::string GetApplicationVersion(std::string& cache);
// The same with the process's cache; any thread.
std::string GetApplicationVersion();
