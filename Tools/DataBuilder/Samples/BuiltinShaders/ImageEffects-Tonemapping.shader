// Tonemapping, passes by operator: 0 the adaptive Reinhard curve (with the
// white point _HdrParams.w) and 10 the adaptive exponential curve, both scaled
// by middle grey (_HdrParams.x) over the adapted average luminance (_SmallTex,
// its logarithm); 1 the luminance's logarithm over four taps and 9 the four-tap
// reduction of it; 2 the adaptation towards the measured value by the adaption
// speed (blended) and 3 its first value (not blended); 4 the user curve
// (_Curve over the luminance times _RangeScale); the fixed operators with the
// exposure (_ExposureAdjustment): 5 exponential, 6 photographic (x / (1 + x)),
// 7 the optimised filmic curve and 8 the filmic curve with a white point of 11.2.
Shader "Hidden/Image Effects/Tonemapping" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _SmallTex ("Adapted", 2D) = "grey" {}
        _Curve ("Curve", 2D) = "white" {}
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); vec3 s = Scaled(c.rgb); gl_FragColor = vec4(s * (1.0 + s / _HdrParams.w) / (1.0 + s), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); vec3 s = Scaled(c.rgb); SV_Target0 = vec4(s * (1.0 + s / _HdrParams.w) / (1.0 + s), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { gl_FragColor = vec4(LogLuminance(uv)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { SV_Target0 = vec4(LogLuminance(uv)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { gl_FragColor = vec4(vec3(texture2D(_MainTex, vec2(0.5)).r), clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { SV_Target0 = vec4(vec3(texture(_MainTex, vec2(0.5)).r), clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { gl_FragColor = vec4(vec3(texture2D(_MainTex, vec2(0.5)).r), 1.0); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { SV_Target0 = vec4(vec3(texture(_MainTex, vec2(0.5)).r), 1.0); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); float lum = dot(c.rgb, kLuminance); float mapped = texture2D(_Curve, vec2(lum * _RangeScale, 0.5)).r; gl_FragColor = vec4(c.rgb * mapped / max(lum, 0.0001), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); float lum = dot(c.rgb, kLuminance); float mapped = texture(_Curve, vec2(lum * _RangeScale, 0.5)).r; SV_Target0 = vec4(c.rgb * mapped / max(lum, 0.0001), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); gl_FragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); SV_Target0 = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); vec3 x = c.rgb * _ExposureAdjustment; gl_FragColor = vec4(x / (1.0 + x), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); vec3 x = c.rgb * _ExposureAdjustment; SV_Target0 = vec4(x / (1.0 + x), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004); gl_FragColor = vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004); SV_Target0 = vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); gl_FragColor = vec4(Hable(2.0 * _ExposureAdjustment * c.rgb) / Hable(vec3(11.2)), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); SV_Target0 = vec4(Hable(2.0 * _ExposureAdjustment * c.rgb) / Hable(vec3(11.2)), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { gl_FragColor = vec4(Reduced(uv)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { SV_Target0 = vec4(Reduced(uv)); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture2D(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture2D(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture2D(_MainTex, at + t).r + texture2D(_MainTex, at - t).r +
            texture2D(_MainTex, at + vec2(t.x, -t.y)).r + texture2D(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture2D(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture2D(_MainTex, uv); gl_FragColor = vec4(1.0 - exp(-Scaled(c.rgb)), c.a); }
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _MainTex_TexelSize;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform float _AdaptionSpeed;
uniform vec4 _HdrParams;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
// The luminance's logarithm, averaged over four taps.
float LogLuminance(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    float sum = log(0.001 + dot(texture(_MainTex, at + t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at - t).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(t.x, -t.y)).rgb, kLuminance));
    sum += log(0.001 + dot(texture(_MainTex, at + vec2(-t.x, t.y)).rgb, kLuminance));
    return sum * 0.25;
}
float Reduced(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    return (texture(_MainTex, at + t).r + texture(_MainTex, at - t).r +
            texture(_MainTex, at + vec2(t.x, -t.y)).r + texture(_MainTex, at + vec2(-t.x, t.y)).r) * 0.25;
}
vec3 Scaled(vec3 c) {
    float average = exp(texture(_SmallTex, vec2(0.5)).r);
    return c * _HdrParams.x / (average + 0.001);
}
vec3 Hable(vec3 x) {
    const float A = 0.15, B = 0.5, C = 0.1, D = 0.2, E = 0.02, F = 0.3;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() { vec4 c = texture(_MainTex, uv); SV_Target0 = vec4(1.0 - exp(-Scaled(c.rgb)), c.a); }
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
