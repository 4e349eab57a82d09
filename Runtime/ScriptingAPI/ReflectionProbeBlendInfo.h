#pragma once
// TavixEngine.Rendering.ReflectionProbeBlendInfo: one reflection probe that
// lights a renderer and the weight of its share in the blend.

#include <cstddef>

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine::Rendering
{
struct ReflectionProbeBlendInfo
{
    TAVIX_MANAGED_STRUCT(ReflectionProbeBlendInfo)

    Behaviour* probe;  // the probe's managed wrapper
    float weight;
};
static_assert(offsetof(ReflectionProbeBlendInfo, weight) == sizeof(Behaviour*));
}  // namespace TavixEngine::Rendering
