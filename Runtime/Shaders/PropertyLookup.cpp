/*
 * Turns a property name ID into a value for binding and ends in zero, identity or a shared default
 * slot, so callers need no null check. Float, vector, matrix and buffer lookups share FindInSheets
 * and return copies. Texture lookups return a reference to the live slot and also require that it
 * holds a texture of the wanted dimension, which gives them a longer chain of fallbacks.
 * InitializeOnce puts the default slots into their neutral state and has to run before lookups
 * rely on them.
 */
#include "Runtime/Shaders/PropertyLookup.h"

#include <climits>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TexEnv.h"

namespace Shadron
{
namespace
{
// Indexed by dimension code and handed out by reference, so a change made through one lookup's
// answer shows in later lookups that end at the same slot.
TexEnv s_DefaultTexEnvs[kTexDimCount];
int s_GlobalMaximumLOD = INT_MAX;

// Runs at set-up and at clean-up, so it has to cope with slots that hold a texture as well as with
// blank ones.
void ResetDefaultTexEnvs()
{
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
    {
        TexEnv& slot = s_DefaultTexEnvs[dimension];
        slot.ReleaseTextureObject();
        slot.dimension = slot.declaredDimension = dimension;
        slot.textureID = slot.boundTextureID = 0;
        slot.owner = nullptr;
        // No sheet owns these slots, so there is no scale and offset vector for them to keep up to
        // date.
        slot.stVector = nullptr;
        slot.uvScale[0] = slot.uvScale[1] = 1.0f;
        slot.mipBias = 0.0f;
        slot.scale[0] = slot.scale[1] = 1.0f;
        slot.offset[0] = slot.offset[1] = 0.0f;
        // -1 is the ID the lookups treat as no name, so a default slot names no further fallback.
        slot.defaultTextureName = -1;
    }
}

// A value of the sheets, looked up in the sheet and then the global sheet.
template <class Find>
auto FindInSheets(const PropertySheet* sheet, const PropertySheet* globalSheet, Find find,
                  int& source) -> decltype(find(*sheet))
{
    // The returned pointer leads into the sheet's own storage, so the callers copy the value at
    // once. A value in the sheet hides one of the same name in the global sheet.
    if (sheet != nullptr)
        if (auto* value = find(*sheet))
        {
            source = kPropertyFromSheet;
            return value;
        }
    if (globalSheet != nullptr)
        if (auto* value = find(*globalSheet))
        {
            source = kPropertyFromGlobalSheet;
            return value;
        }
    source = kPropertyNotFound;
    return nullptr;
}

// Accepts null so that a search result can be passed straight in. Texture ID 0 means empty and
// fails even for kTexDimAny; a slot holding a 2D texture fails when a cube is asked for.
bool Fits(const TexEnv* slot, int dimension)
{
    return slot != nullptr && slot->textureID != 0 &&
           (dimension == kTexDimAny || slot->dimension == dimension);
}

TexEnv* BuiltinTexEnv(int name)
{
    // Without a device the answer is null, which Fits turns down, so the lookup moves on to a
    // default slot.
    return IsGfxDevice() ? &GetGfxDevice().GetBuiltinTexture(FastPropertyName::BuiltinIndex(name))
                         : nullptr;
}
}  // namespace

float FindFloatProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                        int& source)
{
    // Set before the first return, so a missing name is reported as such; each later path
    // overwrites it.
    source = kPropertyNoName;
    if (name == -1)
        return 0.0f;
    // The ID alone decides this, so a sheet value stored under a built-in name is not consulted.
    // Built-in floats are read from the x of a built-in vector.
    if (FastPropertyName::IsBuiltinVector(name))
    {
        source = kPropertyFromBuiltin;
        return GetGfxDevice().GetBuiltinVector(FastPropertyName::BuiltinIndex(name)).x;
    }
    const float* value = FindInSheets(
        sheet, globalSheet, [name](const PropertySheet& s) { return s.FindFloat(name); }, source);
    return value != nullptr ? *value : 0.0f;
}

