// The contrast stretch's reduce: the lowest and highest luminance of four taps,
// in red and green (a halving of the texture).
Shader "Hidden/Image Effects/Contrast Stretch Reduce" {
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
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
void main() {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 a = texture2D(_MainTex, uv + t), b = texture2D(_MainTex, uv - t);
    vec4 c = texture2D(_MainTex, uv + vec2(t.x, -t.y)), d = texture2D(_MainTex, uv + vec2(-t.x, t.y));
    gl_FragColor = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
}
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
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
void main() {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 a = texture(_MainTex, uv + t), b = texture(_MainTex, uv - t);
    vec4 c = texture(_MainTex, uv + vec2(t.x, -t.y)), d = texture(_MainTex, uv + vec2(-t.x, t.y));
    SV_Target0 = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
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
