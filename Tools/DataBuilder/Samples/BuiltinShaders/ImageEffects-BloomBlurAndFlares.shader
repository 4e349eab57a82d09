// The bloom's blurs and anamorphic streaks. Pass 1 stretches along
// _BloomBlurOffsets.xy times _StretchWidth (seven taps), 2 keeps what lies over
// _BloomThreshold.x (scaled by .y), desaturated towards its grey by 1 -
// _Saturation and tinted by _FlareTint, 3 smooths five texels along the
// direction _BloomBlurOffsets.xy, 4 blurs seven taps along _BloomBlurOffsets.xy.
// Pass 0 copies.
Shader "Hidden/Image Effects/Bloom Blur And Flares" {
    Properties {
        _MainTex ("Base", 2D) = "black" {}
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy * _StretchWidth;
    vec4 sum = texture2D(_MainTex, uv) * 0.4;
    sum += (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) * 0.15;
    sum += (texture2D(_MainTex, uv + 2.0 * o) + texture2D(_MainTex, uv - 2.0 * o)) * 0.1;
    sum += (texture2D(_MainTex, uv + 3.0 * o) + texture2D(_MainTex, uv - 3.0 * o)) * 0.05;
    gl_FragColor = sum;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy * _StretchWidth;
    vec4 sum = texture(_MainTex, uv) * 0.4;
    sum += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * 0.15;
    sum += (texture(_MainTex, uv + 2.0 * o) + texture(_MainTex, uv - 2.0 * o)) * 0.1;
    sum += (texture(_MainTex, uv + 3.0 * o) + texture(_MainTex, uv - 3.0 * o)) * 0.05;
    SV_Target0 = sum;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec3 over = max(texture2D(_MainTex, uv).rgb - _BloomThreshold.x, vec3(0.0)) * _BloomThreshold.y;
    vec3 grey = vec3(dot(over, vec3(0.3, 0.59, 0.11)));
    gl_FragColor = vec4(mix(grey, over, _Saturation) * _FlareTint.rgb, 1.0);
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec3 over = max(texture(_MainTex, uv).rgb - _BloomThreshold.x, vec3(0.0)) * _BloomThreshold.y;
    vec3 grey = vec3(dot(over, vec3(0.3, 0.59, 0.11)));
    SV_Target0 = vec4(mix(grey, over, _Saturation) * _FlareTint.rgb, 1.0);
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture2D(_MainTex, uv) * 0.4;
    sum += (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) * 0.2;
    sum += (texture2D(_MainTex, uv + 2.0 * o) + texture2D(_MainTex, uv - 2.0 * o)) * 0.1;
    gl_FragColor = sum;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy * _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, uv) * 0.4;
    sum += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * 0.2;
    sum += (texture(_MainTex, uv + 2.0 * o) + texture(_MainTex, uv - 2.0 * o)) * 0.1;
    SV_Target0 = sum;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy;
    vec4 sum = texture2D(_MainTex, uv) * 0.4;
    sum += (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) * 0.15;
    sum += (texture2D(_MainTex, uv + 2.0 * o) + texture2D(_MainTex, uv - 2.0 * o)) * 0.1;
    sum += (texture2D(_MainTex, uv + 3.0 * o) + texture2D(_MainTex, uv - 3.0 * o)) * 0.05;
    gl_FragColor = sum;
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
uniform vec4 _BloomBlurOffsets;
uniform vec4 _BloomThreshold;
uniform vec4 _FlareTint;
uniform float _Saturation;
uniform float _StretchWidth;
void main() {
    vec2 o = _BloomBlurOffsets.xy;
    vec4 sum = texture(_MainTex, uv) * 0.4;
    sum += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * 0.15;
    sum += (texture(_MainTex, uv + 2.0 * o) + texture(_MainTex, uv - 2.0 * o)) * 0.1;
    sum += (texture(_MainTex, uv + 3.0 * o) + texture(_MainTex, uv - 3.0 * o)) * 0.05;
    SV_Target0 = sum;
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
