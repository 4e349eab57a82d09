/*
 * Turns shader text into a runtime form and manages that form through loading, reparsing, failure
 * and destruction. Parse builds the form or falls back to the shared default form, and PostParse
 * must follow it to choose the active subshader and find the shadow caster. References between
 * shaders can parse other shaders in the middle of a parse, so the parser's current shader name is
 * saved and restored around them. Process-wide statics hold the default form, the built-in shaders
 * and the queues of shaders to recheck or switch. Code that frees or replaces a form must first
 * compare it with the default form, which many shaders may point at.
 */
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderBuilder.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Streaming/ResourceManager.h"

TAVIX_IMPLEMENT_CLASS(Shader);

namespace
{
const char* const kErrorShaderName = "Internal-ErrorShader.shader";
const char* const kClearShaderName = "Internal-Clear.shader";

using InstanceIDList = std::vector<int, stl_allocator<int, kMemShader>>;

// State shared by all shaders, created on first use by Statics(). The queues hold instance IDs
// instead of pointers, so a shader destroyed while it waits is simply not found later.
struct ShaderStatics
{
    Shadron::RuntimeShader* defaultForm = nullptr;
    PPtr<Shader> errorShader;
    PPtr<Shader> clearShader;
    InstanceIDList pendingSwitchToDefault;
    InstanceIDList pendingRecheck;
    ScriptPassRecord scriptPass;
};
ShaderStatics* s_Statics = nullptr;

ShaderStatics& Statics()
{
    if (s_Statics == nullptr)
        s_Statics = TAVIX_NEW(ShaderStatics, kMemShader)();
    return *s_Statics;
}

void FreeStatics(void*)
{
    if (s_Statics == nullptr)
        return;
    // No shader frees the default form, since DestroyRuntimeShader skips it, so it is freed here
    // together with the statics.
    TAVIX_DELETE(s_Statics->defaultForm, kMemShader);
    TAVIX_DELETE(s_Statics, kMemShader);
    s_Statics = nullptr;
}

InitCleanupRegistration s_ShaderStatics(nullptr, &FreeStatics);

// Two prints make up one console line, so the format has to end the line itself and take exactly
// one string.
void PrintShaderWarning(const char* format, const char* name)
{
    PrintfConsole("WARNING: Shader ");
    PrintfConsole(format, name);
}

// Only the channels pointer is cleared, and only if the record belongs to this shader; another
// shader's record stays usable.
void ForgetScriptPass(const Shader& shader)
{
    ScriptPassRecord& record = Statics().scriptPass;
    if (record.shaderInstanceID == shader.GetInstanceID())
        record.channels = nullptr;
}

Shader* LoadBuiltinShader(PPtr<Shader>& slot, const char* name)
{
    // The slot serves as the cache. While it does not resolve, each call asks the resource manager
    // again.
    if (Shader* shader = slot.Deref())
        return shader;
    slot = PPtr<Shader>(
        static_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, name)));
    return slot.Deref();
}
}  // namespace

ScriptPassRecord& GetScriptPassRecord()
{
    return Statics().scriptPass;
}

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // A new shader borrows the default form until its text is parsed; this is null as long as no
    // error shader has supplied one.
    m_RuntimeShader = GetDefaultForm();
    if (mode != kCreateObjectFromNonMainThread)
        PostParse();
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // A written shader resolves its references through its dependency list.
    if constexpr (TransferFunction::IsWriting())
    {
        // The stored flag is true whatever m_ShaderIsBaked holds, so the shader in memory keeps
        // its own value while the copy read back uses the baked lookup.
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
    {
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    }
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(Shader);

Shadron::RuntimeShader* Shader::GetDefaultForm()
{
    // Reads the pointer directly instead of calling Statics(), so asking for the form never
    // allocates. OnAfterLoadThreaded relies on this, as it can run off the main thread.
    return s_Statics != nullptr ? s_Statics->defaultForm : nullptr;
}

void Shader::OnAfterLoadThreaded()
{
    // Only a form this shader does not own is dropped here. Clearing the pointer and setting the
    // flag lets EnsureParsed build the shader if another one refers to it before its own
    // OnAfterLoad.
    if (m_RuntimeShader == nullptr || m_RuntimeShader == GetDefaultForm())
    {
        m_RuntimeShader = nullptr;
        ClearShadowCaster();
        m_NeedsParse = true;
    }
}

void Shader::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // Parses whether or not m_NeedsParse is set. Without a device Parse only sets the flag, and
    // PostParse then does nothing if there is no form.
    Parse(m_Script);
    PostParse();
}

