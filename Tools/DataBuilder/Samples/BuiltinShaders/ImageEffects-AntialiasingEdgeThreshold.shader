// The antialiasing's thresholded blend: pixels whose local contrast stays
// under the thresholds pass unchanged; on edges two taps along the edge,
// spread by the sharpness, are blended.
Shader "Hidden/Image Effects/Antialiasing Edge Threshold" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _EdgeThresholdMin ("EdgeThresholdMin", Float) = 0.05
        _EdgeThreshold ("EdgeThreshold", Float) = 0.2
        _EdgeSharpness ("EdgeSharpness", Float) = 4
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
uniform float _EdgeThresholdMin;
uniform float _EdgeThreshold;
uniform float _EdgeSharpness;
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float nw = luma(tex(uv + vec2(-0.5, -0.5) * t).rgb);
    float ne = luma(tex(uv + vec2(0.5, -0.5) * t).rgb);
    float sw = luma(tex(uv + vec2(-0.5, 0.5) * t).rgb);
    float se = luma(tex(uv + vec2(0.5, 0.5) * t).rgb);
    float lm = luma(m.rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(_EdgeThresholdMin, hi * _EdgeThreshold)) {
        TARGET = m;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    dir = dir / max(length(dir), 1e-4);
    vec2 near = dir * 0.5 * t;
    vec2 far = clamp(dir / (max(min(abs(dir.x), abs(dir.y)), 1e-4) * _EdgeSharpness),
                     vec2(-2.0), vec2(2.0)) * t;
    vec3 a = 0.5 * (tex(uv - near).rgb + tex(uv + near).rgb);
    vec3 b = 0.5 * a + 0.25 * (tex(uv - far).rgb + tex(uv + far).rgb);
    float lb = luma(b);
    TARGET = vec4(lb < lo || lb > hi ? a : b, m.a);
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
uniform float _EdgeThresholdMin;
uniform float _EdgeThreshold;
uniform float _EdgeSharpness;
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float nw = luma(tex(uv + vec2(-0.5, -0.5) * t).rgb);
    float ne = luma(tex(uv + vec2(0.5, -0.5) * t).rgb);
    float sw = luma(tex(uv + vec2(-0.5, 0.5) * t).rgb);
    float se = luma(tex(uv + vec2(0.5, 0.5) * t).rgb);
    float lm = luma(m.rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(_EdgeThresholdMin, hi * _EdgeThreshold)) {
        TARGET = m;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    dir = dir / max(length(dir), 1e-4);
    vec2 near = dir * 0.5 * t;
    vec2 far = clamp(dir / (max(min(abs(dir.x), abs(dir.y)), 1e-4) * _EdgeSharpness),
                     vec2(-2.0), vec2(2.0)) * t;
    vec3 a = 0.5 * (tex(uv - near).rgb + tex(uv + near).rgb);
    vec3 b = 0.5 * a + 0.25 * (tex(uv - far).rgb + tex(uv + far).rgb);
    float lb = luma(b);
    TARGET = vec4(lb < lo || lb > hi ? a : b, m.a);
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
