// The antialiasing by edge normals: the luminance gradient, turned along the
// edge and scaled by the offset scale, gives a normal; pass 0 blurs along it
// (at most the blur radius, in texels, and never more than 1.5), pass 1
// shows it.
Shader "Hidden/Image Effects/Antialiasing Edge Normals" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _OffsetScale ("OffsetScale", Float) = 0.2
        _BlurRadius ("BlurRadius", Float) = 18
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
uniform float _OffsetScale;
uniform float _BlurRadius;
vec2 edgeNormal(vec2 t) {
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, left - right) * _OffsetScale;
}
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec2 n = clamp(edgeNormal(t) * _BlurRadius, vec2(-1.5), vec2(1.5)) * t;
    vec4 m = tex(uv);
    vec3 sum = m.rgb + tex(uv + n).rgb + tex(uv - n).rgb + tex(uv + n * 0.5).rgb +
               tex(uv - n * 0.5).rgb;
    TARGET = vec4(sum / 5.0, m.a);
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
uniform float _OffsetScale;
uniform float _BlurRadius;
vec2 edgeNormal(vec2 t) {
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, left - right) * _OffsetScale;
}
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec2 n = clamp(edgeNormal(t) * _BlurRadius, vec2(-1.5), vec2(1.5)) * t;
    vec4 m = tex(uv);
    vec3 sum = m.rgb + tex(uv + n).rgb + tex(uv - n).rgb + tex(uv + n * 0.5).rgb +
               tex(uv - n * 0.5).rgb;
    TARGET = vec4(sum / 5.0, m.a);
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
uniform float _OffsetScale;
uniform float _BlurRadius;
vec2 edgeNormal(vec2 t) {
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, left - right) * _OffsetScale;
}
void main() {
    vec2 n = clamp(edgeNormal(_MainTex_TexelSize.xy), vec2(-1.0), vec2(1.0));
    TARGET = vec4(n * 0.5 + 0.5, 1.0, 1.0);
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
uniform float _OffsetScale;
uniform float _BlurRadius;
vec2 edgeNormal(vec2 t) {
    float up = luma(tex(uv + vec2(0.0, t.y)).rgb);
    float down = luma(tex(uv - vec2(0.0, t.y)).rgb);
    float right = luma(tex(uv + vec2(t.x, 0.0)).rgb);
    float left = luma(tex(uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, left - right) * _OffsetScale;
}
void main() {
    vec2 n = clamp(edgeNormal(_MainTex_TexelSize.xy), vec2(-1.0), vec2(1.0));
    TARGET = vec4(n * 0.5 + 0.5, 1.0, 1.0);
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
