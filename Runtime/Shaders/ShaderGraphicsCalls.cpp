#include "Runtime/Shaders/ShaderGraphicsCalls.h"

ShaderGraphicsCalls& GetShaderGraphicsCalls()
{
    static ShaderGraphicsCalls calls;
    return calls;
}
