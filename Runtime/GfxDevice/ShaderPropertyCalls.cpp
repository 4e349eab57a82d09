#include "Runtime/GfxDevice/ShaderPropertyCalls.h"

#include "Runtime/Utilities/Assert.h"

namespace
{
ShaderPropertyCalls s_ShaderPropertyCalls;
}

void SetShaderPropertyCalls(const ShaderPropertyCalls& calls)
{
    s_ShaderPropertyCalls = calls;
}

const ShaderPropertyCalls& GetShaderPropertyCalls()
{
    TAVIX_ASSERT(s_ShaderPropertyCalls.findFloat != nullptr);
    return s_ShaderPropertyCalls;
}