void Shader::CleanupBeforeDestroy()
{
    // Needed in addition to the call in DestroyRuntimeShader, which returns early for a shader on
    // the default form and would leave its record in place.
    ForgetScriptPass(*this);
    DestroyRuntimeShader();
    Super::CleanupBeforeDestroy();
}

bool Shader::SetScriptData(const EngineString& text, bool)
{
    m_Script = text;
    // The cached pass belongs to the form that Parse is about to free.
    ClearShadowCaster();
    Parse(m_Script);
    PostParse();
    return IsSupported();
}

bool Shader::IsSupported() const
{
    // The error shader runs its own form.
    return m_RuntimeShader != nullptr && (m_RuntimeShader != GetDefaultForm() ||
                                          Statics().errorShader.GetInstanceID() == GetInstanceID());
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0;
}

void Shader::DestroyRuntimeShader()
{
    if (m_RuntimeShader == nullptr || m_RuntimeShader == GetDefaultForm())
        return;
    // The record's channels must not outlive the form, so they are forgotten before the delete.
    ForgetScriptPass(*this);
    Shadron::RuntimeShader* form = m_RuntimeShader;
    // Cleared first: a fallback or UsePass that reaches this shader while it
    // is parsed again must not find the freed form.
    m_RuntimeShader = nullptr;
    TAVIX_DELETE(form, kMemShader);
}

void Shader::ClearShadowCaster()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::Parse(const EngineString& text)
{
    // Without a device there is nothing to build for; parsed once one exists.
    if (!IsGfxDevice())
    {
        m_NeedsParse = true;
        return;
    }
    // Cleared before building, which also ends reference cycles: if A falls back to B and B to A,
    // the nested EnsureParsed(A) finds the flag already false and returns instead of parsing A
    // again.
    m_NeedsParse = false;
    DestroyRuntimeShader();
    // DestroyRuntimeShader leaves a borrowed default form in place, so the pointer is dropped
    // here.
    if (m_RuntimeShader == GetDefaultForm())
        m_RuntimeShader = nullptr;

    Shadron::ShaderErrors errors;
    Shadron::ParserShader* tree = nullptr;
    // The build may add to m_Dependencies: each reference it resolves through
    // FindShaderForReference joins the list unless the shader is baked.
    m_RuntimeShader =
        Shadron::ParseAndBuildShader(text.data(), text.size(), m_Dependencies, m_ShaderIsBaked,
                                     &tree, errors, GetGfxDevice().GetRenderer(), this);
    Shadron::DestroyParserShader(tree);
    ClearShadowCaster();
    // The name comes from parser state shared by all parses. A parse nested inside this one has to
    // put it back, or this shader would take the name of its fallback.
    m_ParsedName = ShaderParser::GetCurrentShaderName();
    // What made the text unusable is shown, not lost with the error list.
    for (const Shadron::ShaderError& error : errors.GetErrors())
        if (!error.warning)
        {
            PrintfConsole("WARNING: Shader ");
            PrintfConsole("Error in '%s': %s at line %d\n", m_ParsedName.c_str(),
                          error.message.c_str(), error.line);
        }

    Shadron::RuntimeShader* defaultForm = GetDefaultForm();
    // The default pass goes in only when the device has no fixed function, the active subshader
    // asks for it and a default form with a subshader exists. It goes to the front and moves the
    // other passes up by one, so pass indices may be taken only afterwards, as PostParse does.
    if (!GetGraphicsCaps().hasFixedFunction && m_RuntimeShader != nullptr &&
        defaultForm != nullptr && !defaultForm->subShaders.empty() &&
        m_RuntimeShader->GetActiveSubShader().needsDefaultPass)
    {
        PrintShaderWarning("Unsupported: '%s' - Inserting default pass.\n", m_ParsedName.c_str());
        m_RuntimeShader->GetActiveSubShader().InsertPassAtFront(
            defaultForm->GetActiveSubShader().passes[0]);
    }
    if (m_RuntimeShader == nullptr)
    {
        PrintShaderWarning("Unsupported: '%s' - Setting to default shader.\n",
                           m_ParsedName.c_str());
        // This can itself be null when no error shader has been set, so the other methods still
        // test the pointer.
        m_RuntimeShader = defaultForm;
    }
}

void Shader::PostParse()
{
    // Cleared before the early return, so a shader without a form or without a matching pass
    // reports no shadow caster.
    ClearShadowCaster();
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->SelectActiveSubShader();
    const int shadowCaster = ShaderTagName::Intern("SHADOWCASTER");
    // Goes through all subshaders, not just the active one, and stops at the first match. The
    // index kept is the position within that pass's own subshader.
    for (const Shadron::SubShader* subShader : m_RuntimeShader->subShaders)
        for (int i = 0; i < subShader->passCount; ++i)
            if (subShader->passes[i]->GetTag(kTagLightMode) == shadowCaster)
            {
                m_ShadowCasterPass = subShader->passes[i];
                m_ShadowCasterPassIndex = i;
                return;
            }
}

