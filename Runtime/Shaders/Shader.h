#pragma once
// Shader (class 48): the asset that materials reference. It keeps the shader
// text and, once parsed, the runtime shader. A shader that cannot run here
// runs with the error shader's runtime form (the shared default form, never
// owned by the shaders that use it) and reports itself unsupported. Shaders
// whose variants fail while drawing are queued and switched at frame start.
// Main thread, except OnAfterLoadThreaded.

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/RuntimeShader.h"

class ChannelAssigns;
struct ShaderGlobalState;

class Shader : public TextAsset
{
    TAVIX_DECLARE_OBJECT_CLASS(Shader, TextAsset)
    TAVIX_DECLARE_TRANSFER()
public:
    using DependencyList = ShaderDependencyList;

    explicit Shader(MemLabelIdentifier label, ObjectCreationMode mode);

    void OnAfterLoadThreaded() override;
    void OnAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    // New text: parsed at once; answers whether the shader can run here.
    bool SetScriptData(const EngineString& text, bool binary) override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const EngineString& GetScriptName() const override { return m_ParsedName; }

    // Not on the default form.
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    // Makes the pass current on the device; null for a grab pass or when the
    // shader has no runtime form.
    const ChannelAssigns* SetPass(int subShader, int pass, uint32_t stateKey,
                                  const Shadron::PropertySheet* sheet,
                                  const ShaderGlobalState* globalState);
    // A new sheet of the declared defaults; the caller owns the reference.
    Shadron::PropertySheet* MakeProperties() const;
    Shadron::Pass* GetShadowCasterPass(int subShader, int& passIndex) const;
    // The first shadow caster pass of any subshader, or null.
    Shadron::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int FindSubShaderWithTagValue(int tagName, int tagValue) const;
    Shader* GetDependency(const char* name) const;
    bool IsBatchingDisabled(float lodFade) const;

    Shadron::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const DependencyList& GetDependencies() const { return m_Dependencies; }
    void SetDependencies(const DependencyList& dependencies) { m_Dependencies = dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool NeedsParse() const { return m_NeedsParse; }

    // The built-in shaders, loaded on first use; GetErrorShader also makes
    // its runtime form the default form.
    static Shader* GetErrorShader();
    static Shader* GetClearShader();
    static void LoadErrorShaderAtStartup();
    // What loading the built-in error shader does, for a shader made another
    // way: it becomes the error shader and its runtime form the default form.
    static void SetErrorShader(Shader* shader);
    // Likewise for the clear shader.
    static void SetClearShader(Shader* shader);
    static Shadron::RuntimeShader* GetDefaultForm();
    // Parses a shader read but not parsed yet.
    static void EnsureParsed(Shader* shader);
    static void QueueErrorFallback(const Shader* shader);
    static void QueueRecheck(const Shader* shader);
    static void ResolvePendingShaderChanges();
    static void ReloadAllShaders();
    // Frees the default form and forgets the built-in shaders.
    static void DeleteDefaultParsedShader();

protected:
    ~Shader() override = default;

private:
    void Parse(const EngineString& text);
    void PostParse();
    // Destroys an owned runtime form; the pointer is null afterwards.
    void DestroyRuntimeShader();
    void ClearShadowCaster();
    void SwitchToDefaultForm();

    Shadron::RuntimeShader* m_RuntimeShader = nullptr;
    Shadron::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    EngineString m_ParsedName;
    DependencyList m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// The shader a text names (fallback, UsePass, dependency). Baked: only the
// listed dependencies, also under their legacy names; else the name map, and
// the found shader joins the list.
Shader* FindShaderForReference(const char* name, Shader::DependencyList& dependencies, bool baked);

// What the script call that applies a material pass remembers for immediate
// drawing; cleared when that shader's runtime form goes.
struct ScriptPassRecord
{
    int shaderInstanceID = 0;
    const ChannelAssigns* channels = nullptr;
};
ScriptPassRecord& GetScriptPassRecord();
