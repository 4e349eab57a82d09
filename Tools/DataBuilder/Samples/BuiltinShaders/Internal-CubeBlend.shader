// Mixes the cubes "_TexA" and "_TexB" at level "_Level" into the face being
// drawn: A where "_value" is 0, B where it is 1. OpenGL ES 2 has no explicit
// level in a fragment program: it reads the level of the mip being drawn,
// which is "_Level" for sources of the destination's size.
Shader "Hidden/CubeBlend" {
    Properties {
        _TexA ("Cube A", Cube) = "" {}
        _TexB ("Cube B", Cube) = "" {}
        _value ("Factor", Range(0, 1)) = 0.5
        _Level ("Level", Float) = 0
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
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
uniform float _Level;
varying highp vec3 xlv_TEXCOORD0;
void main() {
    gl_FragColor = mix(textureCube(_TexA, xlv_TEXCOORD0),
                       textureCube(_TexB, xlv_TEXCOORD0), _value);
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
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform float _value;
uniform float _Level;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    SV_Target0 = mix(textureLod(_TexA, vs_TEXCOORD0, _Level),
                     textureLod(_TexB, vs_TEXCOORD0, _Level), _value);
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
