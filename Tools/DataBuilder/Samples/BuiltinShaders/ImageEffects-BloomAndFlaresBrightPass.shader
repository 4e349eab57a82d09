// The older bloom's bright pass: what each channel has over _BloomThreshold.x,
// scaled by .y (at most the largest half float, so that an infinite scale keeps
// a dark pixel black), times 1 - _AlphaMask + _AlphaMask * alpha.
Shader "Hidden/Image Effects/Bloom And Flares Bright Pass" {
    Properties {
        _MainTex ("Base", 2D) = "black" {}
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
uniform highp vec4 _BloomThreshold;
uniform float _AlphaMask;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    highp float scale = min(_BloomThreshold.y, 65504.0);
    highp vec3 over = max(c.rgb - _BloomThreshold.x, vec3(0.0)) * scale;
    gl_FragColor = vec4(over * mix(1.0, c.a, _AlphaMask), c.a);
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
uniform highp vec4 _BloomThreshold;
uniform float _AlphaMask;
void main() {
    vec4 c = texture(_MainTex, uv);
    highp float scale = min(_BloomThreshold.y, 65504.0);
    highp vec3 over = max(c.rgb - _BloomThreshold.x, vec3(0.0)) * scale;
    SV_Target0 = vec4(over * mix(1.0, c.a, _AlphaMask), c.a);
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
