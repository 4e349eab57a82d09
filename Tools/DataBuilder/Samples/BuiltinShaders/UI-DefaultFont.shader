// What canvas text draws with: the vertex colour, with the coverage of the
// font's glyph texture as its alpha. The stencil and colour-mask values let masks
// draw their stencil copies with the same shader; the depth test follows the
// canvas kind ("tavix_GUIZTestMode").
Shader "UI/Default Font" {
    Properties {
        _MainTex ("Font Texture", 2D) = "white" {}
        _StencilComp ("Stencil Comparison", Float) = 8
        _Stencil ("Stencil ID", Float) = 0
        _StencilOp ("Stencil Operation", Float) = 0
        _StencilWriteMask ("Stencil Write Mask", Float) = 255
        _StencilReadMask ("Stencil Read Mask", Float) = 255
        _ColorMask ("Color Mask", Float) = 15
    }
    SubShader {
        Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
        Pass {
            Stencil {
                Ref [_Stencil]
                Comp [_StencilComp]
                Pass [_StencilOp]
                ReadMask [_StencilReadMask]
                WriteMask [_StencilWriteMask]
            }
            Cull Off
            Lighting Off
            ZWrite Off
            ZTest [tavix_GUIZTestMode]
            Blend SrcAlpha OneMinusSrcAlpha
            ColorMask [_ColorMask]
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
out mediump vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(vs_COLOR0.rgb, vs_COLOR0.a * texture(_MainTex, vs_TEXCOORD0).a); }
#endif
"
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
