// Colour grain and scratches: the grain texture's channels move the picture's
// luminance and colour differences (in YUV) by _Intensity4.x, the scratch
// texture at _ScratchOffsetScale lightens it by _Intensity4.y.
Shader "Hidden/Image Effects/Noise And Scratches Color" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _GrainTex ("Grain", 2D) = "grey" {}
        _ScratchTex ("Scratch", 2D) = "black" {}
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform vec4 _GrainOffsetScale;
uniform vec4 _ScratchOffsetScale;
uniform vec4 _Intensity4;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec3 grain = texture2D(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb;
    float scratch = texture2D(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).r;
    vec3 yuv = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)),
                    dot(c.rgb, vec3(-0.14713, -0.28886, 0.436)),
                    dot(c.rgb, vec3(0.615, -0.51499, -0.10001)));
    yuv += (grain * 2.0 - 1.0) * _Intensity4.x * vec3(1.0, 0.5, 0.5);
    vec3 rgb = vec3(yuv.x + 1.13983 * yuv.z, yuv.x - 0.39465 * yuv.y - 0.5806 * yuv.z,
                    yuv.x + 2.03211 * yuv.y);
    rgb += scratch * _Intensity4.y;
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform vec4 _GrainOffsetScale;
uniform vec4 _ScratchOffsetScale;
uniform vec4 _Intensity4;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb;
    float scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).r;
    vec3 yuv = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)),
                    dot(c.rgb, vec3(-0.14713, -0.28886, 0.436)),
                    dot(c.rgb, vec3(0.615, -0.51499, -0.10001)));
    yuv += (grain * 2.0 - 1.0) * _Intensity4.x * vec3(1.0, 0.5, 0.5);
    vec3 rgb = vec3(yuv.x + 1.13983 * yuv.z, yuv.x - 0.39465 * yuv.y - 0.5806 * yuv.z,
                    yuv.x + 2.03211 * yuv.y);
    rgb += scratch * _Intensity4.y;
    SV_Target0 = vec4(clamp(rgb, 0.0, 1.0), c.a);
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
