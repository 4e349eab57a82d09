// The older depth of field: pass 3 writes the background's circle of
// confusion (from the depth, _CurveParams: the near and far curves, half the
// sharp zone, the focal distance) into alpha, 5 the foreground's, 6
// downsamples smoothly (_InvRenderTargetSize of the target), 0 and 4 compose
// the blurred background (_TapLowBackground) and foreground
// (_TapLowForeground), 2 and 1 show them, 8 adds the bokeh, 11 keeps the
// texels bright enough (_ThresholdVector: over their neighbours, and in all)
// to become bokeh; 7, 9 and 10 copy.
Shader "Hidden/Image Effects/Depth Of Field Deprecated" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_TapLowBackground, uv);
    gl_FragColor = vec4(mix(c.rgb, blurred.rgb, c.a), c.a);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_TapLowBackground, uv);
    SV_Target0 = vec4(mix(c.rgb, blurred.rgb, c.a), c.a);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float w = max(c.a, texture2D(_TapLowForeground, uv).a);
    gl_FragColor = vec4(mix(c.rgb, vec3(0.0, 0.5, 1.0), w * 0.5), 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    float w = max(c.a, texture(_TapLowForeground, uv).a);
    SV_Target0 = vec4(mix(c.rgb, vec3(0.0, 0.5, 1.0), w * 0.5), 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(mix(c.rgb, vec3(1.0, 0.5, 0.0), c.a * 0.5), c.a);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(c.rgb, vec3(1.0, 0.5, 0.0), c.a * 0.5), c.a);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb, FarCoc(Depth01(uv)));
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb, FarCoc(Depth01(uv)));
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_TapLowForeground, uv);
    float w = clamp(max(c.a, blurred.a) * _ForegroundBlurExtrude, 0.0, 1.0);
    gl_FragColor = vec4(mix(c.rgb, blurred.rgb, w), 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_TapLowForeground, uv);
    float w = clamp(max(c.a, blurred.a) * _ForegroundBlurExtrude, 0.0, 1.0);
    SV_Target0 = vec4(mix(c.rgb, blurred.rgb, w), 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb, NearCoc(Depth01(uv)));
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb, NearCoc(Depth01(uv)));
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec2 h = _InvRenderTargetSize.xy * 0.5;
    gl_FragColor = (texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) +
                    texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y))) * 0.25;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec2 h = _InvRenderTargetSize.xy * 0.5;
    SV_Target0 = (texture(_MainTex, uv + vec2(-h.x, -h.y)) + texture(_MainTex, uv + vec2(h.x, -h.y)) +
                    texture(_MainTex, uv + vec2(-h.x, h.y)) + texture(_MainTex, uv + vec2(h.x, h.y))) * 0.25;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    gl_FragColor = texture2D(_MainTex, uv);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    SV_Target0 = texture(_MainTex, uv);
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
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend One One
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, 0.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    SV_Target0 = vec4(texture(_MainTex, uv).rgb, 0.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    gl_FragColor = texture2D(_MainTex, uv);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    SV_Target0 = texture(_MainTex, uv);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    gl_FragColor = texture2D(_MainTex, uv);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    SV_Target0 = texture(_MainTex, uv);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 t = _MainTex_TexelSize.xy;
    vec3 around = (texture2D(_MainTex, uv + vec2(t.x, 0.0)).rgb + texture2D(_MainTex, uv - vec2(t.x, 0.0)).rgb +
                   texture2D(_MainTex, uv + vec2(0.0, t.y)).rgb + texture2D(_MainTex, uv - vec2(0.0, t.y)).rgb) * 0.25;
    float l = Luminance(c.rgb);
    float stands = step(_ThresholdVector.x, l - Luminance(around)) * step(_ThresholdVector.y, l);
    gl_FragColor = vec4(c.rgb, c.a) * stands;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform vec4 _ThresholdVector;
uniform float _ForegroundBlurExtrude;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// How blurred the background (behind the sharp zone around the focal
// distance) and the foreground (in front of it) are, 0 to 1.
float FarCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float NearCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 t = _MainTex_TexelSize.xy;
    vec3 around = (texture(_MainTex, uv + vec2(t.x, 0.0)).rgb + texture(_MainTex, uv - vec2(t.x, 0.0)).rgb +
                   texture(_MainTex, uv + vec2(0.0, t.y)).rgb + texture(_MainTex, uv - vec2(0.0, t.y)).rgb) * 0.25;
    float l = Luminance(c.rgb);
    float stands = step(_ThresholdVector.x, l - Luminance(around)) * step(_ThresholdVector.y, l);
    SV_Target0 = vec4(c.rgb, c.a) * stands;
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
