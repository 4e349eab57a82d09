// The antialiasing's luminance-directed blend, spans up to 8 texels.
Shader "Hidden/Image Effects/Antialiasing Luma Directed" {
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
vec4 directed(vec2 t, float reduceMin, float reduceMul, float spanMax) {
    vec4 m = tex(uv);
    float nw = luma(tex(uv + vec2(-1.0, -1.0) * t).rgb);
    float ne = luma(tex(uv + vec2(1.0, -1.0) * t).rgb);
    float sw = luma(tex(uv + vec2(-1.0, 1.0) * t).rgb);
    float se = luma(tex(uv + vec2(1.0, 1.0) * t).rgb);
    float lm = luma(m.rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * reduceMul, reduceMin);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-spanMax), vec2(spanMax)) * t;
    vec3 a = 0.5 * (tex(uv - dir / 6.0).rgb + tex(uv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (tex(uv - dir * 0.5).rgb + tex(uv + dir * 0.5).rgb);
    float lb = luma(b);
    return vec4(lb < lo || lb > hi ? a : b, m.a);
}
void main() { TARGET = directed(_MainTex_TexelSize.xy, 1.0 / 128.0, 1.0 / 8.0, 8.0); }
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
vec4 directed(vec2 t, float reduceMin, float reduceMul, float spanMax) {
    vec4 m = tex(uv);
    float nw = luma(tex(uv + vec2(-1.0, -1.0) * t).rgb);
    float ne = luma(tex(uv + vec2(1.0, -1.0) * t).rgb);
    float sw = luma(tex(uv + vec2(-1.0, 1.0) * t).rgb);
    float se = luma(tex(uv + vec2(1.0, 1.0) * t).rgb);
    float lm = luma(m.rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * reduceMul, reduceMin);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-spanMax), vec2(spanMax)) * t;
    vec3 a = 0.5 * (tex(uv - dir / 6.0).rgb + tex(uv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (tex(uv - dir * 0.5).rgb + tex(uv + dir * 0.5).rgb);
    float lb = luma(b);
    return vec4(lb < lo || lb > hi ? a : b, m.a);
}
void main() { TARGET = directed(_MainTex_TexelSize.xy, 1.0 / 128.0, 1.0 / 8.0, 8.0); }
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
