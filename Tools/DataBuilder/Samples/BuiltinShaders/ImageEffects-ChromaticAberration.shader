// Chromatic aberration: pass 0 a plain copy (the vignette's half-size
// downsample), pass 1 green shifted outwards by _ChromaticAberration texels, pass 2
// the axial aberration: red and blue blurred along the edges by _AxialAberration,
// less in bright texels (_Luminance, which may be infinite: a fully bright
// texel then keeps its colour).
Shader "Hidden/Image Effects/Chromatic Aberration" {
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() { gl_FragColor = texture2D(_MainTex, uv); }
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() { SV_Target0 = texture(_MainTex, uv); }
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec2 d = (uv - 0.5) * 2.0;
    vec2 shift = d * dot(d, d) * _MainTex_TexelSize.xy * _ChromaticAberration;
    vec4 c = texture2D(_MainTex, uv);
    c.g = texture2D(_MainTex, uv - shift).g;
    gl_FragColor = c;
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec2 d = (uv - 0.5) * 2.0;
    vec2 shift = d * dot(d, d) * _MainTex_TexelSize.xy * _ChromaticAberration;
    vec4 c = texture(_MainTex, uv);
    c.g = texture(_MainTex, uv - shift).g;
    SV_Target0 = c;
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec2 d = (uv - 0.5) * 2.0;
    float r = dot(d, d);
    vec2 step1 = d * _MainTex_TexelSize.xy * _AxialAberration * r;
    vec4 c = texture2D(_MainTex, uv);
    vec4 blurred = c;
    for (int i = 1; i <= 3; ++i) {
        float t = mix(_BlurDistance.x, _BlurDistance.y, float(i) / 3.0);
        blurred += texture2D(_MainTex, uv + step1 * t);
    }
    blurred *= 0.25;
    // Bright texels keep their colour; min() keeps an infinite factor finite.
    float keep = clamp(dot(c.rgb, kLuminance) * min(_Luminance, 1e30), 0.0, 1.0);
    c.rb = mix(blurred.rb, c.rb, keep);
    gl_FragColor = c;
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
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
void main() {
    vec2 d = (uv - 0.5) * 2.0;
    float r = dot(d, d);
    vec2 step1 = d * _MainTex_TexelSize.xy * _AxialAberration * r;
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = c;
    for (int i = 1; i <= 3; ++i) {
        float t = mix(_BlurDistance.x, _BlurDistance.y, float(i) / 3.0);
        blurred += texture(_MainTex, uv + step1 * t);
    }
    blurred *= 0.25;
    // Bright texels keep their colour; min() keeps an infinite factor finite.
    float keep = clamp(dot(c.rgb, kLuminance) * min(_Luminance, 1e30), 0.0, 1.0);
    c.rb = mix(blurred.rb, c.rb, keep);
    SV_Target0 = c;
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
