/*
 * Holds one pass's state as packed values and turns it into device state objects. Convert copies
 * the parsed state into the members, reports the properties read outside the device blocks and
 * builds the block of key 0. GetDeviceStates resolves the same members against the property sheets
 * it is given and keeps one block per key, so a known key creates nothing new. Programs come in
 * through SetProgram, which gathers the keyword sets that failed in a stage; FinishPrograms then
 * removes those sets from all stages. IsBlendSupported reads both the block of key 0 and
 * programFailed, so its answer is final only after these steps.
 */
#include "Runtime/Shaders/PassRenderState.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace Shadron
{
// The float's bit pattern is kept unchanged, so two literals can be compared through bits alone.
// Literal(1) gives 0xFFFFFFFF3F800000: the high half reads back as property -1, the low half is
// 1.0f.
PackedStateValue PackedStateValue::Literal(float value)
{
    uint32_t raw;
    memcpy(&raw, &value, sizeof(raw));
    return {(uint64_t(0xFFFFFFFFu) << 32) | raw};
}

// Named(7) gives 0x0000000700000000. An id of -1 must not come in here, since the result would
// read back as the literal 0.
PackedStateValue PackedStateValue::Named(int property)
{
    return {uint64_t(uint32_t(property)) << 32};
}

// For a named value the low half is zero, so this returns 0 and not the property's value; Resolve
// checks IsLiteral first.
float PackedStateValue::GetLiteral() const
{
    uint32_t raw = uint32_t(bits);
    float value;
    memcpy(&value, &raw, sizeof(value));
    return value;
}

namespace
{
PackedStateVector LiteralVector(float x, float y, float z, float w)
{
    return {{PackedStateValue::Literal(x), PackedStateValue::Literal(y),
             PackedStateValue::Literal(z), PackedStateValue::Literal(w)},
            -1};
}

// Entry 0 is the compare function and the other three are operations. IsDefaultStencil tests for
// exactly these bits, so the two must change together.
void SetDefaultStencil(PackedStateValue (&ops)[4])
{
    ops[0] = PackedStateValue::Literal(8);
    for (int i = 1; i < 4; ++i)
        ops[i] = PackedStateValue::Literal(0);
}
}  // namespace

// Every packed member gets a literal here because PackedStateValue has no initializer of its own.
// The material colors start as opaque black, while the fog color starts with alpha 0.
PassRenderState::PassRenderState()
{
    const PackedStateValue zero = PackedStateValue::Literal(0);
    for (PackedStateValue* value :
         {&alphaTestRef, &shininess, &stencilRef, &fogStart, &srcBlend, &dstBlend, &srcBlendAlpha,
          &dstBlendAlpha, &blendOp, &blendOpAlpha, &colorMask, &alphaTest, &alphaToMask, &zWrite,
          &zTest, &cull, &offsetUnits, &offsetFactor})
        *value = zero;
    fogEnd = fogDensity = PackedStateValue::Literal(1);
    for (PackedStateVector* vector : {&color, &diffuse, &ambient, &specular, &emission})
        *vector = LiteralVector(0, 0, 0, 1);
    fogColor = LiteralVector(0, 0, 0, 0);
    stencilReadMask = stencilWriteMask = PackedStateValue::Literal(255);
    SetDefaultStencil(stencilOps);
    SetDefaultStencil(stencilOpsFront);
    SetDefaultStencil(stencilOpsBack);
}
}  // namespace Shadron