// The indices are not checked, so they must be valid for the current form. A switch to the default
// form can change how many subshaders and passes there are.
const ChannelAssigns* Shader::SetPass(int subShader, int pass, uint32_t stateKey,
                                      const Shadron::PropertySheet* sheet,
                                      const ShaderGlobalState* globalState)
{
    if (m_RuntimeShader == nullptr)
        return nullptr;
    return m_RuntimeShader->subShaders[subShader]->passes[pass]->ApplyPass(stateKey, sheet,
                                                                           globalState, this);
}

Shadron::PropertySheet* Shader::MakeProperties() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->MakeProperties() : nullptr;
}

Shadron::Pass* Shader::GetShadowCasterPass(int subShader, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr)
        return nullptr;
    const Shadron::SubShader& sub = *m_RuntimeShader->subShaders[subShader];
    if (!sub.castsShadows)
        return nullptr;
    // -1 means the subshader names no caster of its own, and the shader-wide pass from PostParse
    // is used. That pass may sit in another subshader, and passIndex then counts within that one.
    if (sub.shadowCasterPass != -1)
    {
        passIndex = sub.shadowCasterPass;
        return sub.passes[sub.shadowCasterPass];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::FindSubShaderWithTagValue(int tagName, int tagValue) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (size_t i = 0; i < m_RuntimeShader->subShaders.size(); ++i)
        if (m_RuntimeShader->subShaders[i]->GetTag(tagName) == tagValue)
            return int(i);
    return -1;
}

Shader* Shader::GetDependency(const char* name) const
{
    if (m_RuntimeShader == nullptr)
        return nullptr;
    const char* shaderName = m_RuntimeShader->FindDependencyShaderName(name);
    if (shaderName == nullptr || shaderName[0] == '\0')
        return nullptr;
    // The lookup needs a list it can change: for a shader that is not baked, the first successful
    // call adds the dependency, and later calls find it already there.
    DependencyList& dependencies = const_cast<DependencyList&>(m_Dependencies);
    return FindShaderForReference(shaderName, dependencies, m_ShaderIsBaked);
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    if (m_RuntimeShader == nullptr)
        return false;
    switch (m_RuntimeShader->disableBatching)
    {
        case 1:
            return true;
        case 2:
            // Mode 2 depends on the fade: 0.5 disables batching and exactly 0 allows it.
            return lodFade != 0.0f;
        default:
            return false;
    }
}

Shader* Shader::GetErrorShader()
{
    ShaderStatics& statics = Statics();
    if (Shader* shader = statics.errorShader.Deref())
        return shader;
    Shader* shader = LoadBuiltinShader(statics.errorShader, kErrorShaderName);
    // Loading fills only the slot; this call also supplies the default form that unsupported
    // shaders run with.
    SetErrorShader(shader);
    return shader;
}

void Shader::SetErrorShader(Shader* shader)
{
    ShaderStatics& statics = Statics();
    statics.errorShader = PPtr<Shader>(shader);
    // Kept for the process: shaders that cannot run point at it.
    if (shader != nullptr && statics.defaultForm == nullptr)
        statics.defaultForm = shader->m_RuntimeShader;
}

Shader* Shader::GetClearShader()
{
    return LoadBuiltinShader(Statics().clearShader, kClearShaderName);
}

void Shader::SetClearShader(Shader* shader)
{
    Statics().clearShader = PPtr<Shader>(shader);
}

void Shader::LoadErrorShaderAtStartup()
{
    GetErrorShader();
}

void Shader::EnsureParsed(Shader* shader)
{
    if (shader == nullptr || !shader->m_NeedsParse)
        return;
    // Saved because this can run in the middle of another shader's parse, which reads the current
    // name once its build is done.
    const EngineString reading = ShaderParser::GetCurrentShaderName();
    shader->Parse(shader->m_Script);
    shader->PostParse();
    ShaderParser::SetCurrentShaderName(reading.c_str());
}

