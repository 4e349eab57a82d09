// Tilt-shift lens blur: passes 0 to 5 blur by the band (even passes) or the
// spot (odd passes) with 4, 8 or 12 taps (quality 0, 1, 2), up to _BlurSize
// texels; pass 6 lays the blurred picture (_Blurred) over the sharp one.
Shader "Hidden/Image Effects/Tilt Shift" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Blurred ("Blurred", 2D) = "white" {}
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
#define TAPS 4
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Band(uv)); }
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
#define TAPS 4
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Band(uv)); }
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
#define TAPS 4
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Spot(uv)); }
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
#define TAPS 4
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Spot(uv)); }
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
#define TAPS 8
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Band(uv)); }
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
#define TAPS 8
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Band(uv)); }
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
#define TAPS 8
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Spot(uv)); }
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
#define TAPS 8
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Spot(uv)); }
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
#define TAPS 12
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Band(uv)); }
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
#define TAPS 12
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Band(uv)); }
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
#define TAPS 12
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { gl_FragColor = Blur(uv, Spot(uv)); }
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
#define TAPS 12
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() { SV_Target0 = Blur(uv, Spot(uv)); }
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
#define TAPS 1
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture2D(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture2D(_MainTex, at + o) + texture2D(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() {
    vec4 sharp = texture2D(_MainTex, uv);
    vec4 blurred = texture2D(_Blurred, uv);
    gl_FragColor = mix(sharp, blurred, Band(uv));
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
#define TAPS 1
uniform sampler2D _MainTex;
uniform sampler2D _Blurred;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
uniform float _BlurArea;
// How blurred the texel is: by its distance from the middle row (band) or
// the middle (spot).
float Band(vec2 at) { float d = at.y * 2.0 - 1.0; return clamp(d * d * _BlurArea, 0.0, 1.0); }
float Spot(vec2 at) { vec2 d = at * 2.0 - 1.0; return clamp(dot(d, d) * _BlurArea, 0.0, 1.0); }
vec4 Blur(vec2 at, float amount) {
    vec2 r = _MainTex_TexelSize.xy * _BlurSize * amount;
    vec4 sum = texture(_MainTex, at);
    float weight = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / float(TAPS);
        vec2 o = vec2(cos(a), sin(a)) * r;
        sum += texture(_MainTex, at + o) + texture(_MainTex, at + 0.5 * o);
        weight += 2.0;
    }
    return sum / weight;
}
void main() {
    vec4 sharp = texture(_MainTex, uv);
    vec4 blurred = texture(_Blurred, uv);
    SV_Target0 = mix(sharp, blurred, Band(uv));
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
