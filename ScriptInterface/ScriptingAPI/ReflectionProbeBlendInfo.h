#pragma once
// TavixEngine.Rendering.ReflectionProbeBlendInfo: one reflection probe that
// lights a renderer and the weight of its share in the blend.

#include <cstddef>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine::Rendering
{
#define REFLECTION_PROBE_BLEND_INFO_MEMBERS(X)                                                     \
    X(Field, Behaviour*, probe, kScriptingFieldPublic) /* the probe's managed wrapper */           \
    X(Field, float, weight, kScriptingFieldPublic)

struct ReflectionProbeBlendInfo
{
    TAVIX_MANAGED_STRUCT(ReflectionProbeBlendInfo)

    TAVIX_MANAGED_MEMBERS(REFLECTION_PROBE_BLEND_INFO_MEMBERS)
};
static_assert(offsetof(ReflectionProbeBlendInfo, weight) == sizeof(Behaviour*));
}  // namespace TavixEngine::Rendering
