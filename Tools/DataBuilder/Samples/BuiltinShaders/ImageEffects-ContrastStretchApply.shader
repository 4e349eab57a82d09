// The contrast stretch's apply: the picture's colours stretched from the
// adapted luminance range (_AdaptTex: red the lowest, green the highest) to 0..1.
Shader "Hidden/Image Effects/Contrast Stretch Apply" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _AdaptTex ("Adapted", 2D) = "white" {}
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
uniform sampler2D _AdaptTex;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 range = texture2D(_AdaptTex, vec2(0.5)).rg;
    gl_FragColor = vec4((c.rgb - range.x) / max(range.y - range.x, 0.0001), c.a);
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
uniform sampler2D _AdaptTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 range = texture(_AdaptTex, vec2(0.5)).rg;
    SV_Target0 = vec4((c.rgb - range.x) / max(range.y - range.x, 0.0001), c.a);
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
