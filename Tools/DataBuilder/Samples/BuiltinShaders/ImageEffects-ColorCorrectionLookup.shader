// Colour correction through a 3D lookup texture (_ClutTex, its texel centres
// reached by _Scale and _Offset): pass 0 in gamma space, pass 1 in a linear
// colour space (the colour looked up in gamma space and brought back). OpenGL
// ES 3 only: there are no 3D textures before it.
Shader "Hidden/Image Effects/Color Correction Lookup" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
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
uniform mediump sampler3D _ClutTex;
uniform float _Scale;
uniform float _Offset;
vec3 Lookup(vec3 c) { return texture(_ClutTex, c * _Scale + _Offset).rgb; }
void main() { vec4 c = texture(_MainTex, uv); SV_Target0 = vec4(Lookup(c.rgb), c.a); }
#endif
"
                }
            }
            Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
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
uniform mediump sampler3D _ClutTex;
uniform float _Scale;
uniform float _Offset;
vec3 Lookup(vec3 c) { return texture(_ClutTex, c * _Scale + _Offset).rgb; }
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 gamma = pow(max(c.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    SV_Target0 = vec4(pow(Lookup(gamma), vec3(2.2)), c.a);
}
#endif
"
                }
            }
            Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
        }
    }
    Fallback Off
}
