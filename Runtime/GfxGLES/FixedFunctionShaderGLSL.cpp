/*
 * Writes the GLSL text of a vertex and a fragment shader for one fixed-function key by appending
 * line after line to a string. The key decides which declarations, lighting functions, fog lines
 * and texture combiners go in, and the version picks between the ES 2 and ES 3 keywords. The two
 * generators share no state but must agree on the varyings: v_color, the two fog values and
 * v_texCoord have to be declared alike on both sides or the program will not link. EmitCombiner
 * supplies the combiner lines, worded through kCombinerGLSL.
 */
#include "Runtime/GfxGLES/FixedFunctionShaderGLSL.h"

#include <algorithm>
#include <string>

#include "Foundation/Utilities/Logging.h"

namespace
{
constexpr const char* kMVP = "glstate_matrix_mvp";
constexpr const char* kModelView = "glstate_matrix_modelview0";
// The four light names get an index appended, as in _glesLightColor0, so the lights are separate
// vec4 uniforms and not elements of an array.
constexpr const char* kLightColor = "_glesLightColor";
constexpr const char* kLightPosition = "tavix_LightPosition";
constexpr const char* kSpotDirection = "tavix_SpotDirection";
constexpr const char* kLightAtten = "tavix_LightAtten";

EngineString Number(int value)
{
    return EngineString(std::to_string(value).c_str());
}

bool AllDirectional(const FixedFunctionKey& key)
{
    return (key.flags & kFFAllLightsDirectional) != 0;
}
}  // namespace

