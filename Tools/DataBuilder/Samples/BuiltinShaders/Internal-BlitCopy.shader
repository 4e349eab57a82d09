// Copies "_MainTex" into the target unchanged: one full-screen quad, no
// blending, depth neither tested nor written.
Shader "Hidden/BlitCopy" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = texture(_MainTex, vs_TEXCOORD0); }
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
