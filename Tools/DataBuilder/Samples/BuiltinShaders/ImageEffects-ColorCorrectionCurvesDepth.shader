// Colour correction by curves with depth: the near curves (_RgbTex) and the
// far ones (_RgbDepthTex) mixed by the depth curve (_ZCurve) of the camera's
// linear depth, then the saturation.
Shader "Hidden/Image Effects/Color Correction Curves Depth" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _RgbTex ("Curves", 2D) = "white" {}
        _RgbDepthTex ("Far curves", 2D) = "white" {}
        _ZCurve ("Depth curve", 2D) = "white" {}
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
uniform sampler2D _RgbTex;
uniform float _Saturation;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// Rows 0, 1 and 2 of the 256 x 4 channel texture hold the red, green and blue curves.
vec3 Curves(sampler2D curves, vec3 c) {
    return vec3(texture2D(curves, vec2(c.r, 0.125)).r, texture2D(curves, vec2(c.g, 0.375)).r,
                texture2D(curves, vec2(c.b, 0.625)).r);
}
vec3 Saturate(vec3 c) { return mix(vec3(dot(c, kLuminance)), c, _Saturation); }
uniform sampler2D _RgbDepthTex;
uniform sampler2D _ZCurve;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float depth = clamp(1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y), 0.0, 1.0);
    float far = texture2D(_ZCurve, vec2(depth, 0.5)).r;
    vec3 corrected = mix(Curves(_RgbTex, c.rgb), Curves(_RgbDepthTex, c.rgb), far);
    gl_FragColor = vec4(Saturate(corrected), c.a);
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
uniform sampler2D _RgbTex;
uniform float _Saturation;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// Rows 0, 1 and 2 of the 256 x 4 channel texture hold the red, green and blue curves.
vec3 Curves(sampler2D curves, vec3 c) {
    return vec3(texture(curves, vec2(c.r, 0.125)).r, texture(curves, vec2(c.g, 0.375)).r,
                texture(curves, vec2(c.b, 0.625)).r);
}
vec3 Saturate(vec3 c) { return mix(vec3(dot(c, kLuminance)), c, _Saturation); }
uniform sampler2D _RgbDepthTex;
uniform sampler2D _ZCurve;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
void main() {
    vec4 c = texture(_MainTex, uv);
    float depth = clamp(1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y), 0.0, 1.0);
    float far = texture(_ZCurve, vec2(depth, 0.5)).r;
    vec3 corrected = mix(Curves(_RgbTex, c.rgb), Curves(_RgbDepthTex, c.rgb), far);
    SV_Target0 = vec4(Saturate(corrected), c.a);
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
