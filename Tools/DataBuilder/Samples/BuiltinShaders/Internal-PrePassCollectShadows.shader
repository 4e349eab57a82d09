// A directional light's shadows collected on screen: each pixel's position
// rebuilt from the camera's depth texture and the pixel's screen position,
// looked up in the light's shadow map through the world-to-shadow matrix of
// its cascade (one cascade, or the cascade whose view-depth range holds the
// pixel), and written as the light's attenuation in red: 1 where the light
// reaches, the light's shadow data x (1 - strength) where something nearer to
// the light holds the map, and 1 beyond the map's edges and the shadow
// distance. The second sub-shader, for soft shadows, averages 5 x 5 map
// texels around the pixel's. The receivers' forward base passes read it at
// their screen position.
Shader "Hidden/Internal-PrePassCollectShadows" {
    Properties {
        _ShadowMapTexture ("", any) = "" {}
    }
    SubShader {
        Pass {
            ZWrite Off ZTest Always Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "SHADOWS_SINGLE_CASCADE" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp mat4 tavix_World2Shadow0;
void main() {
    vec2 uv = xlv_TEXCOORD0;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    vec4 shadow = tavix_World2Shadow0 * world;
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    float nearest = texture2D(_ShadowMapTexture, coord.xy).r;
    float lit = coord.z - 0.005 > nearest ? _LightShadowData.x : 1.0;
    gl_FragColor = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "SHADOWS_SINGLE_CASCADE" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp mat4 tavix_World2Shadow0;
void main() {
    vec2 uv = vs_TEXCOORD0;
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    vec4 shadow = tavix_World2Shadow0 * world;
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    float nearest = texture(_ShadowMapTexture, coord.xy).r;
    float lit = coord.z - 0.005 > nearest ? _LightShadowData.x : 1.0;
    SV_Target0 = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp mat4 tavix_World2Shadow0;
uniform highp mat4 tavix_World2Shadow1;
uniform highp mat4 tavix_World2Shadow2;
uniform highp mat4 tavix_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
void main() {
    vec2 uv = xlv_TEXCOORD0;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    float z = -eye.z;
    vec4 weights = step(_LightSplitsNear, vec4(z)) * step(vec4(z), _LightSplitsFar);
    weights.yzw *= 1.0 - weights.x;
    weights.zw *= 1.0 - weights.y;
    weights.w *= 1.0 - weights.z;
    vec4 shadow = weights.x * (tavix_World2Shadow0 * world) + weights.y * (tavix_World2Shadow1 * world) +
                  weights.z * (tavix_World2Shadow2 * world) + weights.w * (tavix_World2Shadow3 * world);
    if (dot(weights, vec4(1.0)) == 0.0)
        shadow = vec4(0.5, 0.5, 2.0, 1.0);
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    float nearest = texture2D(_ShadowMapTexture, coord.xy).r;
    float lit = coord.z - 0.005 > nearest ? _LightShadowData.x : 1.0;
    gl_FragColor = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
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
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp mat4 tavix_World2Shadow0;
uniform highp mat4 tavix_World2Shadow1;
uniform highp mat4 tavix_World2Shadow2;
uniform highp mat4 tavix_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
void main() {
    vec2 uv = vs_TEXCOORD0;
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    float z = -eye.z;
    vec4 weights = step(_LightSplitsNear, vec4(z)) * step(vec4(z), _LightSplitsFar);
    weights.yzw *= 1.0 - weights.x;
    weights.zw *= 1.0 - weights.y;
    weights.w *= 1.0 - weights.z;
    vec4 shadow = weights.x * (tavix_World2Shadow0 * world) + weights.y * (tavix_World2Shadow1 * world) +
                  weights.z * (tavix_World2Shadow2 * world) + weights.w * (tavix_World2Shadow3 * world);
    if (dot(weights, vec4(1.0)) == 0.0)
        shadow = vec4(0.5, 0.5, 2.0, 1.0);
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    float nearest = texture(_ShadowMapTexture, coord.xy).r;
    float lit = coord.z - 0.005 > nearest ? _LightShadowData.x : 1.0;
    SV_Target0 = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { Keywords { "SHADOWS_SINGLE_CASCADE" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "SHADOWS_SINGLE_CASCADE" } "!!GLES3" }
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    SubShader {
        Tags { "ShadowmapFilter"="PCF_5x5" }
        Pass {
            ZWrite Off ZTest Always Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "SHADOWS_SINGLE_CASCADE" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets3;
uniform highp mat4 tavix_World2Shadow0;
void main() {
    vec2 uv = xlv_TEXCOORD0;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    vec4 shadow = tavix_World2Shadow0 * world;
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    vec2 texel = 2.0 * abs(_ShadowOffsets3.xy);
    float shadowed = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            // Farther taps allow for the surface's slope across the map.
            vec2 offset = vec2(x, y);
            float bias = 0.005 * (1.0 + length(offset));
            shadowed += coord.z - bias > texture2D(_ShadowMapTexture, coord.xy + offset * texel).r ? 1.0 : 0.0;
        }
    float lit = mix(1.0, _LightShadowData.x, shadowed / 25.0);
    gl_FragColor = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "SHADOWS_SINGLE_CASCADE" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets3;
uniform highp mat4 tavix_World2Shadow0;
void main() {
    vec2 uv = vs_TEXCOORD0;
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    vec4 shadow = tavix_World2Shadow0 * world;
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    vec2 texel = 2.0 * abs(_ShadowOffsets3.xy);
    float shadowed = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            // Farther taps allow for the surface's slope across the map.
            vec2 offset = vec2(x, y);
            float bias = 0.005 * (1.0 + length(offset));
            shadowed += coord.z - bias > texture(_ShadowMapTexture, coord.xy + offset * texel).r ? 1.0 : 0.0;
        }
    float lit = mix(1.0, _LightShadowData.x, shadowed / 25.0);
    SV_Target0 = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets3;
uniform highp mat4 tavix_World2Shadow0;
uniform highp mat4 tavix_World2Shadow1;
uniform highp mat4 tavix_World2Shadow2;
uniform highp mat4 tavix_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
void main() {
    vec2 uv = xlv_TEXCOORD0;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    float z = -eye.z;
    vec4 weights = step(_LightSplitsNear, vec4(z)) * step(vec4(z), _LightSplitsFar);
    weights.yzw *= 1.0 - weights.x;
    weights.zw *= 1.0 - weights.y;
    weights.w *= 1.0 - weights.z;
    vec4 shadow = weights.x * (tavix_World2Shadow0 * world) + weights.y * (tavix_World2Shadow1 * world) +
                  weights.z * (tavix_World2Shadow2 * world) + weights.w * (tavix_World2Shadow3 * world);
    if (dot(weights, vec4(1.0)) == 0.0)
        shadow = vec4(0.5, 0.5, 2.0, 1.0);
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    vec2 texel = 2.0 * abs(_ShadowOffsets3.xy);
    float shadowed = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            // Farther taps allow for the surface's slope across the map.
            vec2 offset = vec2(x, y);
            float bias = 0.005 * (1.0 + length(offset));
            shadowed += coord.z - bias > texture2D(_ShadowMapTexture, coord.xy + offset * texel).r ? 1.0 : 0.0;
        }
    float lit = mix(1.0, _LightShadowData.x, shadowed / 25.0);
    gl_FragColor = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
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
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets3;
uniform highp mat4 tavix_World2Shadow0;
uniform highp mat4 tavix_World2Shadow1;
uniform highp mat4 tavix_World2Shadow2;
uniform highp mat4 tavix_World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
void main() {
    vec2 uv = vs_TEXCOORD0;
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec4 world = vec4((_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz, 1.0);
    float z = -eye.z;
    vec4 weights = step(_LightSplitsNear, vec4(z)) * step(vec4(z), _LightSplitsFar);
    weights.yzw *= 1.0 - weights.x;
    weights.zw *= 1.0 - weights.y;
    weights.w *= 1.0 - weights.z;
    vec4 shadow = weights.x * (tavix_World2Shadow0 * world) + weights.y * (tavix_World2Shadow1 * world) +
                  weights.z * (tavix_World2Shadow2 * world) + weights.w * (tavix_World2Shadow3 * world);
    if (dot(weights, vec4(1.0)) == 0.0)
        shadow = vec4(0.5, 0.5, 2.0, 1.0);
    vec3 coord = shadow.xyz / shadow.w;
    float inside = step(0.0, coord.x) * step(coord.x, 1.0) * step(0.0, coord.y) * step(coord.y, 1.0) *
                   step(coord.z, 1.0);
    vec2 texel = 2.0 * abs(_ShadowOffsets3.xy);
    float shadowed = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            // Farther taps allow for the surface's slope across the map.
            vec2 offset = vec2(x, y);
            float bias = 0.005 * (1.0 + length(offset));
            shadowed += coord.z - bias > texture(_ShadowMapTexture, coord.xy + offset * texel).r ? 1.0 : 0.0;
        }
    float lit = mix(1.0, _LightShadowData.x, shadowed / 25.0);
    SV_Target0 = vec4(mix(1.0, lit, inside), 1.0, 1.0, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { Keywords { "SHADOWS_SINGLE_CASCADE" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "SHADOWS_SINGLE_CASCADE" } "!!GLES3" }
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
