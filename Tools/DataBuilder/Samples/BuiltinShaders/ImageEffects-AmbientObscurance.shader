// Ambient obscurance from the depth texture: pass 0 the obscurance of each
// texel (eight samples on a disc of _Radius around its view-space point, each
// counted by how far it rises over the surface), 1 a blur along _Axis, 2 the
// picture darkened by the obscurance (_SSAO), 3 and 4 plain copies (4 scales
// the half-size obscurance up).
Shader "Hidden/Image Effects/Ambient Obscurance" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Rand ("Noise", 2D) = "white" {}
        _SSAO ("Obscurance", 2D) = "white" {}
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
// An orthographic camera's depth is linear between its planes.
float EyeDepth(vec2 at) {
    float d = texture2D(_CameraDepthTexture, at).r;
    return tavix_OrthoParams.w > 0.5 ? mix(_ProjectionParams.y, _ProjectionParams.z, d)
                                     : 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w);
}
// The view-space point under the texture coordinate (z negative); an
// orthographic view does not widen with the distance.
vec3 ViewPoint(vec2 at) {
    float z = -EyeDepth(at);
    vec2 pixel = at * _MainTex_TexelSize.zw;
    float widen = tavix_OrthoParams.w > 0.5 ? -1.0 : z;
    return vec3((pixel * _ProjInfo.xy + _ProjInfo.zw) * widen, z);
}
const int kSamples = 8;
void main() {
    vec3 p = ViewPoint(uv);
    vec3 n = normalize(cross(ViewPoint(uv + vec2(_MainTex_TexelSize.x, 0.0)) - p,
                             ViewPoint(uv + vec2(0.0, _MainTex_TexelSize.y)) - p));
    // The radius in texture units at this depth: the projection's scale of y.
    float scale = -1.0 / (_ProjInfo.y * _MainTex_TexelSize.w);
    float disc = _Radius * scale / (tavix_OrthoParams.w > 0.5 ? 1.0 : -p.z);
    float turn = texture2D(_Rand, uv * _MainTex_TexelSize.zw / 4.0).r * 6.2831853;
    float sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec3 v = ViewPoint(uv + vec2(cos(a), sin(a)) * r * disc) - p;
        float vv = dot(v, v);
        float inside = step(vv, _Radius2);
        sum += inside * max(dot(v, n) + p.z * 0.002, 0.0) / (vv + 0.0001);
    }
    float ao = max(0.0, 1.0 - 2.0 * _Intensity / float(kSamples) * sum);
    gl_FragColor = vec4(ao, ao, ao, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
// An orthographic camera's depth is linear between its planes.
float EyeDepth(vec2 at) {
    float d = texture(_CameraDepthTexture, at).r;
    return tavix_OrthoParams.w > 0.5 ? mix(_ProjectionParams.y, _ProjectionParams.z, d)
                                     : 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w);
}
// The view-space point under the texture coordinate (z negative); an
// orthographic view does not widen with the distance.
vec3 ViewPoint(vec2 at) {
    float z = -EyeDepth(at);
    vec2 pixel = at * _MainTex_TexelSize.zw;
    float widen = tavix_OrthoParams.w > 0.5 ? -1.0 : z;
    return vec3((pixel * _ProjInfo.xy + _ProjInfo.zw) * widen, z);
}
const int kSamples = 8;
void main() {
    vec3 p = ViewPoint(uv);
    vec3 n = normalize(cross(ViewPoint(uv + vec2(_MainTex_TexelSize.x, 0.0)) - p,
                             ViewPoint(uv + vec2(0.0, _MainTex_TexelSize.y)) - p));
    // The radius in texture units at this depth: the projection's scale of y.
    float scale = -1.0 / (_ProjInfo.y * _MainTex_TexelSize.w);
    float disc = _Radius * scale / (tavix_OrthoParams.w > 0.5 ? 1.0 : -p.z);
    float turn = texture(_Rand, uv * _MainTex_TexelSize.zw / 4.0).r * 6.2831853;
    float sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec3 v = ViewPoint(uv + vec2(cos(a), sin(a)) * r * disc) - p;
        float vv = dot(v, v);
        float inside = step(vv, _Radius2);
        sum += inside * max(dot(v, n) + p.z * 0.002, 0.0) / (vv + 0.0001);
    }
    float ao = max(0.0, 1.0 - 2.0 * _Intensity / float(kSamples) * sum);
    SV_Target0 = vec4(ao, ao, ao, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
    vec2 offset = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    float ao = texture2D(_MainTex, uv).r * 0.375;
    ao += (texture2D(_MainTex, uv - offset).r + texture2D(_MainTex, uv + offset).r) * 0.25;
    ao += (texture2D(_MainTex, uv - 2.0 * offset).r + texture2D(_MainTex, uv + 2.0 * offset).r) * 0.0625;
    gl_FragColor = vec4(ao, ao, ao, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
    vec2 offset = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    float ao = texture(_MainTex, uv).r * 0.375;
    ao += (texture(_MainTex, uv - offset).r + texture(_MainTex, uv + offset).r) * 0.25;
    ao += (texture(_MainTex, uv - 2.0 * offset).r + texture(_MainTex, uv + 2.0 * offset).r) * 0.0625;
    SV_Target0 = vec4(ao, ao, ao, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    gl_FragColor = vec4(c.rgb * texture2D(_SSAO, uv).r, c.a);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
    vec4 c = texture(_MainTex, uv);
    SV_Target0 = vec4(c.rgb * texture(_SSAO, uv).r, c.a);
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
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
uniform sampler2D _Rand;
uniform sampler2D _SSAO;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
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
    }
    Fallback Off
}
