/*
 * Holds one process-wide string; reads return a copy, writes replace it.
 */
#include "Foundation/Utilities/CopyBuffer.h"

namespace
{
EngineString s_CopyBuffer;
}

EngineString GetCopyBuffer()
{
    return s_CopyBuffer;
}

void SetCopyBuffer(std::string_view text)
{
    s_CopyBuffer.assign(text.data(), text.size());
}
