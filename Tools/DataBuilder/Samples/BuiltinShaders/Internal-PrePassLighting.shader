// The light pre-pass loop's lighting: each light adds its diffuse light over
// the pixels of the deferred objects, read from the normals the base pass
// wrote (world space, as n * 0.5 + 0.5) and, for point and spot lights, from
// the position rebuilt out of the camera's depth. Pass 0 multiplies the
// light buffer by exp2(-light), so that the final pass reads the sum back as
// -log2 of it from 8-bit channels; pass 1, for HDR cameras, adds the light.
// Point and spot lights fade to nothing at their range (as the forward add
// passes of our shaders do); a spot light is limited to its cone by the
// light texture seen through its light matrix.
Shader "Hidden/Internal-PrePassLighting" {
    Properties {
        _LightTexture0 ("", any) = "" {}
        _LightTextureB0 ("", 2D) = "" {}
    }
    SubShader {
        Pass {
            ZWrite Off Blend DstColor Zero
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    vec3 toLight = -_LightDir.xyz;
    float attenuation = 1.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "DIRECTIONAL" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    vec3 toLight = -_LightDir.xyz;
    float attenuation = 1.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(exp2(-light), 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "POINT" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "POINT" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(exp2(-light), 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "SPOT" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "SPOT" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(exp2(-light), 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "DIRECTIONAL" } "!!GLES3" }
                SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "POINT" } "!!GLES3" }
                SubProgram "gles " { Keywords { "SPOT" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "SPOT" } "!!GLES3" }
            }
        }
        Pass {
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    vec3 toLight = -_LightDir.xyz;
    float attenuation = 1.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(light, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "DIRECTIONAL" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    vec3 toLight = -_LightDir.xyz;
    float attenuation = 1.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(light, 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "POINT" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(light, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "POINT" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(light, 1.0);
}
#endif
"
                }
                SubProgram "gles " {
                    Keywords { "SPOT" }
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture2D(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? texture2D(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    gl_FragColor = vec4(light, 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Keywords { "SPOT" }
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 eye = view.xyz / view.w;
    vec3 world = (_CameraToWorld * vec4(eye.xy, -eye.z, 0.0)).xyz + _WorldSpaceCameraPos.xyz;
    vec3 toLight = _LightPos.xyz - world;
    float attenuation = clamp(1.0 - dot(toLight, toLight) * _LightPos.w, 0.0, 1.0);
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    attenuation *= cookie.w > 0.0 ? texture(_LightTexture0, cookie.xy / cookie.w).a : 0.0;
    vec3 light = _LightColor.rgb * (max(dot(normal, normalize(toLight)), 0.0) * attenuation);
    SV_Target0 = vec4(light, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "DIRECTIONAL" } "!!GLES3" }
                SubProgram "gles " { Keywords { "POINT" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "POINT" } "!!GLES3" }
                SubProgram "gles " { Keywords { "SPOT" } "!!GLES" }
                SubProgram "gles3 " { Keywords { "SPOT" } "!!GLES3" }
            }
        }
    }
    Fallback Off
}
