/*
 * Makes shader objects from text and enters them in a name map that takes over the manager slot
 * while a scope lives. The constructor installs the map before it gives the error shader its text,
 * and the destructor takes down the listed shaders, the default form, the error shader and the map
 * before it puts the previous slot value back. Add and AddUnparsed list what they make in
 * m_Shaders, so a single shader must be destroyed through Destroy, or the destructor would destroy
 * it again.
 */
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

#include <algorithm>

#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace
{
const char* const kErrorShaderText =
    "Shader \"Hidden/Test Error\" { SubShader { Pass { Color (1,0,1,1) } } }";
}  // namespace

TextureCombiners* NewTestCombiners(int count, const TextureCombinerDesc* stages)
{
    auto* made = TAVIX_NEW(TextureCombiners, kMemGfxDevice)();
    made->count = count;
    made->stages = stages;
    return made;
}

void DeleteTestCombiners(TextureCombiners*& combiners)
{
    TAVIX_DELETE(combiners, kMemGfxDevice);
    combiners = nullptr;
}

ShaderAssetScope::ShaderAssetScope(const char* errorShaderText)
    : m_Mapper(static_cast<ScriptMapper*>(CreateObjectFromClassID(
          ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault))),
      m_PreviousMapper(GetManagerPtrFromContext(kScriptMapperSlot))
{
    SetManagerInContext(kScriptMapperSlot, m_Mapper);
    m_ErrorShader = Make();
    m_ErrorShader->SetScript(errorShaderText != nullptr ? errorShaderText : kErrorShaderText);
    Shader::SetErrorShader(m_ErrorShader);
}

ShaderAssetScope::~ShaderAssetScope()
{
    // Destroy also erases the entry, which is what ends this loop.
    while (!m_Shaders.empty())
        Destroy(m_Shaders.back());
    Shader::DeleteDefaultParsedShader();
    Shader::SetErrorShader(nullptr);
    DestroySingleObject(m_ErrorShader);
    DestroySingleObject(m_Mapper);
    SetManagerInContext(kScriptMapperSlot, m_PreviousMapper);
}

Shader* ShaderAssetScope::Make()
{
    return static_cast<Shader*>(
        CreateObjectFromClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
}

Shader* ShaderAssetScope::Add(const std::string& text)
{
    Shader* shader = Make();
    m_Shaders.push_back(shader);
    shader->SetScript(EngineString(text.data(), text.size()));
    m_Mapper->AddShader(shader, shader->GetName());
    return shader;
}

Shader* ShaderAssetScope::AddUnparsed(const std::string& text, const char* name)
{
    Shader* shader = static_cast<Shader*>(
        CreateObjectFromClassID(Shader::kClassID, 0, kMemShader, kCreateObjectFromNonMainThread));
    m_Shaders.push_back(shader);
    shader->AssignScript(EngineString(text.data(), text.size()));
    shader->OnAfterLoadThreaded();
    // The text is not parsed yet, so the caller has to supply the name.
    m_Mapper->AddShader(shader, name);
    return shader;
}

void ShaderAssetScope::Destroy(Shader* shader)
{
    // The shader must still be listed: erasing the end iterator is undefined.
    m_Shaders.erase(std::find(m_Shaders.begin(), m_Shaders.end(), shader));
    DestroySingleObject(shader);
}
