// Lens flares: the flare texture (the global "_FlareTexture" of the flare
// being drawn) times the vertex colour, added to the picture over
// everything (no depth test).
Shader "Hidden/Internal-Flare" {
    SubShader {
        Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
        Pass {
            Cull Off
            Lighting Off
            ZWrite Off
            ZTest Always
            Fog { Mode Off }
            Blend One One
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
uniform sampler2D _FlareTexture;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_FlareTexture, xlv_TEXCOORD0) * xlv_COLOR; }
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
uniform lowp sampler2D _FlareTexture;
in lowp vec4 vs_COLOR0;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = texture(_FlareTexture, vs_TEXCOORD0) * vs_COLOR0; }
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
