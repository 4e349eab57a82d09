// The hello sample's lit quads: a colour lit by the main directional light
// (its colour times the cosine to the quad's front, -Z of the object) over a
// small constant ambient, darkened where the light's shadow map holds a
// nearer caster (one cascade: the camera is orthographic). A caster pass
// writes depth for the map.
Shader "Sample/Lit Shadowed" {
    Properties {
        _Color ("Colour", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType"="Opaque" }
        Pass {
            Tags { "LightMode"="ForwardBase" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_WORLD = (_Object2World * _glesVertex).xyz;
    xlv_NORMAL = normalize((_Object2World * vec4(0.0, 0.0, -1.0, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
uniform highp mat4 tavix_World2Shadow0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 _Color;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    highp vec4 shadow = tavix_World2Shadow0 * vec4(xlv_WORLD, 1.0);
    highp vec3 coord = shadow.xyz / shadow.w;
    highp float nearest = texture2D(_ShadowMapTexture, coord.xy).r;
    mediump float lit = coord.z - 0.01 > nearest ? 0.0 : 1.0;
    mediump float diffuse = max(dot(xlv_NORMAL, _WorldSpaceLightPos0.xyz), 0.0);
    gl_FragColor = vec4(_Color.rgb * (0.3 + _LightColor0.rgb * diffuse * lit), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 vs_WORLD;
out mediump vec3 vs_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (_Object2World * in_POSITION0).xyz;
    vs_NORMAL = normalize((_Object2World * vec4(0.0, 0.0, -1.0, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp mat4 tavix_World2Shadow0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 _Color;
in highp vec3 vs_WORLD;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    highp vec4 shadow = tavix_World2Shadow0 * vec4(vs_WORLD, 1.0);
    highp vec3 coord = shadow.xyz / shadow.w;
    highp float nearest = texture(_ShadowMapTexture, coord.xy).r;
    mediump float lit = coord.z - 0.01 > nearest ? 0.0 : 1.0;
    mediump float diffuse = max(dot(vs_NORMAL, _WorldSpaceLightPos0.xyz), 0.0);
    SV_Target0 = vec4(_Color.rgb * (0.3 + _LightColor0.rgb * diffuse * lit), 1.0);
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
            Tags { "LightMode"="ShadowCaster" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(1.0); }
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
}
