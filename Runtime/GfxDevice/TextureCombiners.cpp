/*
 * Turns the property references of a pass's texture stages into plain values: a binding, a scale
 * and offset, and a colour for each stage. The global sheet is looked up once from the context and
 * then shared by all stages, and the results go into three arrays that the caller provides with
 * room for count entries.
 */
#include "Runtime/GfxDevice/TextureCombiners.h"

#include "Runtime/GfxDevice/ShaderPropertyCalls.h"

namespace
{
// The stage's constant colour from its property or its four components.
Vector4f StageColor(const TextureCombinerDesc& stage, const Shadron::PropertySheet* sheet,
                    const Shadron::PropertySheet* globalSheet)
{
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    int source = 0;
    // A vector property takes precedence, and the components are then not looked at.
    if (stage.colorProperty != -1)
        return properties.findVector(sheet, globalSheet, stage.colorProperty, source);
    float components[4];
    for (int i = 0; i < 4; ++i)
        components[i] =
            stage.componentProperty[i] == -1
                ? stage.constantColor[i]
                : properties.findFloat(sheet, globalSheet, stage.componentProperty[i], source);
    return Vector4f(components[0], components[1], components[2], components[3]);
}
}  // namespace

void ResolveTextureCombiners(const TextureCombinerDesc* stages, int count,
                             const Shadron::PropertySheet* props, const ShaderGlobalState* context,
                             TextureCombinerBinding* bindings, Vector4f* scaleOffsets,
                             Vector4f* colors)
{
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    const Shadron::PropertySheet* globalSheet = properties.globalSheet(context);
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerDesc& stage = stages[i];
        Shadron::TexEnv& slot = properties.findStageTexture(stage.textureName, props, context);
        // The caller hands in bindings that are already constructed, since part of the old flags
        // is kept.
        properties.textureBinding(slot, bindings[i]);
        scaleOffsets[i] = properties.slotScaleOffset(slot);
        colors[i] = StageColor(stage, props, globalSheet);
    }
}
