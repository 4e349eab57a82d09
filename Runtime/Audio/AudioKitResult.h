#pragma once
// Reports of failed sound kit calls: "<source>(<line>) : Error executing <call>
// (<kit text>)" as an error; processing goes on.

#include "Kits/Sound/SoundTypes.h"

// Reports `result` unless it is kOK; answers it.
sound::Result ReportKitResult(sound::Result result, const char* source, int line,
                              const char* callText);

#define AUDIO_KIT_CHECK(source, call, text) ReportKitResult((call), (source), __LINE__, (text))
