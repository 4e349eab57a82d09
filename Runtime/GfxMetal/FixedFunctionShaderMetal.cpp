/*
 * Turns a fixed-function key into Metal source text and describes the constant buffers that source
 * reads. The member tables feed both the struct declarations and the parameter offsets, so the two
 * agree as long as they come from the same table. The key decides attributes, lighting, fog,
 * combiners and alpha test, while the constant layout is the same for every key. Vertex and
 * fragment parts can be generated together or alone, and both derive their shared fields from the
 * same helper functions.
 */
#include "Runtime/GfxMetal/FixedFunctionShaderMetal.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FixedFunctionCombiner.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The last two texts refer to names in the generated fragment function: the textureEnvColor0 to
// textureEnvColor3 members and the interpolated colour. Renaming either there means changing it
// here.
const CombinerLanguage kCombinerMetal = {{"float4(1.0)", "float3(1.0)", "float(1.0)"},
                                         "float4(1.0) - ",
                                         "mtl_u.textureEnvColor",
                                         "mtl_i.v_color"};

EngineString Number(int value)
{
    return EngineString(std::to_string(value).c_str());
}

// A member of a constant buffer: its name in the source and the built-in
// value it takes.
struct UniformMember
{
    EngineString name;
    EngineString builtin;
    bool matrix;
};

// The order of this list is the memory layout. Three matrices take 192 bytes, so textureST0 is at
// 192, fogColor at 256 and light0Diffuse at 400; the whole is 912 bytes. Nothing depends on the
// key, which lets all generated programs share one parameter set.
std::vector<UniformMember> VertexMembers()
{
    std::vector<UniformMember> members = {
        {"mvp", "glstate_matrix_mvp", true},
        {"mv", "glstate_matrix_modelview0", true},
        {"normalMatrix", "_glesNormalMatrix", true},
    };
    for (int i = 0; i < 4; ++i)
        members.push_back({"textureST" + Number(i), "_glesTextureST" + Number(i), false});
    members.push_back({"fogColor", "_glesFogColor", false});
    members.push_back({"fogParams", "_glesFogParams", false});
    members.push_back({"lightmodel_ambient", "glstate_lightmodel_ambient", false});
    members.push_back({"ff_color", "_glesFFColor", false});
    members.push_back({"mat_ambient", "_glesFrontMaterial.ambient", false});
    members.push_back({"mat_diffuse", "_glesFrontMaterial.diffuse", false});
    members.push_back({"mat_specular", "_glesFrontMaterial.specular", false});
    members.push_back({"mat_shininess", "_glesFrontMaterial.shininess", false});
    members.push_back({"mat_emission", "_glesFrontMaterial.emission", false});
    const char* const kLightMembers[4][2] = {{"Diffuse", "_glesLightColor"},
                                             {"Position", "tavix_LightPosition"},
                                             {"SpotDirection", "tavix_SpotDirection"},
                                             {"Atten", "tavix_LightAtten"}};
    // Grouped by property, not by light: the eight Diffuse vectors come first, so light0Position
    // follows 128 bytes after light0Diffuse, at 528.
    for (const auto& member : kLightMembers)
        for (int i = 0; i < 8; ++i)
            members.push_back(
                {"light" + Number(i) + member[0], EngineString(member[1]) + Number(i), false});
    return members;
}

// Five vectors, 80 bytes, with alphaTestReference at offset 64.
std::vector<UniformMember> FragmentMembers()
{
    std::vector<UniformMember> members;
    for (int i = 0; i < 4; ++i)
        members.push_back(
            {"textureEnvColor" + Number(i), "_glesTextureEnvColor" + Number(i), false});
    members.push_back({"alphaTestReference", "_glesAlphaTestReference", false});
    return members;
}

// Uses only float4 and float4x4, whose sizes are multiples of their 16-byte alignment. The
// compiler therefore adds no padding, and the running sums in BuildParameters match the real
// offsets. A float3 or float member would break that.
void AppendUniformStruct(EngineString& t, const char* name,
                         const std::vector<UniformMember>& members)
{
    t += EngineString("struct ") + name + "\n";
    t += "{\n";
    for (const UniformMember& member : members)
        t += EngineString("\t") + (member.matrix ? "float4x4" : "float4") + "\t" + member.name +
             ";\n";
    t += "};\n";
}