EngineString GenerateFixedFunctionVertexShaderGLSL(const FixedFunctionKey& key, int version,
                                                   bool transformBlock)
{
    const bool es3 = version > 299;
    const char* A = es3 ? "in " : "attribute ";
    const char* V = es3 ? "out " : "varying ";
    // Members of the transform block take no uniform keyword of their own because the block
    // carries it. Uniform blocks begin with GLSL ES 3.00, so transformBlock needs a version of at
    // least 300.
    const char* U = transformBlock ? " " : "uniform ";
    const bool lighting = (key.flags & kFFLighting) != 0;
    // The eye-space position serves spot and point lights alone. This flag gates both the
    // modelview matrix and the eyePosition local, so kFFAllLightsDirectional must agree with
    // LightType: a spot or point light under that flag would refer to an undeclared variable.
    const bool eye = lighting && key.lightCount > 0 && !AllDirectional(key);
    const bool ambientDiffuse = (key.flags & kFFColorMaterialAmbientDiffuse) != 0;
    // These are pieces of GLSL, pasted wherever the material colour is needed. "vertexColor"
    // resolves in two places, as a local of main and as a parameter of computeLighting, so both
    // have to keep that name.
    const char* D = ambientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const char* AM = ambientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* EM =
        (key.flags & kFFColorMaterialEmission) != 0 ? "vertexColor" : "_glesFrontMaterial.emission";
    const bool constantColor = (key.flags & kFFNoVertexColor) != 0;
    const int units = std::min<int>(key.textureUnitCount, kFFMaxTextureUnits);

    EngineString t;
    // GLSL ES 3 requires #version on the first line, so it is appended ahead of everything else.
    // Text without it is compiled as version 100, which is what the attribute and varying keywords
    // belong to.
    if (es3)
        t += "#version " + Number(version) + " es\n";
    if (transformBlock)
        t += EngineString("uniform ") + "_ffTransform" + " {\n";
    t += EngineString("    ") + U + "highp mat4 " + kMVP + ";\n";
    if (eye)
        t += EngineString("    ") + U + "highp mat4 " + kModelView + ";\n";
    if (transformBlock)
        t += "};\n";
    t += EngineString(A) + "highp vec4 _glesVertex;\n";
    t += EngineString(A) + "mediump vec3 _glesNormal;\n";
    // A draw without a colour channel reads one constant colour from a uniform. Main copies either
    // source into vertexColor, so the code after that does not care which it was.
    if (constantColor)
        t += "uniform lowp vec4 _glesFFColor;\n";
    else
        t += EngineString(A) + "lowp vec4 _glesColor;\n";
    t += EngineString(V) + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        t += "uniform highp vec4 _glesFogParams;\n";
        t += "uniform lowp vec4 _glesFogColor;\n";
        t += EngineString(V) + "lowp vec4 _glesFogColorPreMul;\n";
        t += EngineString(V) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        t += EngineString(A) + "mediump vec4 _glesMultiTexCoord" + Number(i) + ";\n";
        t += "uniform highp vec4 _glesTextureST" + Number(i) + ";\n";
        // A cube map is sampled by direction and needs three components, a 2D texture two. The
        // fragment generator makes the same choice from IsCubeMapUnit.
        t += EngineString(V) +
             (key.IsCubeMapUnit(i) ? "highp vec3 v_texCoord" : "mediump vec2 v_texCoord") +
             Number(i) + ";\n";
    }

    if (lighting)
    {
        // The struct members carry no precision because float defaults to highp in a vertex
        // shader.
        t += "struct LightModelParameters {\n"
             "    vec4 ambient;\n"
             "};\n";
        t += "struct MaterialParameters {\n"
             "    vec4 emission;\n"
             "    vec4 ambient;\n"
             "    vec4 diffuse;\n"
             "    vec4 specular;\n"
             "    float shininess;\n"
             "};\n";
        t += "uniform LightModelParameters _glesLightModel;\n"
             "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            t += "struct LightSourceParameters {\n"
                 "    vec4 diffuse;\n"
                 "    vec4 position;\n"
                 "    vec3 spotDirection;\n"
                 "    vec4 atten;\n"
                 "};\n";
            t += EngineString("uniform vec4 ") + "glstate_lightmodel_ambient" + ";\n";
            // Uniforms are declared for all kFFMaxLights lights, while main reads those below
            // lightCount.
            for (int i = 0; i < kFFMaxLights; ++i)
            {
                t += EngineString("uniform vec4 ") + kLightColor + Number(i) + ";\n";
                t += EngineString("uniform vec4 ") + kLightPosition + Number(i) + ";\n";
                t += EngineString("uniform vec4 ") + kSpotDirection + Number(i) + ";\n";
                t += EngineString("uniform vec4 ") + kLightAtten + Number(i) + ";\n";
            }
            t += "uniform mat3 _glesNormalMatrix;\n";

            // Works on homogeneous points. From (0,0,-5,1) to (0,3,-5,1) it gives (0,3,0); with a
            // target whose w is 0 it gives the target's xyz scaled by from.w, a plain direction.
            t += "\nvec3 direction(vec4 from, vec4 to)\n"
                 "{\n"
                 "    return (to.xyz * from.w - from.xyz * to.w);\n"
                 "}\n";
            // The caller passes unit vectors, so the dot product is the cosine of the angle, cut
            // off at 0 for surfaces facing away. Specular takes (0,0,1) as the direction to the
            // viewer for all vertices and is skipped where NdotL is 0, so no highlight appears on
            // the unlit side.
            t += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 "
                 "eyeNormal, vec4 vertexColor)\n"
                 "{\n"
                 "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            t += EngineString("    vec3 color = NdotL * ") + D + ".rgb * light.diffuse.rgb;\n";
            if (key.flags & kFFSpecular)
                t += "    if (NdotL > 0.0)\n"
                     "    {\n"
                     "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
                     "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                     "        color += pow(HdotN, _glesFrontMaterial.shininess) * "
                     "_glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n"
                     "    }\n";
            t += "    return color;\n"
                 "}\n";
            // The position of a directional light is used as the direction itself and is not
            // normalised here, so its length scales the result.
            t += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 "
                 "vertexColor)\n"
                 "{\n"
                 "    vec3 dirToLight = light.position.xyz;\n"
                 "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), "
                 "0.0, 1.0);\n"
                 "}\n";
            // Shared opening of the point and spot functions. The squared distance is taken before
            // dirToLight is scaled to unit length, since attenuation needs it: with atten.z 0.25
            // at distance 2, att is 1 / (1 + 0.25 * 4) = 0.5.
            const char* pointBody =
                "{\n"
                "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                "    float distSqr = dot(dirToLight, dirToLight);\n"
                "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                "    dirToLight *= inversesqrt(distSqr);\n";
            t += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 "
                 "eyeNormal, vec4 vertexColor)\n";
            t += pointBody;
            t += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, "
                 "vertexColor), 0.0, 1.0);\n"
                 "}\n";
            t += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 "
                 "eyeNormal, vec4 vertexColor)\n";
            t += pointBody;
            // rho is largest when spotDirection points from the surface back towards the light.
            // The falloff is linear in that cosine: with atten.x 0.5 and atten.y 4, rho 0.5 gives
            // 0 and rho 0.75 gives 1, and the clamp holds the values beyond.
            t += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
                 "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
                 "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
                 "    return clamp(att * spotAtt * computeLighting(light, dirToLight, "
                 "eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
        }
    }

    t += "\nvoid main()\n"
         "{\n";
    // gl_Position comes first because the fog lines further down read its z.
    t += EngineString("    gl_Position = ") + kMVP + " * _glesVertex;\n";
    // Without a value here the size of drawn points would be undefined.
    t += "    gl_PointSize = 1.0;\n";
    t += constantColor ? "    vec4 vertexColor = _glesFFColor;\n"
                       : "    vec4 vertexColor = _glesColor;\n";
    if (eye)
        t += EngineString("    highp vec4 eyePosition  = ") + kModelView + " * _glesVertex;\n";
    for (int i = 0; i < units; ++i)
    {
        const EngineString n = Number(i);
        // Cube directions pass through unchanged, while 2D coordinates are scaled by xy and
        // shifted by zw. With an ST of (2, 2, 0.5, 0), the coordinate (0.25, 0.5) becomes (1, 1).
        if (key.IsCubeMapUnit(i))
            t += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xyz;\n";
        else
            t += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy * _glesTextureST" + n +
                 ".xy + _glesTextureST" + n + ".zw;\n";
    }
    // The fragment shader computes color * _glesFogVar + _glesFogColorPreMul, so with a factor of
    // 0.25 a quarter of the surface colour and three quarters of the fog colour remain. Setting
    // _glesFogVar.a to 1 makes the premultiplied alpha 0, which leaves the surface alpha untouched
    // by fog.
    const char* fogPreMul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    const char* fogExp = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); "
                         "_glesFogVar.a = 1.0;\n";
    // Mode 3 squares the scaled depth before the exponential, mode 2 uses it directly and mode 1
    // is linear. A scaled depth of 2 gives 2^-4 = 0.0625 in mode 3 and 2^-2 = 0.25 in mode 2. In
    // mode 1, a z parameter of -0.1 and w of 1 give 0.5 at depth 5.
    switch (key.fogMode)
    {
        case 3:
            t += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
                 "    _patchFog = _patchFog * _patchFog;\n";
            t += fogExp;
            t += fogPreMul;
            break;
        case 2:
            t += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
            t += fogExp;
            t += fogPreMul;
            break;
        case 1:
            t += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + "
                 "_glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
            t += fogPreMul;
            break;
        default:
            break;
    }
    if (lighting)
    {
        // Emission and scene ambient form the base that the lights add to; with a lightCount of 0
        // this is the whole lit colour.
        t += EngineString("    vec3 color        = ") + EM + ".rgb + " + AM +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            t += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            const int lights = std::min<int>(key.lightCount, kFFMaxLights);
            for (int i = 0; i < lights; ++i)
            {
                const EngineString light = "light" + Number(i);
                const EngineString n = Number(i);
                t += "    LightSourceParameters " + light + ";\n";
                t += "    " + light + ".diffuse = " + kLightColor + n + ";\n";
                t += "    " + light + ".position = " + kLightPosition + n + ";\n";
                t += "    " + light + ".spotDirection = " + kSpotDirection + n + ".xyz;\n";
                t += "    " + light + ".atten = " + kLightAtten + n + ";\n";
                // Type 0 is a spot light and 1 a directional one; other values are treated as
                // point lights. The light functions clamp their own result to 0..1, but the sum
                // over several lights is not clamped in this text.
                switch (key.LightType(i))
                {
                    case 0:
                        t += "    color += computeSpotLight(" + light +
                             ", eyePosition, eyeNormal, vertexColor);\n";
                        break;
                    case 1:
                        t += "    color += computeDirLight(" + light +
                             ", eyeNormal, vertexColor);\n";
                        break;
                    default:
                        t += "    color += computePointLight(" + light +
                             ", eyePosition, eyeNormal, vertexColor);\n";
                        break;
                }
            }
        }
        // Alpha comes from the diffuse source alone, so lighting does not change transparency.
        t += EngineString("    float alpha = ") + D + ".a;\n";
        t += "    v_color = vec4(color, alpha);\n";
    }
    else
        t += "    v_color = vertexColor;\n";
    t += "}\n";
    return t;
}

