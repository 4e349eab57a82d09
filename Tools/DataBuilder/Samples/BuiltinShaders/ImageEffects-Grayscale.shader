// The grayscale effect: the picture's luminance, moved by _RampOffset, looked
// up across _RampTex (a horizontal ramp); the source's alpha is kept.
Shader "Hidden/Image Effects/Grayscale" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _RampTex ("Ramp", 2D) = "white" {}
        _RampOffset ("Offset", Float) = 0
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
uniform sampler2D _RampTex;
uniform float _RampOffset;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float grey = dot(c.rgb, kLuminance);
    vec4 r = texture2D(_RampTex, vec2(grey + _RampOffset, 0.5));
    gl_FragColor = vec4(r.rgb, c.a);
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
uniform sampler2D _RampTex;
uniform float _RampOffset;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec4 c = texture(_MainTex, uv);
    float grey = dot(c.rgb, kLuminance);
    vec4 r = texture(_RampTex, vec2(grey + _RampOffset, 0.5));
    SV_Target0 = vec4(r.rgb, c.a);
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
