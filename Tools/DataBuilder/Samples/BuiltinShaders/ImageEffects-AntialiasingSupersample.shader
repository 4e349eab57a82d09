// The antialiasing every platform runs: the pixel blended with four taps
// half a texel away on the diagonals, weighted by how far their luminance
// differs from the pixel's.
Shader "Hidden/Image Effects/Antialiasing Supersample" {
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
vec4 tex(vec2 p) { return texture2D(_MainTex, p); }
#define TARGET gl_FragColor
uniform vec4 _MainTex_TexelSize;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 m = tex(uv);
    float lm = luma(m.rgb);
    vec3 sum = m.rgb;
    float weight = 1.0;
    vec2 taps[4];
    taps[0] = vec2(-t.x, -t.y);
    taps[1] = vec2(t.x, -t.y);
    taps[2] = vec2(-t.x, t.y);
    taps[3] = vec2(t.x, t.y);
    for (int k = 0; k < 4; ++k) {
        vec3 c = tex(uv + taps[k]).rgb;
        float w = clamp(abs(luma(c) - lm) * 4.0, 0.0, 1.0);
        sum += c * w;
        weight += w;
    }
    TARGET = vec4(sum / weight, m.a);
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
vec4 tex(vec2 p) { return texture(_MainTex, p); }
#define TARGET SV_Target0
uniform vec4 _MainTex_TexelSize;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 m = tex(uv);
    float lm = luma(m.rgb);
    vec3 sum = m.rgb;
    float weight = 1.0;
    vec2 taps[4];
    taps[0] = vec2(-t.x, -t.y);
    taps[1] = vec2(t.x, -t.y);
    taps[2] = vec2(-t.x, t.y);
    taps[3] = vec2(t.x, t.y);
    for (int k = 0; k < 4; ++k) {
        vec3 c = tex(uv + taps[k]).rgb;
        float w = clamp(abs(luma(c) - lm) * 4.0, 0.0, 1.0);
        sum += c * w;
        weight += w;
    }
    TARGET = vec4(sum / weight, m.a);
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
