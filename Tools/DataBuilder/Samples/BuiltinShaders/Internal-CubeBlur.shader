// Blurs level "_Level" of the cube "_MainTex" into the face being drawn: a
// 3 x 3 tent of taps "_Radius" / 3 target pixels ("_Texel" of a face each,
// times "_Scale") apart, crossing into the neighbouring faces at the edges.
// OpenGL ES 2 has no explicit level in a fragment program: it reads one level
// above the mip being drawn, the level the blur chain always asks for.
Shader "Hidden/CubeBlur" {
    Properties {
        _MainTex ("Cube", Cube) = "" {}
        _Texel ("Texel", Float) = 1
        _Level ("Level", Float) = 0
        _Scale ("Scale", Float) = 1
        _Radius ("Radius", Float) = 3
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
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
varying highp vec3 xlv_TEXCOORD0;
void FaceAxes(vec3 d, out vec3 u, out vec3 v) {
    vec3 a = abs(d);
    if (a.x >= a.y && a.x >= a.z) { u = vec3(0.0, 0.0, 1.0); v = vec3(0.0, 1.0, 0.0); }
    else if (a.y >= a.z) { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 0.0, 1.0); }
    else { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 1.0, 0.0); }
}
void main() {
    vec3 d = xlv_TEXCOORD0;
    vec3 u, v;
    FaceAxes(d, u, v);
    float spacing = 2.0 * _Texel * _Scale * _Radius / 3.0;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            float w = (2.0 - abs(float(i))) * (2.0 - abs(float(j)));
            sum += w * textureCube(_MainTex, d + (float(i) * u + float(j) * v) * spacing, -1.0);
            total += w;
        }
    gl_FragColor = sum / total;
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
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec3 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void FaceAxes(vec3 d, out vec3 u, out vec3 v) {
    vec3 a = abs(d);
    if (a.x >= a.y && a.x >= a.z) { u = vec3(0.0, 0.0, 1.0); v = vec3(0.0, 1.0, 0.0); }
    else if (a.y >= a.z) { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 0.0, 1.0); }
    else { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 1.0, 0.0); }
}
void main() {
    vec3 d = vs_TEXCOORD0;
    vec3 u, v;
    FaceAxes(d, u, v);
    float spacing = 2.0 * _Texel * _Scale * _Radius / 3.0;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            float w = (2.0 - abs(float(i))) * (2.0 - abs(float(j)));
            sum += w * textureLod(_MainTex, d + (float(i) * u + float(j) * v) * spacing, _Level);
            total += w;
        }
    SV_Target0 = sum / total;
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
