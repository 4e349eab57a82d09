// Global fog from the depth texture and the frustum's corner rays: pass 0
// distance and height fog, 1 distance fog, 2 height fog, in the scene fog's
// mode, density and distances (_SceneFogParams, _SceneFogMode).
Shader "Hidden/Image Effects/Global Fog" {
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
uniform highp mat4 _FrustumCornersWS;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(_glesVertex.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float depth = Linear01(texture2D(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += _SceneFogMode.y > 0.5 ? length(toPoint) : depth * _ProjectionParams.z;
    g += HeightFog(toPoint, point);
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    gl_FragColor = mix(tavix_FogColor, c, f);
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
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(in_POSITION0.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy, 0.0, 1.0);
    uv = in_TEXCOORD0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += _SceneFogMode.y > 0.5 ? length(toPoint) : depth * _ProjectionParams.z;
    g += HeightFog(toPoint, point);
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    SV_Target0 = mix(tavix_FogColor, c, f);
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
uniform highp mat4 _FrustumCornersWS;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(_glesVertex.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float depth = Linear01(texture2D(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += _SceneFogMode.y > 0.5 ? length(toPoint) : depth * _ProjectionParams.z;
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    gl_FragColor = mix(tavix_FogColor, c, f);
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
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(in_POSITION0.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy, 0.0, 1.0);
    uv = in_TEXCOORD0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += _SceneFogMode.y > 0.5 ? length(toPoint) : depth * _ProjectionParams.z;
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    SV_Target0 = mix(tavix_FogColor, c, f);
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
uniform highp mat4 _FrustumCornersWS;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(_glesVertex.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float depth = Linear01(texture2D(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += HeightFog(toPoint, point);
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    gl_FragColor = mix(tavix_FogColor, c, f);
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
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    // z is the corner's row in _FrustumCornersWS.
    int row = int(in_POSITION0.z + 0.5);
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy, 0.0, 1.0);
    uv = in_TEXCOORD0.xy;
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in highp vec3 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _ProjectionParams;
uniform vec4 tavix_FogColor;
uniform vec4 _CameraWS;
uniform vec4 _HeightParams;
uniform vec4 _DistanceParams;
uniform vec4 _SceneFogParams;
uniform vec4 _SceneFogMode;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
float HeightFog(vec3 toPoint, vec3 point) {
    float fd = _HeightParams.y;
    float g = dot(toPoint, toPoint) > 0.0 ? length(toPoint) : 0.0;
    float fdp = point.y - _HeightParams.x;
    float c1 = _HeightParams.z * (fd + fdp);
    float c2 = (1.0 - 2.0 * _HeightParams.z) * fdp;
    float under = min(c2, 0.0);
    float dy = toPoint.y;
    float amount = abs(dy) > 1e-5 ? under * under / abs(dy) : 0.0;
    return _HeightParams.w * g * (c1 - amount);
}
float Fog(float distance) {
    float mode = _SceneFogMode.x;
    float f;
    if (mode < 1.5)
        f = distance * _SceneFogParams.z + _SceneFogParams.w;
    else if (mode < 2.5)
        f = exp2(-_SceneFogParams.y * distance);
    else {
        float d = _SceneFogParams.x * distance;
        f = exp2(-d * d);
    }
    return clamp(f, 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    vec3 toPoint = depth * ray;
    vec3 point = _CameraWS.xyz + toPoint;
    float g = _DistanceParams.x;
    g += HeightFog(toPoint, point);
    float f = _SceneFogMode.x > 0.5 ? Fog(max(g, 0.0)) : 1.0;
    // Nothing drawn (the far plane) stays as it is.
    f = depth >= 0.99999 ? 1.0 : f;
    SV_Target0 = mix(tavix_FogColor, c, f);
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
