// Depth of field by the circle of confusion (_CurveParams: 1, the focal size,
// the aperture / 10, the focal distance): pass 0 writes it into alpha, 13 the
// larger of it and the dilated foreground's (_FgOverlap), 4 the foreground's
// alone; 11 and 17 blur by discs of 12 and 24 taps as wide as the circle
// (_BloomBlurOffsets.y texels), 9, 12 and 18 lay the low-resolution blur
// (_LowRez) over the picture by the circle, 16 shows it; 2, 5, 19 and 21 blur
// along _BloomBlurOffsets.xy, 6 downsamples, 15 keeps what the circle
// blurs, 3 lays the foreground over; 1, 7, 8, 10, 14 and 20 copy.
Shader "Hidden/Image Effects/Depth Of Field" {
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb, Coc(uv));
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb, Coc(uv));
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    gl_FragColor = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    SV_Target0 = Along(uv);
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
            Blend SrcAlpha OneMinusSrcAlpha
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    // The foreground's circle: only what lies before the focal plane.
    float near = step(Depth01(uv), _CurveParams.w);
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb, Coc(uv) * near);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    // The foreground's circle: only what lies before the focal plane.
    float near = step(Depth01(uv), _CurveParams.w);
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb, Coc(uv) * near);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    gl_FragColor = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    SV_Target0 = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec2 h = _MainTex_TexelSize.xy * 0.5;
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec2 h = _MainTex_TexelSize.xy * 0.5;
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_LowRez, uv);
    gl_FragColor = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_LowRez, uv);
    SV_Target0 = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(Disc(uv, _BloomBlurOffsets.y * c.a, 12).rgb, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(Disc(uv, _BloomBlurOffsets.y * c.a, 12).rgb, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_LowRez, uv);
    gl_FragColor = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_LowRez, uv);
    SV_Target0 = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb, max(Coc(uv), texture2D(_FgOverlap, uv).a));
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb, max(Coc(uv), texture(_FgOverlap, uv).a));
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb * c.a, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.5, 0.0), c.a), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.5, 0.0), c.a), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(Disc(uv, _BloomBlurOffsets.y * c.a, 24).rgb, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(Disc(uv, _BloomBlurOffsets.y * c.a, 24).rgb, c.a);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_LowRez, uv);
    gl_FragColor = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_LowRez, uv);
    SV_Target0 = vec4(mix(c.rgb, blurred.rgb, clamp(max(c.a, blurred.a), 0.0, 1.0)), 1.0);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    gl_FragColor = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    SV_Target0 = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture2D(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture2D(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    gl_FragColor = Along(uv);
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
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform vec4 _BloomBlurOffsets;
float Depth01(vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
// The circle of confusion: the aperture's share of the distance from the
// focal plane, less the sharp focal size, 0 to 1.
float Coc(vec2 at) {
    float d = Depth01(at);
    return clamp(_CurveParams.z * abs(d - _CurveParams.w) / max(d, 0.00001) - _CurveParams.y * 0.1,
                 0.0, 1.0);
}
// A disc of taps, each weighed by its own circle of confusion reaching the
// centre.
vec4 Disc(vec2 at, float radius, int taps) {
    vec4 centre = texture(_MainTex, at);
    vec4 sum = centre;
    float total = 1.0;
    for (int i = 0; i < 24; ++i) {
        if (i >= taps)
            break;
        float a = float(i) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(taps));
        vec4 tap = texture(_MainTex, at + vec2(cos(a), sin(a)) * r * radius * _MainTex_TexelSize.xy);
        float w = clamp(tap.a * radius - r * radius + 1.0, 0.0, 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
vec4 Along(vec2 at) {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, at + _BloomBlurOffsets.xy * float(i) * _MainTex_TexelSize.xy);
        float w = (4.0 - abs(float(i))) * (tap.a + 0.0001);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
void main() {
    SV_Target0 = Along(uv);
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
