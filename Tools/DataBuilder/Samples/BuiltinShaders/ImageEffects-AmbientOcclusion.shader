// Ambient occlusion from the depth-and-normals texture: passes 0, 1 and 2 the
// occlusion of each texel from 8, 12 and 16 samples around it (_Params: radius,
// the least depth difference that occludes, the attenuation's exponent, and the
// intensity), 3 a blur of the occlusion (_SSAO) by _TexelOffsetScale, 4 the
// picture darkened by it.
Shader "Hidden/Image Effects/Ambient Occlusion" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _RandomTexture ("Noise", 2D) = "white" {}
        _SSAO ("Occlusion", 2D) = "white" {}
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 8;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture2D(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 8;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 12;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture2D(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 12;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 16;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture2D(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
const int kSamples = 16;
void main() {
    vec4 centre = NormalDepth(uv);
    float depth = centre.w;
    float turn = texture(_RandomTexture, uv * _NoiseScale.xy).r * 6.2831853;
    float scale = _Params.x / max(depth, 0.0001) * 0.05;
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = turn + (float(i) + 0.5) * 2.3999632;
        float r = sqrt((float(i) + 0.5) / float(kSamples));
        vec2 at = uv + vec2(cos(a), sin(a)) * r * scale;
        float difference = depth - NormalDepth(at).w;
        // Nearer samples within the radius occlude, the nearer the less.
        float near = step(_Params.y, difference) * step(difference, _Params.x * 0.1);
        occlusion += near * pow(1.0 - clamp(difference * 10.0 / _Params.x, 0.0, 1.0), _Params.z);
    }
    float ao = pow(clamp(1.0 - occlusion / float(kSamples), 0.0, 1.0), _Params.w);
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
void main() {
    vec2 offset = _TexelOffsetScale.xy;
    float ao = texture2D(_SSAO, uv).r * 0.375;
    ao += (texture2D(_SSAO, uv - offset).r + texture2D(_SSAO, uv + offset).r) * 0.25;
    ao += (texture2D(_SSAO, uv - 2.0 * offset).r + texture2D(_SSAO, uv + 2.0 * offset).r) * 0.0625;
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
void main() {
    vec2 offset = _TexelOffsetScale.xy;
    float ao = texture(_SSAO, uv).r * 0.375;
    ao += (texture(_SSAO, uv - offset).r + texture(_SSAO, uv + offset).r) * 0.25;
    ao += (texture(_SSAO, uv - 2.0 * offset).r + texture(_SSAO, uv + 2.0 * offset).r) * 0.0625;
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
// Normal (view space) and linear depth (0 to 1) of the depth-and-normals texture.
vec4 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    vec3 f = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(f, f);
    return vec4(f.xy * g, g - 1.0, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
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
    }
    Fallback Off
}
