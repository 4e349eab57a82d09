/*
 * Builds a runtime shader from shader text or from a finished parse tree. Control runs from the
 * parse into BuildShader, which fills the default property sheet, builds each subshader with its
 * passes, then resolves the fallback and, last, the dependencies. That order is needed because the
 * final step removes unsupported subshaders and gathers state properties over the complete list,
 * fallback entries included. Passes are reference counted, so subshaders can share them. Problems
 * in the shader text go to the caller's error list, while a fallback or dependency that can't be
 * found is only printed to the console.
 */
#include "Runtime/Shaders/Reader/ShaderBuilder.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/TexEnv.h"

namespace Shadron
{
namespace
{
// Takes any property ID, so callers need no test of their own: -1 stands for a literal and is
// ignored. Callers pass 4 bytes for a single component and 16 for a whole vector or a texture
// name.
void RegisterRead(UsedNameSet& names, int property, uint32_t bytes)
{
    if (property != -1)
        names.Add(property, bytes);
}

void AddDefaultProperty(PropertySheet& sheet, const ParserProperty& property)
{
    const int id = FastPropertyName::NameToIndex(property.name.c_str());
    // Two separate reasons lead to the gamma mark: the colour type, or the flag on a property of
    // another type. A float with kParserPropGamma is therefore marked as well.
    if (property.type == kParserPropColor || (property.flags & kParserPropGamma) != 0)
        sheet.AddGammaProperty(id);
    switch (property.type)
    {
        case kParserPropTexture:
        {
            PropertySheet::TextureProperty& slot = sheet.GetOrCreateTexEnv(id);
            // A name declared twice reaches the same slot again. The TexEnv of the earlier
            // declaration is deleted first, so the later one wins.
            TAVIX_DELETE(slot.texEnv, kMemShader);
            slot.texEnv = TAVIX_NEW(TexEnv, kMemShader)(
                FastPropertyName::NameToIndex(property.defaultTexture.c_str()),
                property.textureDimension);
            slot.texEnv->owner = &sheet;
            break;
        }
        case kParserPropFloat:
        case kParserPropRange:
            // A float or range has its value in component 0; the other three are not used.
            sheet.SetFloat(id, property.defaultValue[0]);
            break;
        // Every remaining type, colours included, is stored as a vector of four.
        default:
            sheet.SetVector(id, Vector4f(property.defaultValue[0], property.defaultValue[1],
                                         property.defaultValue[2], property.defaultValue[3]));
            break;
    }
}

void CopyStage(const ParserTextureStage& parsed, TextureCombinerDesc& stage,
               UsedNameSet& readProperties)
{
    stage.textureName = parsed.textureName;
    RegisterRead(readProperties, parsed.textureName, 16);
    stage.colorCombiner = parsed.colorCombiner;
    stage.alphaCombiner = parsed.alphaCombiner;
    // Without a constant colour, the colour fields of the stage keep the values they got when
    // BuildPass resized the array.
    if (parsed.hasConstantColor)
    {
        const StateVector& color = parsed.constantColor;
        stage.colorProperty = color.vectorProperty;
        const StateValue* components[4] = {&color.x, &color.y, &color.z, &color.w};
        for (int i = 0; i < 4; ++i)
        {
            // A component bound to a property gets 0 as its constant. (0.5, [_A], 0, 1) becomes
            // the constants 0.5, 0, 0, 1, with the ID of _A in componentProperty[1] and -1 in the
            // other three.
            stage.constantColor[i] = components[i]->property == -1 ? components[i]->value : 0.0f;
            stage.componentProperty[i] = components[i]->property;
        }
        // A property for the whole vector is one read of 16 bytes and the components are then not
        // registered. Otherwise each bound component is a read of 4 bytes.
        if (color.vectorProperty != -1)
            RegisterRead(readProperties, color.vectorProperty, 16);
        else
            for (const StateValue* component : components)
                RegisterRead(readProperties, component->property, 4);
        stage.hasConstantColor = true;
    }
    stage.usesLightmapMatrix = parsed.usesLightmapMatrix;
}

// "Shader Name/PASSNAME": the passes of the named shader's first subshader
// with exactly that name; false when none was added.
bool AddUsedPasses(SubShader& subShader, const EngineString& path,
                   ShaderDependencyList& dependencies, bool baked, ShaderErrors& errors)
{
    // The split is at the last slash because shader names can contain slashes: "FX/Glow/BASE"
    // gives "FX/Glow" and "BASE". A path with no slash, or with its only slash at the start, has
    // no shader name and is an error.
    const size_t slash = path.rfind('/');
    if (slash == EngineString::npos || slash == 0)
    {
        errors.AddError(
            ("UsePass: unable to separate shader/passname part in '" + path + "'").c_str(), -1,
            false);
        return false;
    }
    const EngineString shaderName = path.substr(0, slash);
    const char* passName = path.c_str() + slash + 1;
    Shader* shader = FindShaderForReference(shaderName.c_str(), dependencies, baked);
    // These cases return false without adding an error. The caller then drops the subshader that
    // asked for the pass.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr ||
        shader->GetRuntimeShader()->subShaders.empty())
        return false;
    // Several passes can match, so success is read from the change in the count and not from a
    // single result.
    const int before = subShader.passCount;
    subShader.AppendPassesNamed(passName, *shader->GetRuntimeShader()->subShaders[0]);
    return subShader.passCount != before;
}
}  // namespace