Vector4f FindVectorProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                            int& source)
{
    source = kPropertyNoName;
    if (name == -1)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (FastPropertyName::IsBuiltinVector(name))
    {
        source = kPropertyFromBuiltin;
        return GetGfxDevice().GetBuiltinVector(FastPropertyName::BuiltinIndex(name));
    }
    const Vector4f* value = FindInSheets(
        sheet, globalSheet, [name](const PropertySheet& s) { return s.FindVector(name); }, source);
    return value != nullptr ? *value : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

Matrix4x4f FindMatrixProperty(const PropertySheet* sheet, const PropertySheet* globalSheet,
                              int name, int& source)
{
    // Identity serves both the missing name and the missing value: a transform by it changes
    // nothing, where a zero matrix would collapse the geometry.
    Matrix4x4f identity;
    identity.SetIdentity();
    source = kPropertyNoName;
    if (name == -1)
        return identity;
    if (FastPropertyName::IsBuiltinMatrix(name))
    {
        source = kPropertyFromBuiltin;
        return GetGfxDevice().GetBuiltinMatrix(FastPropertyName::BuiltinIndex(name));
    }
    const Matrix4x4f* value = FindInSheets(
        sheet, globalSheet, [name](const PropertySheet& s) { return s.FindMatrix(name); }, source);
    return value != nullptr ? *value : identity;
}

ComputeBufferID FindBufferProperty(const PropertySheet* sheet, const PropertySheet* globalSheet,
                                   int name, int& source)
{
    source = kPropertyNoName;
    if (name == -1)
        return 0;
    // Buffers have no built-in step; the search starts at the sheet, and 0 stands for no buffer.
    const ComputeBufferID* value = FindInSheets(
        sheet, globalSheet, [name](const PropertySheet& s) { return s.FindBuffer(name); }, source);
    return value != nullptr ? *value : 0;
}

TexEnv& FindTexEnvProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                           int dimension, int& source)
{
    source = kPropertyNoName;
    if (name == -1)
        return GetDefaultTexEnv(dimension);

    // A built-in texture that does not fit goes straight to the default slot. Built-in names of
    // another kind enter neither branch and end there too.
    if (FastPropertyName::IsBuiltinTexture(name))
    {
        source = kPropertyFromBuiltin;
        TexEnv* builtin = BuiltinTexEnv(name);
        if (Fits(builtin, dimension))
            return *builtin;
    }
    else if (!FastPropertyName::IsBuiltin(name))
    {
        if (sheet != nullptr)
            if (TexEnv* slot = sheet->FindTexEnv(name))
            {
                // The source written at each step is provisional: it stands if that step returns,
                // and is replaced by the next step or by kPropertyNotFound at the end.
                source = kPropertyFromSheet;
                if (Fits(slot, dimension))
                    return *slot;
                // For example, an empty sheet slot whose fallback is a built-in 2D texture answers
                // a 2D request with that texture and reports kPropertyFromBuiltin.
                const int fallback = slot->defaultTextureName;
                if (FastPropertyName::IsBuiltinTexture(fallback))
                {
                    source = kPropertyFromBuiltin;
                    TexEnv* builtin = BuiltinTexEnv(fallback);
                    if (Fits(builtin, dimension))
                        return *builtin;
                }
                else if (fallback != -1 && !FastPropertyName::IsBuiltin(fallback) &&
                         globalSheet != nullptr)
                {
                    // The fallback is looked up in the global sheet and its own fallback is not
                    // followed, so names that refer to each other cannot loop.
                    source = kPropertyFromGlobalSheet;
                    TexEnv* global = globalSheet->FindTexEnv(fallback);
                    if (Fits(global, dimension))
                        return *global;
                }
            }
        // Also reached when the sheet has the slot but neither it nor its fallback fits, so the
        // fallback name wins over a global texture of the original name.
        if (globalSheet != nullptr)
            if (TexEnv* slot = globalSheet->FindTexEnv(name))
            {
                source = kPropertyFromGlobalSheet;
                if (Fits(slot, dimension))
                    return *slot;
            }
    }
    source = kPropertyNotFound;
    return GetDefaultTexEnv(dimension);
}

int GetTexturePropertyDimension(const PropertySheet* sheet, const PropertySheet* globalSheet,
                                int name)
{
    if (name == -1)
        return -1;
    if (FastPropertyName::IsBuiltin(name))
    {
        const TexEnv* builtin =
            FastPropertyName::IsBuiltinTexture(name) ? BuiltinTexEnv(name) : nullptr;
        return builtin != nullptr ? builtin->dimension : -1;
    }
    // The slot's texture ID is not tested: an empty slot in the sheet still answers with its
    // dimension and hides the global sheet's slot.
    for (const PropertySheet* candidate : {sheet, globalSheet})
        if (candidate != nullptr)
            if (const TexEnv* slot = candidate->FindTexEnv(name))
                return slot->dimension;
    return -1;
}

TexEnv& FindPropertyValueForBinding(int name, const PropertySheet* sheet,
                                    const ShaderGlobalState* globalState)
{
    // Required by the call but dropped, since this caller wants the slot and not its origin.
    int source;
    return FindTexEnvProperty(sheet,
                              globalState != nullptr ? &globalState->globalProperties : nullptr,
                              name, kTexDimAny, source);
}

TexEnv& GetDefaultTexEnv(int dimension)
{
    TAVIX_ASSERT(dimension >= 0 && dimension < kTexDimCount);
    // Keeps the index inside the array independently of the assert: a code of -1 ends at the
    // kTexDimAny slot.
    if (dimension < 0 || dimension >= kTexDimCount)
        dimension = kTexDimAny;
    return s_DefaultTexEnvs[dimension];
}

void InitializeOnce()
{
    ResetDefaultTexEnvs();
    s_GlobalMaximumLOD = INT_MAX;
}

void CleanupOnce()
{
    // Lets go of textures the default slots still hold. The level of detail limit can stay,
    // because InitializeOnce sets it again.
    ResetDefaultTexEnvs();
}

int GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}
}  // namespace Shadron
