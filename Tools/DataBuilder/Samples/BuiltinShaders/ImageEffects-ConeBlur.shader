// The cone blur: the average of the four taps that the multi-tap blit puts in
// texture coordinate sets 0 to 3.
Shader "Hidden/Image Effects/Cone Blur" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesMultiTexCoord1;
attribute mediump vec4 _glesMultiTexCoord2;
attribute mediump vec4 _glesMultiTexCoord3;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 uv2;
varying highp vec2 uv3;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    uv1 = _glesMultiTexCoord1.xy;
    uv2 = _glesMultiTexCoord2.xy;
    uv3 = _glesMultiTexCoord3.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 uv2;
varying highp vec2 uv3;
uniform sampler2D _MainTex;
void main() {
    gl_FragColor = (texture2D(_MainTex, uv) + texture2D(_MainTex, uv1) + texture2D(_MainTex, uv2) +
                  texture2D(_MainTex, uv3)) * 0.25;
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
in mediump vec4 in_TEXCOORD2;
in mediump vec4 in_TEXCOORD3;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 uv1;
out highp vec2 uv2;
out highp vec2 uv3;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
    uv1 = in_TEXCOORD1.xy;
    uv2 = in_TEXCOORD2.xy;
    uv3 = in_TEXCOORD3.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec2 uv1;
in highp vec2 uv2;
in highp vec2 uv3;
uniform sampler2D _MainTex;
void main() {
    SV_Target0 = (texture(_MainTex, uv) + texture(_MainTex, uv1) + texture(_MainTex, uv2) +
                  texture(_MainTex, uv3)) * 0.25;
}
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