EngineString GenerateFixedFunctionFragmentShaderGLSL(const FixedFunctionKey& key, int version)
{
    const bool es3 = version > 299;
    const char* V = es3 ? "in " : "varying ";
    // GLSL ES 3 has no gl_FragColor, so the shader declares an output of its own.
    const char* out = es3 ? "_glesFragColor" : "gl_FragColor";
    const int alphaTest = key.alphaTest;
    // Function 0 means no test and 8 always passes; neither needs the reference uniform or a
    // discard.
    const bool testsAlpha = alphaTest != 0 && alphaTest != 8;
    const int units = std::min<int>(key.textureUnitCount, kFFMaxTextureUnits);

    EngineString t;
    if (es3)
        t += "#version " + Number(version) + " es\n";
    // GLSL ES gives fragment shaders no default precision for floats, so the float declarations
    // from here on name theirs. Dropping a qualifier would stop the shader from compiling.
    t += EngineString(V) + "lowp vec4 v_color;\n";
    if (testsAlpha)
        t += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        t += EngineString(V) + "lowp vec4 _glesFogColorPreMul;\n";
        t += EngineString(V) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        const EngineString n = Number(i);
        if (key.IsCubeMapUnit(i))
        {
            t += EngineString(V) + "highp vec3 v_texCoord" + n + ";\n";
            t += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            t += EngineString(V) + "mediump vec2 v_texCoord" + n + ";\n";
            t += "uniform sampler2D u_sampler" + n + ";\n";
        }
        t += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (es3)
        t += "out lowp vec4 _glesFragColor;\n";
    t += "\nvoid main()\n"
         "{\n"
         "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < units; ++i)
    {
        const EngineString n = Number(i);
        const char* sample = es3 ? "texture" : key.IsCubeMapUnit(i) ? "textureCube" : "texture2D";
        // The braces matter. The local named texture hides the ES 3 function texture() once its
        // initialiser ends, so without a scope per unit the second unit could neither declare the
        // variable nor call the function.
        t += "    {\n        /* Combiner " + n + " */\n";
        t += EngineString("        lowp vec4 texture = ") + sample + "(u_sampler" + n +
             ", v_texCoord" + n + ");\n";
        // The first unit combines with the interpolated vertex colour, later ones with the result
        // of the unit before.
        t += EngineString("        lowp vec4 prev = ") + (i > 0 ? "color" : "v_color") + ";\n";
        // Equal combiners are done in one step on the whole vector (0). Otherwise colour (1) and
        // alpha (2) are emitted one after the other.
        if (key.colorCombiners[i] == key.alphaCombiners[i])
            EmitCombiner(t, i, key.colorCombiners[i], 0, kCombinerGLSL);
        else
        {
            EmitCombiner(t, i, key.colorCombiners[i], 1, kCombinerGLSL);
            EmitCombiner(t, i, key.alphaCombiners[i], 2, kCombinerGLSL);
        }
        t += "    }\n";
    }
    if (key.fogMode > 0)
        t += EngineString("    ") + out + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        t += EngineString("    ") + out + " = color;\n";
    if (testsAlpha)
    {
        if (alphaTest == 1)
            t += "        discard;\n";
        else
        {
            // The comparison under which a fragment fails the test.
            static const char* const kFails[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
            const char* op = alphaTest >= 2 && alphaTest <= 7 ? kFails[alphaTest] : "";
            // The table holds the opposite of the function, because the shader discards on
            // failure. Function 5 (greater) emits "color.a <=_glesAlphaTestReference", so a
            // fragment survives when its alpha is above the reference. Fog has not altered color,
            // so the test sees the combiners' alpha.
            t += EngineString("    if (color.a ") + op + "_glesAlphaTestReference)\n";
            t += "        discard;\n";
        }
    }
    t += "}\n";
    return t;
}

// The constant 1 is spelled in three widths, for the full vector, colour and alpha. The extern
// declaration in the header gives this const external linkage; without it the definition would be
// local to one translation unit.
const CombinerLanguage kCombinerGLSL = {
    {"vec4(1.0)", "vec3(1.0)", "float(1.0)"}, "vec4(1.0) - ", "_glesTextureEnvColor", "v_color"};
