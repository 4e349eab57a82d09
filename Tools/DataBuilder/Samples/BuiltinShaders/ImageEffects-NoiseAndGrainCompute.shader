// Film grain for devices with compute support, hashed per screen texel and
// frame (_NoiseTime): passes 0 and 1 lay colour and monochrome grain over the
// picture, 2 and 3 draw it alone, and 4 lays such a grain texture (_NoiseTex)
// over the picture.
Shader "Hidden/Image Effects/Noise And Grain Compute" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 uv1;
out highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
    uv1 = in_TEXCOORD1.xy;
    screen = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec2 uv1;
in highp vec2 screen;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
// The grain over the colour: more in the darks by the black amount, in the
// lights by the white amount, everywhere by the general one.
vec4 Apply(vec4 c, vec3 noise) {
    float lum = dot(c.rgb, vec3(0.22, 0.707, 0.071));
    float whites = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float blacks = clamp(lum * _MidGrey.z + 1.0, 0.0, 1.0);
    float strength = _NoiseAmount.x + _NoiseAmount.y * blacks + _NoiseAmount.z * whites;
    return vec4(c.rgb + (noise * 2.0 - 1.0) * _NoisePerChannel.rgb * strength, c.a);
}
uniform float _NoiseTime;
// Grain hashed from the screen texel and the frame, shaped by the noise
// texture's cell.
vec3 Hashed(float mono) {
    vec2 texel = floor(screen * 4096.0);
    vec3 seed = vec3(texel, mod(_NoiseTime, 1024.0));
    vec3 n = fract(sin(vec3(dot(seed, vec3(12.9898, 78.233, 37.719)),
                            dot(seed, vec3(39.346, 11.135, 83.155)),
                            dot(seed, vec3(73.156, 52.235, 9.151)))) * 43758.5453);
    n = mix(n, vec3(n.r), mono);
    return mix(n, texture(_NoiseTex, uv).rgb, 0.5);
}
void main() {
    SV_Target0 = Apply(texture(_MainTex, screen), Hashed(0.0));
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 uv1;
out highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
    uv1 = in_TEXCOORD1.xy;
    screen = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec2 uv1;
in highp vec2 screen;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
// The grain over the colour: more in the darks by the black amount, in the
// lights by the white amount, everywhere by the general one.
vec4 Apply(vec4 c, vec3 noise) {
    float lum = dot(c.rgb, vec3(0.22, 0.707, 0.071));
    float whites = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float blacks = clamp(lum * _MidGrey.z + 1.0, 0.0, 1.0);
    float strength = _NoiseAmount.x + _NoiseAmount.y * blacks + _NoiseAmount.z * whites;
    return vec4(c.rgb + (noise * 2.0 - 1.0) * _NoisePerChannel.rgb * strength, c.a);
}
uniform float _NoiseTime;
// Grain hashed from the screen texel and the frame, shaped by the noise
// texture's cell.
vec3 Hashed(float mono) {
    vec2 texel = floor(screen * 4096.0);
    vec3 seed = vec3(texel, mod(_NoiseTime, 1024.0));
    vec3 n = fract(sin(vec3(dot(seed, vec3(12.9898, 78.233, 37.719)),
                            dot(seed, vec3(39.346, 11.135, 83.155)),
                            dot(seed, vec3(73.156, 52.235, 9.151)))) * 43758.5453);
    n = mix(n, vec3(n.r), mono);
    return mix(n, texture(_NoiseTex, uv).rgb, 0.5);
}
void main() {
    SV_Target0 = Apply(texture(_MainTex, screen), Hashed(1.0));
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 uv1;
out highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
    uv1 = in_TEXCOORD1.xy;
    screen = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec2 uv1;
in highp vec2 screen;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
// The grain over the colour: more in the darks by the black amount, in the
// lights by the white amount, everywhere by the general one.
vec4 Apply(vec4 c, vec3 noise) {
    float lum = dot(c.rgb, vec3(0.22, 0.707, 0.071));
    float whites = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float blacks = clamp(lum * _MidGrey.z + 1.0, 0.0, 1.0);
    float strength = _NoiseAmount.x + _NoiseAmount.y * blacks + _NoiseAmount.z * whites;
    return vec4(c.rgb + (noise * 2.0 - 1.0) * _NoisePerChannel.rgb * strength, c.a);
}
uniform float _NoiseTime;
// Grain hashed from the screen texel and the frame, shaped by the noise
// texture's cell.
vec3 Hashed(float mono) {
    vec2 texel = floor(screen * 4096.0);
    vec3 seed = vec3(texel, mod(_NoiseTime, 1024.0));
    vec3 n = fract(sin(vec3(dot(seed, vec3(12.9898, 78.233, 37.719)),
                            dot(seed, vec3(39.346, 11.135, 83.155)),
                            dot(seed, vec3(73.156, 52.235, 9.151)))) * 43758.5453);
    n = mix(n, vec3(n.r), mono);
    return mix(n, texture(_NoiseTex, uv).rgb, 0.5);
}
void main() {
    SV_Target0 = vec4(Hashed(0.0), 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 uv1;
out highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
    uv1 = in_TEXCOORD1.xy;
    screen = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec2 uv1;
in highp vec2 screen;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
// The grain over the colour: more in the darks by the black amount, in the
// lights by the white amount, everywhere by the general one.
vec4 Apply(vec4 c, vec3 noise) {
    float lum = dot(c.rgb, vec3(0.22, 0.707, 0.071));
    float whites = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float blacks = clamp(lum * _MidGrey.z + 1.0, 0.0, 1.0);
    float strength = _NoiseAmount.x + _NoiseAmount.y * blacks + _NoiseAmount.z * whites;
    return vec4(c.rgb + (noise * 2.0 - 1.0) * _NoisePerChannel.rgb * strength, c.a);
}
uniform float _NoiseTime;
// Grain hashed from the screen texel and the frame, shaped by the noise
// texture's cell.
vec3 Hashed(float mono) {
    vec2 texel = floor(screen * 4096.0);
    vec3 seed = vec3(texel, mod(_NoiseTime, 1024.0));
    vec3 n = fract(sin(vec3(dot(seed, vec3(12.9898, 78.233, 37.719)),
                            dot(seed, vec3(39.346, 11.135, 83.155)),
                            dot(seed, vec3(73.156, 52.235, 9.151)))) * 43758.5453);
    n = mix(n, vec3(n.r), mono);
    return mix(n, texture(_NoiseTex, uv).rgb, 0.5);
}
void main() {
    SV_Target0 = vec4(Hashed(1.0), 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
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
uniform sampler2D _NoiseTex;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
// The grain over the colour: more in the darks by the black amount, in the
// lights by the white amount, everywhere by the general one.
vec4 Apply(vec4 c, vec3 noise) {
    float lum = dot(c.rgb, vec3(0.22, 0.707, 0.071));
    float whites = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float blacks = clamp(lum * _MidGrey.z + 1.0, 0.0, 1.0);
    float strength = _NoiseAmount.x + _NoiseAmount.y * blacks + _NoiseAmount.z * whites;
    return vec4(c.rgb + (noise * 2.0 - 1.0) * _NoisePerChannel.rgb * strength, c.a);
}
void main() {
    SV_Target0 = Apply(texture(_MainTex, uv), texture(_NoiseTex, uv).rgb);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
