// The antialiasing by edge direction in two steps: pass 0 keeps the colour
// and writes the local luminance contrast into alpha; pass 1 blends each
// edge pixel with taps along its edge by that contrast, pass 2 the same with
// shorter taps and half the blend (sharper).
Shader "Hidden/Image Effects/Antialiasing Edge Directed" {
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float lm = luma(m.rgb);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    float hi = max(lm, max(max(up, down), max(left, right)));
    float lo = min(lm, min(min(up, down), min(left, right)));
    TARGET = vec4(m.rgb, hi - lo);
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float lm = luma(m.rgb);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    float hi = max(lm, max(max(up, down), max(left, right)));
    float lo = min(lm, min(min(up, down), min(left, right)));
    TARGET = vec4(m.rgb, hi - lo);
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() { TARGET = alongEdge(2.0, 1.0); }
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() { TARGET = alongEdge(2.0, 1.0); }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() { TARGET = alongEdge(1.0, 0.5); }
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
vec4 alongEdge(float reach, float amount) {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 m = tex(uv);
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    vec2 along = vec2(up - down, left - right);
    along = along / max(length(along), 1e-4) * t * reach;
    vec3 blurred = 0.25 * (tex(uv + along).rgb + tex(uv - along).rgb +
                           tex(uv + along * 0.5).rgb + tex(uv - along * 0.5).rgb);
    return vec4(mix(m.rgb, blurred, clamp(m.a * amount, 0.0, 1.0)), 1.0);
}
void main() { TARGET = alongEdge(1.0, 0.5); }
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
