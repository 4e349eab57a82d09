#pragma once
// The engine's in-process copy buffer (empty at start). The platform's
// pasteboard is not involved: other applications never see it.

#include <string_view>

#include "Foundation/Utilities/EngineString.h"

EngineString GetCopyBuffer();
void SetCopyBuffer(std::string_view text);
