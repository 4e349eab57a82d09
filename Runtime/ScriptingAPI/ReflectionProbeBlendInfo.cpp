/*
 * Describes the blend entry to the script runtime as two fields, the probe's wrapper and its
 * weight, without methods.
 */
#include "Runtime/ScriptingAPI/ReflectionProbeBlendInfo.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Rendering::ReflectionProbeBlendInfo, "TavixEngine",
                             "TavixEngine.Rendering", "ReflectionProbeBlendInfo")
{
    b.Field("probe", &ReflectionProbeBlendInfo::probe);
    b.Field("weight", &ReflectionProbeBlendInfo::weight);
}