Shader* FindShaderForReference(const char* name, Shader::DependencyList& dependencies, bool baked)
{
    const EngineString reading = ShaderParser::GetCurrentShaderName();
    Shader* found = nullptr;
    if (baked)
    {
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* shader = reference.Deref();
            if (shader == nullptr)
                continue;
            // GetName returns the name found by parsing, so a dependency not parsed yet could not
            // match before this call.
            Shader::EnsureParsed(shader);
            // A baked list may hold the shader under its current name while the text uses the old
            // one: a reference to "VertexLit" also matches "Legacy Shaders/VertexLit".
            const char* current = ScriptMapper::LegacyShaderName(name);
            if (std::strcmp(shader->GetName(), name) == 0 ||
                (current != nullptr && std::strcmp(shader->GetName(), current) == 0))
            {
                found = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
    {
        found = mapper->FindShader(name);
    }
    ShaderParser::SetCurrentShaderName(reading.c_str());
    if (found == nullptr)
        return nullptr;
    Shader::EnsureParsed(found);
    // The list holds each found shader once, however many times the text names it. A baked list is
    // left as it was read.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(found)) ==
                      dependencies.end())
        dependencies.push_back(PPtr<Shader>(found));
    return found;
}

void Shader::QueueErrorFallback(const Shader* shader)
{
    if (shader != nullptr)
        Statics().pendingSwitchToDefault.push_back(shader->GetInstanceID());
}

void Shader::QueueRecheck(const Shader* shader)
{
    // The shader is only noted here; its form stays in use until ResolvePendingShaderChanges runs.
    if (shader != nullptr)
        Statics().pendingRecheck.push_back(shader->GetInstanceID());
}

void Shader::SwitchToDefaultForm()
{
    DestroyRuntimeShader();
    m_RuntimeShader = GetDefaultForm();
    ClearShadowCaster();
}

void Shader::ResolvePendingShaderChanges()
{
    ShaderStatics& statics = Statics();
    if (statics.pendingRecheck.empty() && statics.pendingSwitchToDefault.empty())
        return;
    InstanceIDList recheck;
    // Swapping empties the shared queue before the walk, so a request made during the loop waits
    // for the next call and cannot disturb the iteration.
    recheck.swap(statics.pendingRecheck);
    for (int id : recheck)
    {
        Shader* shader = PPtr<Shader>(id).Deref();
        if (shader == nullptr || shader->m_RuntimeShader == nullptr ||
            shader->m_RuntimeShader == GetDefaultForm())
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        // Rechecks run first so that a shader left with no subshaders is queued here and switched
        // by the loop below in the same call.
        if (shader->m_RuntimeShader->subShaders.empty())
            statics.pendingSwitchToDefault.push_back(id);
        else
            // The active subshader and the shadow caster pass may be gone.
            shader->PostParse();
    }
    InstanceIDList switchToDefault;
    switchToDefault.swap(statics.pendingSwitchToDefault);
    for (int id : switchToDefault)
    {
        Shader* shader = PPtr<Shader>(id).Deref();
        // An ID may be queued more than once. The first pass switches the shader, and later ones
        // find it on the default form and skip it.
        if (shader != nullptr && shader->m_RuntimeShader != GetDefaultForm())
            shader->SwitchToDefaultForm();
    }
}

void Shader::ReloadAllShaders()
{
    dynamic_array<int> ids;
    Object::FindAllDerivedObjectIDs(kClassID, &ids, true);
    InstanceIDList unloaded;
    for (int id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::IDToPointer(id));
        if (shader == nullptr || shader->m_RuntimeShader == GetDefaultForm())
            continue;
        // All forms go before the first one is rebuilt, so a fallback or UsePass reached during
        // the second loop meets a shader marked for parsing and not an old form.
        shader->DestroyRuntimeShader();
        shader->ClearShadowCaster();
        shader->m_NeedsParse = true;
        unloaded.push_back(id);
    }
    const int errorShader = Statics().errorShader.GetInstanceID();
    for (int id : unloaded)
    {
        Shader* shader = static_cast<Shader*>(Object::IDToPointer(id));
        // Parsing one shader can parse others through EnsureParsed, so the flag is tested again to
        // avoid building them twice.
        if (shader == nullptr || id == errorShader || !shader->m_NeedsParse)
            continue;
        shader->Parse(shader->m_Script);
        shader->PostParse();
    }
    // Render states were made again: every material's keys must be too.
    Material::ForEachListedMaterial([](Material& material) { material.MarkStateKeysDirty(); });
}

void Shader::DeleteDefaultParsedShader()
{
    ShaderStatics& statics = Statics();
    if (Shader* errorShader = statics.errorShader.Deref();
        errorShader != nullptr && errorShader->m_RuntimeShader == statics.defaultForm)
        errorShader->m_RuntimeShader = nullptr;
    TAVIX_DELETE(statics.defaultForm, kMemShader);
    // With the pointer null again, the next SetErrorShader can supply a new default form.
    statics.defaultForm = nullptr;
}
