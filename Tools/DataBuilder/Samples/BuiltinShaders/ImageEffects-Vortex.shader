// The vortex: texels around the centre (_CenterRadius.xy) turned by _Angle
// (radians), the more the nearer the centre, within the radius (_CenterRadius.zw).
Shader "Hidden/Image Effects/Vortex" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _CenterRadius ("Centre and radius", Vector) = (0.5, 0.5, 0.4, 0.4)
        _Angle ("Angle", Float) = 0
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
uniform mat4 _RotationMatrix;
uniform vec4 _CenterRadius;
uniform float _Angle;
void main() {
    vec2 offset = uv - _CenterRadius.xy;
    float fall = 1.0 - min(1.0, length(offset / _CenterRadius.zw));
    float a = _Angle * fall * fall;
    float c = cos(a), s = sin(a);
    vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    gl_FragColor = texture2D(_MainTex, turned + _CenterRadius.xy);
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
uniform mat4 _RotationMatrix;
uniform vec4 _CenterRadius;
uniform float _Angle;
void main() {
    vec2 offset = uv - _CenterRadius.xy;
    float fall = 1.0 - min(1.0, length(offset / _CenterRadius.zw));
    float a = _Angle * fall * fall;
    float c = cos(a), s = sin(a);
    vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    SV_Target0 = texture(_MainTex, turned + _CenterRadius.xy);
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
