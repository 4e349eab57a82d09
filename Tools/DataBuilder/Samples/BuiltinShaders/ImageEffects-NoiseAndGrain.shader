// Film grain from a noise texture, drawn as a grid of screen tiles whose first
// texture coordinates pick a cell of the noise and second ones run across the
// tile: pass 0 lays the grain over the picture, 2 draws the grain alone (into a
// smaller texture, for softness), and 1 lays such a grain texture (_NoiseTex)
// over the picture.
Shader "Hidden/Image Effects/Noise And Grain" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    uv1 = _glesMultiTexCoord1.xy;
    screen = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 screen;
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
// Each channel from its own channel of the noise texture, the tile's cell
// spread over the channel's tiling.
vec3 Noise() {
    vec2 across = uv1 * _NoiseTex_TexelSize.xy;
    return vec3(texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.x).r,
                texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.y).g,
                texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.z).b);
}
void main() {
    gl_FragColor = Apply(texture2D(_MainTex, screen), Noise());
}
#endif
"
                }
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
// Each channel from its own channel of the noise texture, the tile's cell
// spread over the channel's tiling.
vec3 Noise() {
    vec2 across = uv1 * _NoiseTex_TexelSize.xy;
    return vec3(texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.x).r,
                texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.y).g,
                texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.z).b);
}
void main() {
    SV_Target0 = Apply(texture(_MainTex, screen), Noise());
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
    gl_FragColor = Apply(texture2D(_MainTex, uv), texture2D(_NoiseTex, uv).rgb);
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
                    Bind "texcoord1" TexCoord1
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    uv1 = _glesMultiTexCoord1.xy;
    screen = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec2 uv1;
varying highp vec2 screen;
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
// Each channel from its own channel of the noise texture, the tile's cell
// spread over the channel's tiling.
vec3 Noise() {
    vec2 across = uv1 * _NoiseTex_TexelSize.xy;
    return vec3(texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.x).r,
                texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.y).g,
                texture2D(_NoiseTex, uv + across * _NoiseTilingPerChannel.z).b);
}
void main() {
    gl_FragColor = vec4(Noise(), 1.0);
}
#endif
"
                }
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
// Each channel from its own channel of the noise texture, the tile's cell
// spread over the channel's tiling.
vec3 Noise() {
    vec2 across = uv1 * _NoiseTex_TexelSize.xy;
    return vec3(texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.x).r,
                texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.y).g,
                texture(_NoiseTex, uv + across * _NoiseTilingPerChannel.z).b);
}
void main() {
    SV_Target0 = vec4(Noise(), 1.0);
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
