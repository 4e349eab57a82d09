#pragma once
// Small platform services of the engine: device and system facts, the system
// language, reachability, folders, the display link's frame rate, MD5.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

// "<system name> <system version>".
EngineString GetOperatingSystemString();
// The machine's architecture name, "UNKNOWN" when the system reports none.
EngineString GetProcessorTypeString();
EngineString GetDeviceModel();
EngineString GetDeviceUniqueIdentifier();
EngineString GetSystemName();
EngineString GetSystemVersion();
int GetDeviceGeneration();

// The engine's language number of the preferred language (42: unknown), worked
// out once.
int GetSystemLanguage();
// A whole-code match first ("zh-Hans" 40), then the first two letters against
// the table in order ("zh-TW" 6); 42 when nothing matches.
int LanguageCodeToSystemLanguage(const char* code);

// 0 not reachable, 1 through a carrier network, 2 through a local network.
int GetInternetReachability();

// The fonts to fall back on, ending with null.
const char* const* GetFallbackFontNames();

EngineString GetDocumentsDirectory();
EngineString GetCachesDirectory();

// The player settings' values for the front end (their defaults before the
// settings are loaded).
bool GetDisableDepthAndStencilBuffers();
bool GetUseOSAutorotation();
int GetTargetResolution();
int GetAccelerometerFrequency();
int GetAppInBackgroundBehavior();
// The current quality level's anti-aliasing (default without quality
// settings), clamped to 0..4.
int GetQualityAntiAliasing(int defaultValue);

// The scripts' target frame rate for the display link: 30 for 0 or less, at
// most 60.
int GetDisplayLinkFrameRate();

// The application information's "UILaunchStoryboardName", looked up at the
// first call only; null when absent.
const char* GetLaunchStoryboardName();
// Looks it up again at the next call (tests).
void ForgetLaunchStoryboardName();

// The 16-byte MD5 digest of data into out; true.
bool ComputeMD5(const uint8_t* data, size_t length, uint8_t out[16]);
