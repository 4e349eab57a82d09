#include "Foundation/Utilities/SystemCopyBuffer.h"

#include <mutex>

namespace
{
std::mutex s_Lock;

EngineString& Text()
{
    // Never destroyed: a static destructor would free it after the memory
    // manager has stopped, where the block is lost.
    static EngineString& text = *new EngineString();
    return text;
}
}  // namespace

namespace SystemCopyBuffer
{
EngineString Get()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return Text();
}

void Set(const EngineString& text)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    Text() = text;
}
}  // namespace SystemCopyBuffer