void BuildParameters(GpuProgramParameters& params, const char* name,
                     const std::vector<UniformMember>& members)
{
    params.ClearConstantBuffers();
    int size = 0;
    // The total is needed up front to add the buffer; the second pass below then assigns offsets
    // in the same order.
    for (const UniformMember& member : members)
        size += member.matrix ? 64 : 16;
    const int buffer = params.AddConstantBuffer(FastPropertyName::NameToIndex(name), size, 0);
    int offset = 0;
    for (const UniformMember& member : members)
    {
        if (member.matrix)
            params.AddMatrixParam(offset, kMetalValueFloat, member.builtin.c_str(), 4, 4, buffer,
                                  nullptr);
        else
            params.AddVectorParam(offset, kMetalValueFloat, 4, member.builtin.c_str(), buffer,
                                  nullptr);
        offset += member.matrix ? 64 : 16;
    }
    params.Finalize();
}

// A unit reads its texture coordinate: a supported operation with the
// texture among its sources, in the colour or the alpha word.
bool UnitUsesTexture(const FixedFunctionKey& key, int unit)
{
    for (uint32_t word : {key.colorCombiners[unit], key.alphaCombiners[unit]})
    {
        const TextureCombiner::Decoded c = TextureCombiner::Decode(word);
        const int op = c.operation;
        // Words with any other operation are skipped, even if they name the texture. Such a unit
        // gets no coordinate attribute, no interpolated field and no sample statement. Both
        // program parts ask this function, which keeps the vertex output and the fragment input in
        // step.
        if (op != 0 && op != 1 && op != 2 && op != 4 && op != 5 && op != 8)
            continue;
        for (int source : c.sources)
            if (source == TextureCombiner::kSourceTexture)
                return true;
    }
    return false;
}

int UnitCount(const FixedFunctionKey& key)
{
    return std::min(int(key.textureUnitCount), int(kFFMaxTextureUnits));
}

// Cube maps are sampled by a direction, other textures by a 2D coordinate. The type is used for
// attribute, vertex output and fragment input alike.
const char* CoordType(const FixedFunctionKey& key, int unit)
{
    return key.IsCubeMapUnit(unit) ? "float3" : "float2";
}

const char kIncludes[] = "#include <metal_stdlib>\nusing namespace metal;\n";

