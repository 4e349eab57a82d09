/*
 * Registers the managed struct that pairs a reflection probe with its blend weight, using the
 * header's member list.
 */
#include "ScriptInterface/ScriptingAPI/ReflectionProbeBlendInfo.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Rendering::ReflectionProbeBlendInfo, "TavixEngine",
                                 "TavixEngine.Rendering", "ReflectionProbeBlendInfo",
                                 REFLECTION_PROBE_BLEND_INFO_MEMBERS);
