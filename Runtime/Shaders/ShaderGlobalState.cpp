/*
 * Keeps the one shader state in a static holder that creates it in the initialise pass, and hands
 * it out by reference or by pointer.
 */
#include "Runtime/Shaders/ShaderGlobalState.h"

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// Order -1: before the shader system's other start-up callbacks.
StaticObjectHolder<ShaderGlobalState> s_GlobalState("ShaderGlobalState", "Shaders", kMemShader,
                                                    kStaticCreateInInitializePass, -1);
}  // namespace

ShaderGlobalState& GetShaderGlobalState()
{
    return s_GlobalState.Get();
}

ShaderGlobalState* GetShaderGlobalStatePtr()
{
    return s_GlobalState.GetIfCreated();
}