RuntimeShader* ParseAndBuildShader(const char* text, size_t length,
                                   ShaderDependencyList& dependencies, bool keepDependencies,
                                   ParserShader** outTree, ShaderErrors& errors, int rendererCode,
                                   const Shader* shaderObject)
{
    // Has to come before the parse, so that the HasErrors test below speaks of this text alone.
    errors.Clear();
    ParserShader* tree = ParseShaderText(text, length, rendererCode, &errors);
    *outTree = tree;
    // The tree has already been handed out here. When errors were found in a text that did parse,
    // the caller gets null as the shader but still owns a tree.
    if (tree == nullptr || errors.HasErrors())
        return nullptr;
    RuntimeShader* shader =
        BuildShader(*tree, dependencies, keepDependencies, errors, shaderObject);
    // The list now includes the fallback's subshaders and has lost the unsupported ones, so empty
    // means that nothing is left to run. Errors added during the build don't cause a null result
    // by themselves.
    if (!shader->subShaders.empty())
        return shader;
    if (!tree->fallbackFlag)
        errors.AddError("No subshaders can run on this graphics card", -1, true);
    TAVIX_DELETE(shader, kMemShader);
    return nullptr;
}

// Doesn't return null: a shader left with no subshaders is still returned, and ParseAndBuildShader
// decides what to do with it. The caller owns the result.
RuntimeShader* BuildShader(const ParserShader& tree, ShaderDependencyList& dependencies,
                           bool keepDependencies, ShaderErrors& errors, const Shader* shaderObject)
{
    // The same flag is passed on as baked to each shader lookup. Either the lookups get the list
    // as the caller filled it, or they start with an empty one.
    if (!keepDependencies)
        dependencies.clear();
    RuntimeShader* shader = TAVIX_NEW(RuntimeShader, kMemShader)();
    // A shader that names itself as its fallback gets a warning, and fallbackName stays empty,
    // which makes ResolveFallback return at once.
    if (!tree.fallbackName.empty() && tree.fallbackName == tree.name)
        errors.AddError(
            FormatString("can't fallback to the same shader name '%s'", tree.name.c_str()).c_str(),
            0, true);
    else
        shader->fallbackName = tree.fallbackName;
    shader->customEditor = tree.customEditor;
    for (const ParserDependency& dependency : tree.dependencies)
        shader->dependencies.push_back({dependency.name, dependency.shaderName});

    shader->defaultProperties = TAVIX_NEW(PropertySheet, kMemShader)();
    for (const ParserProperty& property : tree.properties)
        AddDefaultProperty(*shader->defaultProperties, property);

    shader->subShaders.reserve(tree.subShaders.size());
    // A null result costs only that subshader; the ones after it are still built, in the order of
    // the text.
    for (const ParserSubShader* parsed : tree.subShaders)
        if (SubShader* subShader =
                BuildSubShader(*parsed, dependencies, keepDependencies, errors, shaderObject))
            shader->subShaders.push_back(subShader);

    shader->ResolveFallback(dependencies, keepDependencies);
    shader->ResolveDependencies(dependencies, keepDependencies);
    return shader;
}

SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies,
                          bool keepDependencies, ShaderErrors& errors, const Shader* shaderObject)
{
    SubShader* subShader = TAVIX_NEW(SubShader, kMemShader)();
    subShader->passes.reserve(parsed.passes.size());
    for (const ParserBasePass* base : parsed.passes)
    {
        if (base->kind == kParserPassNormal)
        {
            // A null pass is skipped and the subshader lives on, unlike a UsePass that finds
            // nothing.
            if (Pass* pass = BuildPass(*static_cast<const ParserPass*>(base), shaderObject))
                subShader->AddPass(pass);
        }
        else if (base->kind == kParserPassUse)
        {
            const EngineString& path = static_cast<const ParserUsePass*>(base)->passPath;
            // One UsePass without a match rejects the whole subshader, so none is returned with a
            // used pass missing.
            if (!AddUsedPasses(*subShader, path, dependencies, keepDependencies, errors))
            {
                TAVIX_DELETE(subShader, kMemShader);
                return nullptr;
            }
        }
        else if (base->kind == kParserPassGrab)
        {
            subShader->AddPass(BuildGrabPass(*static_cast<const ParserGrabPass*>(base)));
        }
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader;
}

Pass* BuildPass(const ParserPass& parsed, const Shader* shaderObject)
{
    // Decided before anything is allocated. Tag values are IDs, so interning "Deferred" turns the
    // text comparison into a comparison of two IDs.
    if (!GetGraphicsCaps().supportsDeferredShadingPath)
    {
        auto tag = parsed.state.tags.find(kTagLightMode);
        if (tag != parsed.state.tags.end() && tag->second == ShaderTagName::Intern("Deferred"))
            return nullptr;
    }
    Pass* pass = TAVIX_NEW(Pass, kMemShader)(kPassKindNormal);
    // The same readProperties set is passed to the state, program and stage conversions in turn,
    // so it ends up with the reads of all three.
    pass->state.Convert(parsed.state, &pass->readProperties);
    CopyChannels(parsed.state.channels, pass->channels);
    pass->tags = parsed.state.tags;
    pass->name = parsed.state.name;

    for (int type = 0; type < kParserProgramTypeCount; ++type)
    {
        if (parsed.programs[type] == nullptr)
            continue;
        Program* program = CreateProgram(*parsed.programs[type], type, parsed.state.passSetting,
                                         &pass->readProperties, shaderObject);
        // Must come before Release, which gives up the reference obtained from CreateProgram. A
        // null program is passed to the state as well.
        pass->state.SetProgram(type, program);
        if (program != nullptr)
            program->Release(kMemShader);
    }
    pass->state.FinishPrograms();

    pass->textureCombiners.resize(parsed.textureStages.size());
    for (size_t i = 0; i < parsed.textureStages.size(); ++i)
        CopyStage(parsed.textureStages[i], pass->textureCombiners[i], pass->readProperties);
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = TAVIX_NEW(Pass, kMemShader)(kPassKindGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    // A grab pass without a texture name keeps the grabTextureName that the constructor gave it.
    if (!parsed.textureName.empty())
        pass->grabTextureName = FastPropertyName::NameToIndex(parsed.textureName.c_str());
    return pass;
}

// ---------------------------------------------------------------- subshader passes

void SubShader::InsertPassAtFront(Pass* pass)
{
    // The added reference belongs to this subshader, so the caller keeps its own. passCount must
    // stay in step with the vector, as ResolveDependencies uses it as a loop bound.
    pass->AddRef();
    passes.insert(passes.begin(), pass);
    ++passCount;
}

// Shares every pass with exactly this name, in source order and with case respected. The source
// must be another subshader, because adding to the list being walked would invalidate the loop.
void SubShader::AppendPassesNamed(const char* name, const SubShader& source)
{
    for (Pass* pass : source.passes)
        if (pass->name == name)
        {
            // AddPass takes over a reference, as BuildSubShader shows by handing it new passes
            // without releasing them. A shared pass therefore needs an extra one first.
            pass->AddRef();
            AddPass(pass);
        }
}

// ---------------------------------------------------------------- fallback and dependencies

void RuntimeShader::ResolveFallback(ShaderDependencyList& dependencies, bool baked)
{
    if (fallbackName.empty())
        return;
    Shader* fallback = FindShaderForReference(fallbackName.c_str(), dependencies, baked);
    const char* name = ShaderParser::GetCurrentShaderName();
    if (fallback == nullptr)
    {
        PrintfConsole("Shader '%s': fallback shader '%s' not found\n", name, fallbackName.c_str());
        return;
    }
    RuntimeShader* form = fallback->GetRuntimeShader();
    if (form == nullptr)
    {
        PrintfConsole("Shader '%s': failed to set fallback shader '%s'\n", name,
                      fallbackName.c_str());
        return;
    }
    subShaders.reserve(subShaders.size() + form->subShaders.size());
    // The fallback's subshaders go behind the shader's own. Each is a new object, so removing one
    // from this list leaves the fallback's list alone.
    for (const SubShader* subShader : form->subShaders)
        subShaders.push_back(TAVIX_NEW(SubShader, kMemShader)(*subShader));
}

void RuntimeShader::ResolveDependencies(ShaderDependencyList& dependencies, bool baked)
{
    // The parameter hides the member of the same name, so this-> is needed to reach the shader's
    // own list. A dependency that isn't found is only reported.
    for (const ShaderDependency& dependency : this->dependencies)
        if (FindShaderForReference(dependency.shaderName.c_str(), dependencies, baked) == nullptr)
            PrintfConsole("Shader '%s': dependency '%s' shader '%s' not found\n",
                          ShaderParser::GetCurrentShaderName(), dependency.name.c_str(),
                          dependency.shaderName.c_str());
    // Comes before the loop, so that removed subshaders add nothing to stateProperties.
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : subShaders)
    {
        for (Pass* pass : subShader->passes)
            pass->UpdateChannels(defaultProperties);
        for (int i = 0; i < subShader->passCount; ++i)
            subShader->passes[i]->state.CollectStateProperties(defaultProperties, stateProperties);
    }
}
}  // namespace Shadron
