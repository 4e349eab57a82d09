// Copies one level of the cube "_MainTex" into the face being drawn: the
// quad's texture coordinate is the face's direction, "_Level" the (possibly
// fractional) source level. OpenGL ES 2 has no explicit level in a fragment
// program: it reads the level of the mip being drawn (the copies between
// textures of one size), which the roughness resampling then uses too.
Shader "Hidden/CubeCopy" {
    Properties {
        _MainTex ("Cube", Cube) = "" {}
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
uniform samplerCube _MainTex;
uniform float _Level;
varying highp vec3 xlv_TEXCOORD0;
void main() { gl_FragColor = textureCube(_MainTex, xlv_TEXCOORD0); }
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
uniform float _Level;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = textureLod(_MainTex, vs_TEXCOORD0, _Level); }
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
