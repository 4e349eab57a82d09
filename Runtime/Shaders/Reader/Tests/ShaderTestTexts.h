/*
 * Keeps six shader sources as raw string literals in one compile-time table, so they need no file
 * loading or start-up code. They run from an almost empty shader to full fixed-function state,
 * nested categories and program variants with keywords and constant buffers. A user walks the
 * table, hands each text to the shader reader and uses the name to find or label the result. The
 * entries share no state, and the table gives their order no meaning.
 */
#pragma once
// Whole shader texts: the reader tests compare their trees with the golden
// dumps beside them (Golden/<name>.txt), and the shader text fuzz target
// starts from them.

#include <string_view>

// Both members refer to string literals, which live for the whole run, so copying an entry is
// cheap and nothing has to be freed. An entry built from a temporary string would leave both
// members dangling.
struct ShaderTestText
{
    // Doubles as the file stem of the golden dump, so it must be unique in the table and fit for a
    // file name. Renaming an entry means renaming its dump as well.
    const char* name;
    // The length comes from a scan for the terminating null, which is not counted, so a null
    // character inside a text would cut it short there. Line breaks do count: "error-shader" ends
    // with a newline after its last brace, while "minimal" ends at the brace itself.
    std::string_view text;
};

// The T delimiter is needed because a text may hold a bracket followed by a quote, as in "Base
// (RGB)", which would end a plain raw literal. Everything between the delimiters is input,
// including indentation, comments and the line breaks inside quoted programs. Odd forms such as
// LOD 200.9, GpuProgramID -3.7 or a Float with the default (1, 2, 3) are input too, so tidying one
// changes what the reader sees.
inline constexpr ShaderTestText kShaderTestTexts[] = {
    {"minimal", R"T(Shader "A" { SubShader { Pass { } } })T"},
    {"error-shader", R"T(Shader "Hidden/InternalErrorShader" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Matrix 0 [glstate_matrix_mvp]
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Matrix 0 [glstate_matrix_mvp]
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
)T"},
    {"clear-shader", R"T(Shader "Hidden/InternalClear" {
    SubShader {
        ZTest Always Cull Off
        // colour only
        Pass { ColorMask RGBA ZWrite Off
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color "!!GLES3 clear" } }
            Program "fp" { SubProgram "gles3 " { "!!GLES3 out" } }
        }
        // depth only
        Pass { ColorMask 0 ZWrite On }
        /* colour, depth and stencil */
        Pass {
            ColorMask RGBA ZWrite On
            Stencil { Ref [_Stencil] ReadMask 255 WriteMask 255 Comp Always Pass Replace ZFailBack Zero }
        }
    }
    Fallback Off
}
)T"},
    {"fixed-function", R"T(Shader "Legacy/Lit" {
    Properties {
        [HDR] _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
        [Gamma] [MyDrawer(1, 2.5)] _Shininess ("Shininess", Range (0.01, 1)) = 0.7
        [NoScaleOffset] _MainTex ("Base (RGB)", 2D) = "white" { TexGen SphereMap }
        _Cube ("Reflection", Cube) = "" {}
        _Tint ("Tint", Float) = (1, 2, 3)
        _Cutoff ("Cutoff", Int) = -0.5
        _Dir ("Dir", Vector) = (0, 1, 0, 0)
    }
    SubShader {
        Tags { "Queue" = "Geometry" RenderType = Opaque }
        LOD 200.9
        Pass {
            Name "Base"
            Tags { "LightMode" = "Vertex" "Queue" = "Transparent" }
            Material { Diffuse [_Color] Ambient (0.2, 0.2, 0.2) Shininess [_Shininess] Specular (1, 1, 1, 1) }
            Lighting On SeparateSpecular On
            ColorMaterial AmbientAndDiffuse
            Fog { Mode Linear Range 1, 100 Color (0.5, 0.5, 0.5, 1) Density 0.25 }
            Blend SrcAlpha OneMinusSrcAlpha, One Zero
            BlendOp Max
            AlphaTest Greater [_Cutoff]
            Offset -1, [_Units]
            Color (1, 0.5, [_X])
            GpuProgramID -3.7
            BindChannels { Bind "vertex", vertex Bind "normal", normal Bind "texcoord", texcoord0 }
            SetTexture [_MainTex] { constantColor [_Color] combine texture * primary double, texture * constant }
            SetTexture [_Cube] { combine previous lerp(texture) constant Matrix [tavix_LightmapMatrix] }
            SetTexture [_Detail]
        }
    }
    Fallback "VertexLit", 1
}
)T"},
    {"categories-and-passes", R"T(Shader "Effects/Glass" {
    Category {
        ZWrite Off Cull Front
        Tags { "Queue" = "Transparent" }
        SubShader {
            GrabPass { Name "Grab" "_GrabTexture" Tags { "LightMode" = "Always" } }
            UsePass "Legacy/Lit/BASE"
            Pass { Blend Off Cull Back }
        }
    }
    SubShader { LOD 100 Pass { ZTest [_ZTest] AlphaToMask [_A2M] } }
    Dependency "BaseMapShader" = "Legacy/Lit"
    CustomEditor "GlassEditor"
    Fallback Off
}
)T"},
    {"program-variants", R"T(Shader "Custom/Variants" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "d3d11 " {
                    Keywords { "FOG_LINEAR" "MY_FEATURE" }
                    Bind "vertex" Vertex
                    ConstBuffer "$Globals" 128
                    Vector 16 [_MainTex_ST]
                    Matrix 64 [_Object2World] 3
                    BindCB "$Globals" 0
                    "vs_4_0"
                }
                SubProgram "gles3 " {
                    Keywords { "FOG_LINEAR" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "tangent" ATTR14
                    Bind "unknown" Normal
                    Float 3 [_Time]
                    Vector 4 [_MainTex_ST]
                    ScalarInt 5 [_Count]
                    VectorHalf 6 [_Half] 2
                    ConstBuffer "Block" 64
                    Vector 0 [_InBlock] 3
                    MatrixHalf 16 [_InBlockMatrix]
                    SetBuffer 1 [_Buffer]
                    SetTexture 0 [_MainTex] 2D 1
                    SetTexture [_Second] Cube
                    Vector 8 [_AfterTexture]
                    "!!GLES3 variant"
                }
                SubProgram "gles3 " {
                    Keywords { }
                    "!!GLES3 plain"
                }
            }
            Program "fp" {
                SubProgram { "!!GLES3 all platforms" }
            }
        }
    }
}
)T"},
};