// Writes the vertex structs, the lighting helpers if needed, the uniform struct and the main
// function. The names declared in the first half are used by text in the second, so the conditions
// guarding a declaration and its use must stay the same.
void AppendVertexPart(EngineString& t, const FixedFunctionKey& key)
{
    const bool lighting = (key.flags & kFFLighting) != 0;
    const bool ambientDiffuse = (key.flags & kFFColorMaterialAmbientDiffuse) != 0;
    const bool emission = (key.flags & kFFColorMaterialEmission) != 0;
    // False only for lit vertices whose material takes nothing from the vertex colour. Unlit
    // vertices output that colour directly, so they need it.
    const bool usesVertexColor = !(lighting && !ambientDiffuse && !emission);
    const bool constantColor = (key.flags & kFFNoVertexColor) != 0;
    const bool normals = (key.flags & kFFHasNormals) != 0;
    const int units = UnitCount(key);
    const EngineString diffuse = ambientDiffuse ? "vertexColor" : "mtl_u.mat_diffuse";
    const EngineString ambient = ambientDiffuse ? "vertexColor" : "mtl_u.mat_ambient";
    const EngineString emissive = emission ? "vertexColor" : "mtl_u.mat_emission";

    // Attributes are numbered without gaps in the order position, colour, normal, texture
    // coordinates. With colour and normals, the first used coordinate is attribute 3; with
    // neither, it is 1. The vertex data must be described to Metal in the same order.
    int attribute = 0;
    t += "struct ffpMtlVProgInput\n{\n";
    t += "\tfloat4\tpos [[attribute(" + Number(attribute++) + ")]];\n";
    if (usesVertexColor && !constantColor)
        t += "\tfloat4 color [[attribute(" + Number(attribute++) + ")]];\n";
    if (normals)
        t += "\tfloat3 normal [[attribute(" + Number(attribute++) + ")]];\n";
    for (int i = 0; i < units; ++i)
        if (UnitUsesTexture(key, i))
            t += EngineString("\t") + CoordType(key, i) + " texcoord" + Number(i) +
                 " [[attribute(" + Number(attribute++) + ")]];\n";
    t += "};\n";

    t += "struct ffpMtlVProgOutput\n{\n";
    t += "\tfloat4\tscreen_pos [[position]];\n";
    t += "\tfloat4\tv_color;\n";
    for (int i = 0; i < units; ++i)
        if (UnitUsesTexture(key, i))
            t += EngineString("\t") + CoordType(key, i) + " texcoord" + Number(i) + ";\n";
    if (key.fogMode > 0)
        t += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    t += "\tfloat\tpoint_sz [[point_size]];\n";
    t += "};\n\n";

    t += "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n"
         "\tfloat4\tatten;\n\tfloat3\tspotDirection;\n};\n";
    t += "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n"
         "\tfloat\tshininess;\n};\n\n";

    if (lighting)
    {
        t += "float3 direction(float4 from, float4 to);\n";
        t += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 "
             "eyeNormal, MaterialParameters mat);\n";
        t += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, "
             "MaterialParameters mat);\n";
        t += "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 "
             "eyeNormal, MaterialParameters mat);\n";
        t += "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 "
             "eyeNormal, MaterialParameters mat);\n";
        // Subtracts homogeneous points without dividing. For from (1, 0, 0, 1) and to (4, 0, 0, 1)
        // the result is (3, 0, 0); a target with w = 0 yields its own xyz when from.w is 1.
        t += "float3 direction(float4 from, float4 to)\n{\n"
             "\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
        t += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 "
             "eyeNormal, MaterialParameters mat)\n{\n";
        t += "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
        t += "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        if (key.flags & kFFSpecular)
        {
            t += "\tif (NdotL > 0.0)\n\t{\n";
            // The half vector uses a fixed (0, 0, 1) as the direction to the viewer in eye space,
            // so highlights do not depend on the vertex position through the view direction.
            t += "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n";
            t += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
            t += "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * "
                 "light.diffuse.rgb;\n";
            t += "    }\n";
        }
        t += "\treturn color;\n}\n\n";
        t += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, "
             "MaterialParameters mat)\n{\n";
        t += "    float3 dirToLight = light.position.xyz;\n";
        t += "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n";
        t += "}\n\n";
        // Shared by point and spot lights. The squared distance is taken before dirToLight is
        // normalized, as both the attenuation and rsqrt need it. With atten.z 0.25 at distance 2,
        // att is 1 / (1 + 0.25 * 4) = 0.5.
        const char* const pointBody =
            "    float3 dirToLight = direction(eyePosition, light.position);\n"
            "    float distSqr = dot(dirToLight, dirToLight);\n"
            "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
            "    dirToLight *= rsqrt(distSqr);\n";
        t += "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 "
             "eyeNormal, MaterialParameters mat)\n{\n";
        t += pointBody;
        t += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, "
             "1.0);\n}\n\n";
        t += "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 "
             "eyeNormal, MaterialParameters mat)\n{\n";
        t += pointBody;
        t += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
        // Fades linearly from the cone's edge. With atten.x 0.8 and atten.y 10, rho 0.8 gives 0,
        // 0.85 gives 0.5 and 0.9 or more gives 1. spotDirection has to point towards the light,
        // since rho compares it with dirToLight.
        t += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
        t += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
        t += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, "
             "mat), 0.0, 1.0);\n}\n";
    }

    AppendUniformStruct(t, "ffpMtlVProgUniform", VertexMembers());
    t += "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
         "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n{\n";
    t += "\tffpMtlVProgOutput mtl_o;\n";
    t += "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n";
    t += "\tmtl_o.point_sz = 1.0f;\n";
    for (int i = 0; i < units; ++i)
    {
        if (!UnitUsesTexture(key, i))
            continue;
        const EngineString n = Number(i);
        // Cube directions pass unchanged; 2D coordinates are scaled by xy and shifted by zw. A
        // coordinate of 0.5 with scale 2 and offset 0.25 becomes 1.25.
        if (key.IsCubeMapUnit(i))
            t += "\tmtl_o.texcoord" + n + " = mtl_i.texcoord" + n + ";\n";
        else
            t += "\tmtl_o.texcoord" + n + " = mtl_i.texcoord" + n + " * mtl_u.textureST" + n +
                 ".xy + mtl_u.textureST" + n + ".zw;\n";
    }
    if (usesVertexColor)
        t += constantColor ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                           : "\tfloat4 vertexColor = mtl_i.color;\n";
    if (lighting)
    {
        // The part of the colour that needs no light. If the key has no lights or the mesh no
        // normals, this is the whole lit colour.
        t += "\tfloat3 color = " + emissive + ".rgb + " + ambient +
             ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        if (key.lightCount > 0 && normals)
        {
            t += "\tMaterialParameters mat;\n";
            t += "\tmat.diffuse = " + diffuse + ";\n";
            t += "\tmat.specular = mtl_u.mat_specular;\n";
            t += "\tmat.shininess = mtl_u.mat_shininess.x;\n";
            t += "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, "
                 "0.0f)).xyz;\n";
            // Spot and point calls name eyePosition, so the all-directional flag may only be set
            // when each light has type 1; otherwise the source would not compile.
            if (!(key.flags & kFFAllLightsDirectional))
                t += "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
            const int lights = std::min(int(key.lightCount), int(kFFMaxLights));
            for (int i = 0; i < lights; ++i)
            {
                const EngineString light = "light" + Number(i);
                t += "\tLightSourceParameters " + light + ";\n";
                t += "\t" + light + ".diffuse = mtl_u." + light + "Diffuse;\n";
                t += "\t" + light + ".position = mtl_u." + light + "Position;\n";
                t += "\t" + light + ".spotDirection = mtl_u." + light + "SpotDirection.xyz;\n";
                t += "\t" + light + ".atten = mtl_u." + light + "Atten;\n";
                // Type 0 is a spot light and 1 a directional one; any other type is treated as a
                // point light.
                switch (key.LightType(i))
                {
                    case 0:
                        t += "\tcolor += computeSpotLight(" + light +
                             ", eyePosition, eyeNormal, mat);\n";
                        break;
                    case 1:
                        t += "\tcolor += computeDirLight(" + light + ", eyeNormal, mat);\n";
                        break;
                    default:
                        t += "\tcolor += computePointLight(" + light +
                             ", eyePosition, eyeNormal, mat);\n";
                        break;
                }
            }
        }
        // Lighting does not change alpha: it comes from the vertex colour or the material's
        // diffuse colour.
        t += "    float alpha = " + diffuse + ".a;\n";
        t += "    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        t += "    mtl_o.v_color = vertexColor;\n";

    // fogVar is the share of the surface colour that remains, computed from clip-space z. Mode 3
    // is squared exponential: 0.5 * 2 = 1 gives exp2(-1) = 0.5. Mode 2 is exponential: 0.5 * 4 = 2
    // gives 0.25. Mode 1 is linear: -0.01 * 50 + 1 = 0.5.
    switch (key.fogMode)
    {
        case 3:
            t += "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n";
            t += "\t_patchFog = _patchFog * _patchFog;\n";
            t += "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
            break;
        case 2:
            t += "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n";
            t += "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
            break;
        case 1:
            t += "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + "
                 "mtl_u.fogParams.w, 0.0, 1.0));\n";
            break;
        default:
            break;
    }
    if (key.fogMode >= 1 && key.fogMode <= 3)
    {
        // Must precede the next line: with fogVar.a at 1 the premultiplied fog colour gets alpha
        // 0, so the fragment's blend leaves the surface alpha unchanged.
        t += "\tmtl_o.fogVar.a = 1.0;\n";
        t += "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    }
    t += "\treturn mtl_o;\n};\n";
}

// Writes the fragment structs and main function. The input fields repeat the names and types of
// the vertex output, by which Metal matches the two stages.
void AppendFragmentPart(EngineString& t, const FixedFunctionKey& key)
{
    const int units = UnitCount(key);
    t += "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int i = 0; i < units; ++i)
        if (UnitUsesTexture(key, i))
            t += EngineString("\t") + CoordType(key, i) + " texcoord" + Number(i) + ";\n";
    if (key.fogMode > 0)
        t += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    t += "};\n";
    t += "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    AppendUniformStruct(t, "ffpMtlFShaderUniform", FragmentMembers());
    t += "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n";
    t += "\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    for (int i = 0; i < units; ++i)
    {
        const EngineString n = Number(i);
        // Declared for each unit, sampled or not, so slot numbers always equal unit numbers. The
        // trailing comma relies on the uniform parameter that follows.
        t += EngineString("\t") +
             (key.IsCubeMapUnit(i) ? "texturecube<float>" : "texture2d<float>") + " tex" + n +
             " [[texture(" + n + ")]], sampler smp" + n + " [[sampler(" + n + ")]],\n";
    }
    t += "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n";
    t += "\tffpMtlFShaderOutput mtl_o;\n";
    t += "    float4 color = mtl_i.v_color;\n";
    for (int i = 0; i < units; ++i)
    {
        const EngineString n = Number(i);
        // Each unit gets its own braces, because the names texture and prev are declared anew in
        // each.
        t += "    {\n        /* Combiner " + n + " */\n";
        if (UnitUsesTexture(key, i))
            t += "\t\tfloat4 texture = tex" + n + ".sample(smp" + n + ", mtl_i.texcoord" + n +
                 ");\n";
        // A copy of the incoming colour, taken before the combiners change it, so a separate alpha
        // pass can still refer to the value from before the colour pass. Unit 0 starts from the
        // vertex colour.
        t += EngineString("\t\tfloat4 prev = ") + (i > 0 ? "color" : "mtl_i.v_color") + ";\n";
        t += "\t\t(void)prev;\n";
        // Identical words need just one combined pass, selector 0. Otherwise the colour word is
        // emitted with 1 and the alpha word with 2.
        if (key.colorCombiners[i] != key.alphaCombiners[i])
        {
            EmitCombiner(t, i, key.colorCombiners[i], 1, kCombinerMetal);
            EmitCombiner(t, i, key.alphaCombiners[i], 2, kCombinerMetal);
        }
        else
            EmitCombiner(t, i, key.alphaCombiners[i], 0, kCombinerMetal);
        t += "    }\n";
    }
    if (key.fogMode > 0)
        t += "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    const int alphaTest = key.alphaTest;
    // Mode 1 lets no fragment pass.
    if (alphaTest == 1)
        t += "        discard_fragment();\n";
    else if (alphaTest >= 2 && alphaTest <= 7)
    {
        // Holds the failing comparison, the inverse of the one that passes. For mode 4 with
        // reference 0.5, alpha 0.6 is discarded and 0.5 is kept. Values outside 1 to 7 produce no
        // test.
        static const char* const kFails[8] = {"", "", " >= ", " != ", " > ", " <= ", " == ", " < "};
        t += EngineString("    if(color.a") + kFails[alphaTest] + "mtl_u.alphaTestReference.a)\n";
        t += "        discard_fragment();\n";
    }
    t += "\tmtl_o.fragData0 = color;\n";
    t += "\treturn mtl_o;\n};\n";
}
}  // namespace

// Both parts fit in one source because their structs and entry functions have different names; the
// include lines are written once.
EngineString GenerateFixedFunctionSourceMetal(const FixedFunctionKey& key)
{
    EngineString t = kIncludes;
    t += "\n\n/* Vertex Program */\n\n";
    AppendVertexPart(t, key);
    t += "\n\n/* Fragment Shader */\n\n";
    AppendFragmentPart(t, key);
    return t;
}

EngineString GenerateFixedFunctionVertexSourceMetal(const FixedFunctionKey& key)
{
    EngineString t = kIncludes;
    AppendVertexPart(t, key);
    return t;
}

EngineString GenerateFixedFunctionFragmentSourceMetal(const FixedFunctionKey& key)
{
    EngineString t = kIncludes;
    AppendFragmentPart(t, key);
    return t;
}

// The buffer names must match the struct names written by the two Append functions, and the member
// lists must be the same ones used there.
void BuildFixedFunctionParametersMetal(GpuProgramParameters& vertex, GpuProgramParameters& fragment)
{
    BuildParameters(vertex, "ffpMtlVProgUniform", VertexMembers());
    BuildParameters(fragment, "ffpMtlFShaderUniform", FragmentMembers());
}
