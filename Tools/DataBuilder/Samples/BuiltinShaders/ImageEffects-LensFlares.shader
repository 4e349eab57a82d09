// Lens flares: four ghosts of the main texture mirrored and scaled about the
// centre (by -1, 0.5, -0.6 and 0.3), tinted _FlareColorA to D, added to the
// target.
Shader "Hidden/Image Effects/Lens Flares" {
    Properties {
        _MainTex ("Base", 2D) = "black" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend One One
            ColorMask RGB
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
uniform vec4 _FlareColorA;
uniform vec4 _FlareColorB;
uniform vec4 _FlareColorC;
uniform vec4 _FlareColorD;
vec4 Ghost(float scale) {
    return texture2D(_MainTex, (uv - 0.5) * scale + 0.5);
}
void main() {
    gl_FragColor = Ghost(-1.0) * _FlareColorA + Ghost(0.5) * _FlareColorB + Ghost(-0.6) * _FlareColorC +
          Ghost(0.3) * _FlareColorD;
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
uniform vec4 _FlareColorA;
uniform vec4 _FlareColorB;
uniform vec4 _FlareColorC;
uniform vec4 _FlareColorD;
vec4 Ghost(float scale) {
    return texture(_MainTex, (uv - 0.5) * scale + 0.5);
}
void main() {
    SV_Target0 = Ghost(-1.0) * _FlareColorA + Ghost(0.5) * _FlareColorB + Ghost(-0.6) * _FlareColorC +
          Ghost(0.3) * _FlareColorD;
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
