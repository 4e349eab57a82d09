#pragma once
// ShaderTagName: tag names and tag values of shaders ("LightMode",
// "ShadowCaster", "true") as small integers, case-insensitively (only A-Z
// fold). One registry serves names and values; the spelling kept is the first
// one met. The twelve built-in words have IDs 0 to 11, which engine code tests
// directly. The registry lives from the shader system's start-up to its
// clean-up; no lock: one thread at a time.

#include "Foundation/Utilities/EngineString.h"

enum BuiltinShaderTag : int
{
    kTagLightMode = 0,
    kTagValueShadowCaster = 1,
    kTagValueShadowCollector = 2,
    kTagValueVertex = 3,
    kTagValueVertexLM = 4,
    kTagValueVertexLMRGBM = 5,
    kTagValueTrue = 6,
    kTagQueue = 7,
    kTagRequireOptions = 8,
    kTagForceNoShadowCasting = 9,
    kTagIgnoreProjector = 10,
    kTagShadowSupport = 11,
    kBuiltinTagCount = 12,
};

namespace ShaderTagName
{
void InitializeBuiltinTags();
void Cleanup();

// The ID of text; a new word gets the next ID.
int Intern(const char* text);
// The stored text of an ID; "<unknown tag>" for an ID never handed out.
EngineString GetName(int id);
}  // namespace ShaderTagName