namespace Shadron
{
namespace
{
// A parsed property of -1 means a plain number. With any other id the parsed number is dropped,
// and the value comes from the sheets when it is resolved.
void Pack(PackedStateValue& to, const StateValue& from)
{
    to = from.property == -1 ? PackedStateValue::Literal(from.value)
                             : PackedStateValue::Named(from.property);
}

void Pack(PackedStateVector& to, const StateVector& from)
{
    to.vectorProperty = from.vectorProperty;
    if (from.vectorProperty != -1)
    {
        // The components are cleared so that none of them names a property of its own beside the
        // vector property.
        for (PackedStateValue& value : to.values)
            value = PackedStateValue::Literal(0);
        return;
    }
    Pack(to.values[0], from.x);
    Pack(to.values[1], from.y);
    Pack(to.values[2], from.z);
    Pack(to.values[3], from.w);
}

// The parse order is pass, fail, zFail, comp.
void Pack(PackedStateValue (&to)[4], const StencilOps& from)
{
    // Reorders the parsed fields so that the compare function lands in slot 0, the layout
    // ResolveStencil and IsDefaultStencil index by.
    Pack(to[0], from.comp);
    Pack(to[1], from.pass);
    Pack(to[2], from.fail);
    Pack(to[3], from.zFail);
}

void Register(UsedNameSet* names, const PackedStateValue& value)
{
    if (!value.IsLiteral() && names != nullptr)
        names->Add(value.GetProperty(), 4);
}

// A vector property is reported once as a whole; otherwise each component is checked by itself, so
// a color with one named component reports just that one.
void Register(UsedNameSet* names, const PackedStateVector& vector)
{
    if (names == nullptr)
        return;
    if (vector.vectorProperty != -1)
        names->Add(vector.vectorProperty, 16);
    else
        for (const PackedStateValue& value : vector.values)
            Register(names, value);
}

// Accepts 0 to 0x3FFFFFFF. The -1 that a literal returns from GetProperty fails the first test, so
// callers need no separate literal check.
bool IsOrdinaryProperty(int id)
{
    return id >= 0 && id < 0x40000000;
}

// Both sheets go to the lookup for a named value, while a literal ignores them. The lookup also
// reports a source, which is not needed here.
float Resolve(const PackedStateValue& value, const PropertySheet* sheet,
              const PropertySheet* globalSheet)
{
    if (value.IsLiteral())
        return value.GetLiteral();
    int source;
    return FindFloatProperty(sheet, globalSheet, value.GetProperty(), source);
}

// Truncated toward zero into [low, high]; NaN gives low.
int ClampToInt(float value, int low, int high)
{
    // The negated comparison is what catches NaN: every comparison with NaN is false, so it leaves
    // here and never reaches the int cast.
    if (!(value > float(low)))
        return low;
    // With high at INT_MAX, float(high) rounds up to 2147483648, so every float that gets past
    // this test fits an int and the cast below is defined.
    if (value >= float(high))
        return high;
    return int(value);
}

// Property values are arbitrary floats, so the clamp keeps the enum casts of the callers in range:
// with limits 0 and 10, a value of 12.7 gives 10 and -3 gives 0.
int ResolveInt(const PackedStateValue& value, const PropertySheet* sheet,
               const PropertySheet* globalSheet, int low, int high)
{
    return ClampToInt(Resolve(value, sheet, globalSheet), low, high);
}

// Compares packed bits, not resolved values. A slot that names a property is therefore never
// default, even if the property currently holds the default number.
bool IsDefaultStencil(const PackedStateValue (&ops)[4])
{
    return ops[0].bits == PackedStateValue::Literal(8).bits &&
           ops[1].bits == PackedStateValue::Literal(0).bits &&
           ops[2].bits == PackedStateValue::Literal(0).bits &&
           ops[3].bits == PackedStateValue::Literal(0).bits;
}

// The compare function, then the pass, fail and depth-fail operations of one face.
void ResolveStencil(const PackedStateValue (&ops)[4], const PropertySheet* sheet,
                    const PropertySheet* globalSheet, CompareFunction& function, StencilOp& pass,
                    StencilOp& fail, StencilOp& zFail)
{
    function = CompareFunction(ResolveInt(ops[0], sheet, globalSheet, 0, 8));
    pass = StencilOp(ResolveInt(ops[1], sheet, globalSheet, 0, 7));
    fail = StencilOp(ResolveInt(ops[2], sheet, globalSheet, 0, 7));
    zFail = StencilOp(ResolveInt(ops[3], sheet, globalSheet, 0, 7));
}

bool IsAdvancedBlendOp(int op)
{
    return op >= kBlendOpAdvancedFirst && op <= kBlendOpAdvancedLast;
}
}  // namespace

// Gives back the reference that SetProgram took for each filled slot.
PassRenderState::~PassRenderState()
{
    for (Program*& program : programs)
        if (program != nullptr)
        {
            program->Release(kMemShader);
            program = nullptr;
        }
}

// Packs all the members first, then reports properties, then adjusts the bias, and builds the
// block last, since the block is made from whatever the members hold at that moment.
void PassRenderState::Convert(const ParserShaderState& parsed, UsedNameSet* readProperties)
{
    Pack(alphaTestRef, parsed.alphaTestRef);
    Pack(shininess, parsed.shininess);
    Pack(color, parsed.color);
    Pack(diffuse, parsed.diffuse);
    Pack(ambient, parsed.ambient);
    Pack(specular, parsed.specular);
    Pack(emission, parsed.emission);
    Pack(stencilRef, parsed.stencilRef);
    Pack(fogStart, parsed.fogStart);
    Pack(fogEnd, parsed.fogEnd);
    Pack(fogDensity, parsed.fogDensity);
    Pack(fogColor, parsed.fogColor);
    Pack(srcBlend, parsed.srcBlend);
    Pack(dstBlend, parsed.dstBlend);
    Pack(srcBlendAlpha, parsed.srcBlendAlpha);
    Pack(dstBlendAlpha, parsed.dstBlendAlpha);
    Pack(blendOp, parsed.blendOp);
    Pack(blendOpAlpha, parsed.blendOpAlpha);
    Pack(colorMask, parsed.colorMask);
    Pack(alphaTest, parsed.alphaTest);
    Pack(alphaToMask, parsed.alphaToMask);
    Pack(zWrite, parsed.zWrite);
    Pack(zTest, parsed.zTest);
    Pack(cull, parsed.cull);
    Pack(offsetUnits, parsed.offsetUnits);
    Pack(offsetFactor, parsed.offsetFactor);
    Pack(stencilReadMask, parsed.stencilReadMask);
    Pack(stencilWriteMask, parsed.stencilWriteMask);
    Pack(stencilOps, parsed.stencilOps);
    Pack(stencilOpsFront, parsed.stencilOpsFront);
    Pack(stencilOpsBack, parsed.stencilOpsBack);

    // Just the values that GetDeviceStates does not read are reported here. Named blend, depth,
    // raster and stencil values are gathered by CollectStateProperties instead.
    for (const PackedStateValue* value : {&shininess, &alphaTestRef, &stencilRef})
        Register(readProperties, *value);
    for (const PackedStateVector* vector :
         {&color, &diffuse, &ambient, &specular, &emission, &fogColor})
        Register(readProperties, *vector);
    for (const PackedStateValue* value : {&fogStart, &fogEnd, &fogDensity})
        Register(readProperties, *value);

    // Shadow casters drop the default bias of one.
    const PackedStateValue one = PackedStateValue::Literal(1);
    // Both offsets must be the literal 1 for the drop. A bias set through a property has other
    // bits and stays, as does a pair such as 1 and 2.
    auto lightMode = parsed.tags.find(kTagLightMode);
    if (offsetUnits.bits == one.bits && offsetFactor.bits == one.bits &&
        lightMode != parsed.tags.end() && lightMode->second == kTagValueShadowCaster)
        offsetUnits = offsetFactor = PackedStateValue::Literal(0);

    lighting = parsed.lighting;
    separateSpecular = parsed.separateSpecular;
    fogMode = parsed.fogMode;
    colorMaterial = parsed.colorMaterial;
    passSetting = parsed.passSetting;

    // No material sheet exists yet, so named values resolve against the global properties alone.
    // Being the first block made, it sits at deviceStates[0], where IsBlendSupported looks for it.
    GetDeviceStates(0, nullptr, &GetShaderGlobalState().globalProperties);
}

// The returned reference points into deviceStates, so a later call that adds a block can
// invalidate it. Use it or copy it before asking for another key.
const DeviceStateBlock& PassRenderState::GetDeviceStates(int key, const PropertySheet* sheet,
                                                         const PropertySheet* globalSheet)
{
    // A hit returns without looking at the sheets. The key must therefore stand for the current
    // property values: the same key with changed values still gives the old block.
    for (const DeviceStateBlock& block : deviceStates)
        if (block.key == key)
            return block;

    GfxBlendState blend;
    // Each field is clamped to its own range before the cast: 15 is the full four-bit write mask.
    blend.renderTargetWriteMask = uint8_t(ResolveInt(colorMask, sheet, globalSheet, 0, 15));
    blend.srcBlend = BlendMode(ResolveInt(srcBlend, sheet, globalSheet, 0, 10));
    blend.dstBlend = BlendMode(ResolveInt(dstBlend, sheet, globalSheet, 0, 10));
    blend.srcBlendAlpha = BlendMode(ResolveInt(srcBlendAlpha, sheet, globalSheet, 0, 10));
    blend.dstBlendAlpha = BlendMode(ResolveInt(dstBlendAlpha, sheet, globalSheet, 0, 10));
    blend.blendOp = BlendOp(ResolveInt(blendOp, sheet, globalSheet, 0, 35));
    blend.blendOpAlpha = BlendOp(ResolveInt(blendOpAlpha, sheet, globalSheet, 0, 35));
    blend.alphaTest = CompareFunction(ResolveInt(alphaTest, sheet, globalSheet, 0, 8));
    // A switch, not a number: any nonzero value, even 0.5, turns it on, where truncation to int
    // would have lost it. zWrite below works the same way.
    blend.alphaToMask = Resolve(alphaToMask, sheet, globalSheet) != 0 ? 1 : 0;

    GfxDepthState depth;
    depth.depthWrite = Resolve(zWrite, sheet, globalSheet) != 0 ? 1 : 0;
    depth.depthFunc = CompareFunction(ResolveInt(zTest, sheet, globalSheet, 0, 8));

    GfxRasterState raster;
    raster.cullMode = CullMode(ResolveInt(cull, sheet, globalSheet, 0, 2));
    // The units become a whole number, so 1.9 is stored as 1, while the slope factor below keeps
    // its fraction.
    raster.depthBias = ClampToInt(Resolve(offsetUnits, sheet, globalSheet), INT_MIN, INT_MAX);
    raster.slopeScaledDepthBias = Resolve(offsetFactor, sheet, globalSheet);

    GfxStencilState stencil;
    stencil.stencilEnable = 0;
    stencil.readMask = uint8_t(ResolveInt(stencilReadMask, sheet, globalSheet, 0, 255));
    stencil.writeMask = uint8_t(ResolveInt(stencilWriteMask, sheet, globalSheet, 0, 255));
    const bool bothDefault = IsDefaultStencil(stencilOps);
    const PackedStateValue(*front)[4] = &stencilOpsFront;
    const PackedStateValue(*back)[4] = &stencilOpsBack;
    // A stencilOps that is not default takes over from the per-face settings, except on the face
    // being culled, which keeps its own. The cull mode must already be resolved at this point.
    if (!bothDefault)
    {
        front = raster.cullMode == kCullFront ? &stencilOpsFront : &stencilOps;
        back = raster.cullMode == kCullBack ? &stencilOpsBack : &stencilOps;
    }
    ResolveStencil(*front, sheet, globalSheet, stencil.stencilFuncFront, stencil.stencilPassOpFront,
                   stencil.stencilFailOpFront, stencil.stencilZFailOpFront);
    ResolveStencil(*back, sheet, globalSheet, stencil.stencilFuncBack, stencil.stencilPassOpBack,
                   stencil.stencilFailOpBack, stencil.stencilZFailOpBack);
    // The stencil test is enabled as soon as one chosen face has a non-default or named slot. It
    // is decided from the packed slots, so a property that happens to resolve to the defaults
    // still enables it.
    stencil.stencilEnable = !IsDefaultStencil(*front) || !IsDefaultStencil(*back);

    GfxDevice& device = GetGfxDevice();
    deviceStates.push_back({key, device.CreateBlendState(blend), device.CreateDepthState(depth),
                            device.CreateRasterState(raster), device.CreateStencilState(stencil)});
    return deviceStates.back();
}

void PassRenderState::GetBlockInputs(const PackedStateValue* (&inputs)[kBlockInputCount]) const
{
    // Must list the members that GetDeviceStates resolves. One left out would not reach
    // stateProperties, so a property used there would go unnoticed.
    const PackedStateValue* list[] = {&srcBlend,
                                      &dstBlend,
                                      &srcBlendAlpha,
                                      &dstBlendAlpha,
                                      &blendOp,
                                      &blendOpAlpha,
                                      &colorMask,
                                      &alphaTest,
                                      &alphaToMask,
                                      &zWrite,
                                      &zTest,
                                      &cull,
                                      &offsetUnits,
                                      &offsetFactor,
                                      &stencilReadMask,
                                      &stencilWriteMask,
                                      &stencilOps[0],
                                      &stencilOps[1],
                                      &stencilOps[2],
                                      &stencilOps[3],
                                      &stencilOpsFront[0],
                                      &stencilOpsFront[1],
                                      &stencilOpsFront[2],
                                      &stencilOpsFront[3],
                                      &stencilOpsBack[0],
                                      &stencilOpsBack[1],
                                      &stencilOpsBack[2],
                                      &stencilOpsBack[3]};
    // Adding an input means raising kBlockInputCount in the header too, or the build stops here.
    static_assert(std::size(list) == kBlockInputCount);
    std::copy(std::begin(list), std::end(list), inputs);
}

// Starts over on each call for this pass, but only appends to shaderList, so several passes can
// share one list and a property used by two of them appears there once.
void PassRenderState::CollectStateProperties(
    const PropertySheet* defaultSheet, std::vector<int, stl_allocator<int, kMemShader>>& shaderList)
{
    stateProperties.clear();
    dynamicState = false;
    const PackedStateValue* inputs[kBlockInputCount];
    GetBlockInputs(inputs);
    for (const PackedStateValue* input : inputs)
    {
        int id = input->GetProperty();
        // Skips literals, ids outside the ordinary range, and repeats. If srcBlend and dstBlend
        // name the same property, it is stored once.
        if (!IsOrdinaryProperty(id) ||
            std::find(stateProperties.begin(), stateProperties.end(), id) != stateProperties.end())
            continue;
        stateProperties.push_back(id);
        // Without a default float for even one property, the flag is set and stays set for the
        // rest of the loop.
        if (defaultSheet == nullptr || defaultSheet->FindFloat(id) == nullptr)
            dynamicState = true;
    }
    for (int id : stateProperties)
        if (std::find(shaderList.begin(), shaderList.end(), id) == shaderList.end())
            shaderList.push_back(id);
}

bool PassRenderState::IsBlendSupported() const
{
    if (programFailed)
        return false;
    // With no block or no blend object there is nothing to check against, and the pass counts as
    // supported.
    if (deviceStates.empty() || deviceStates[0].blend == nullptr)
        return true;
    const GfxBlendState& blend = deviceStates[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Covers a source factor that reads the source color and a destination factor that reads the
    // destination color; the crossed uses, such as a destination factor of source color, need no
    // capability here.
    if ((blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
         blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor) &&
        !caps.hasBlendSrcDstColor)
        return false;
    // Without separate alpha blending the alpha half must repeat the color half exactly, in both
    // factors and in the operation.
    if (!caps.hasSeparateAlphaBlend &&
        (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
         blend.blendOpAlpha != blend.blendOp))
        return false;
    for (int op : {blend.blendOp, blend.blendOpAlpha})
    {
        if ((op == kBlendOpSub || op == kBlendOpRevSub) && !caps.hasBlendSubtract)
            return false;
        if ((op == kBlendOpMin || op == kBlendOpMax) && !caps.supportsBlendMinMax)
            return false;
    }
    if (blend.blendOp >= kBlendOpLogicalFirst && blend.blendOp <= kBlendOpLogicalLast &&
        !caps.hasBlendLogicOps)
        return false;
    if (IsAdvancedBlendOp(blend.blendOp) && !caps.supportsAdvancedBlend)
        return false;
    // An advanced operation has to be the same for color and alpha. Two different operations pass
    // only when neither of them is advanced.
    return blend.blendOp == blend.blendOpAlpha ||
           (!IsAdvancedBlendOp(blend.blendOp) && !IsAdvancedBlendOp(blend.blendOpAlpha));
}

bool PassRenderState::AnyProgramFlagged() const
{
    for (const Program* program : programs)
        if (program != nullptr && program->hasShadowVariants)
            return true;
    return false;
}

// A null program leaves the slot as it was. One without variants marks the whole pass as failed
// and is not stored, so no reference is taken.
void PassRenderState::SetProgram(int programType, Program* program)
{
    if (program == nullptr)
        return;
    if (!program->HasVariants())
    {
        programFailed = true;
        return;
    }
    // The new reference is taken before the old one is released, so setting the program already in
    // the slot cannot drop its last reference.
    program->AddRef();
    if (programs[programType] != nullptr)
        programs[programType]->Release(kMemShader);
    programs[programType] = program;
    // Collects what failed in this stage so that FinishPrograms can remove the same keyword sets
    // from the other stages.
    keywordSets.insert(keywordSets.end(), program->failedKeys.begin(), program->failedKeys.end());
    program->UpdateShadowFlag();
}

// Call it after the last SetProgram. If the fragment program failed for some keyword set, the
// vertex variant with that set goes too, which keeps the stages matched.
void PassRenderState::FinishPrograms()
{
    if (keywordSets.empty())
        return;
    KeywordSetList sets(keywordSets.begin(), keywordSets.end());
    for (Program* program : programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariants(sets);
        // Removal can empty a program that was usable when it was set, so the check made in
        // SetProgram is repeated here.
        if (!program->HasVariants())
            programFailed = true;
    }
}
}  // namespace Shadron
