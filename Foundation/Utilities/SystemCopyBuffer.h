#pragma once
// The process-wide copy buffer that text editing copies into and pastes from.
// It is the engine's own text, never the desktop's clipboard; it starts empty.
// Any thread.

#include "Foundation/Utilities/EngineString.h"

namespace SystemCopyBuffer
{
// A copy of the text.
EngineString Get();
// Replaces the whole text.
void Set(const EngineString& text);
}  // namespace SystemCopyBuffer
