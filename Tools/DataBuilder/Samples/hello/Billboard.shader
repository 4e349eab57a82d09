// The hello sample's billboards: each corner of the asset's outline placed
// beside the instance along the camera's billboard tangent and up, sized by
// the group's _TreeSize0 (width, height, bottom) and the instance's scales,
// textured from the first image's atlas rectangle. Drawn alone, the instance
// values come from _InstanceData and the object's matrix; in a batch, from
// the second texture coordinate with an identity matrix.
Shader "Hidden/Sample Billboard" {
    Properties {
        _MainTex ("Atlas", 2D) = "white" {}
        _TreeSize0 ("Size", Vector) = (1, 1, 0, 0)
        _ImageTexCoords0 ("Image", Vector) = (0, 0, 1, 1)
        _InstanceData ("Instance", Vector) = (1, 1, 0, 0)
        _BillboardTangent ("Tangent", Vector) = (1, 0, 0, 0)
    }
    SubShader {
        Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
        Pass {
            Cull Off
            Lighting Off
            ZWrite Off
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeSize0;
uniform highp vec4 _ImageTexCoords0;
uniform highp vec4 _InstanceData;
uniform highp vec4 _BillboardTangent;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
    highp vec4 instance = _glesMultiTexCoord1.x > 0.0 ? _glesMultiTexCoord1 : _InstanceData;
    highp vec2 corner = _glesMultiTexCoord0.xy;
    highp vec3 side = _BillboardTangent.xyz * ((corner.x - 0.5) * _TreeSize0.x * instance.x);
    highp vec3 up = vec3(0.0, (corner.y * _TreeSize0.y + _TreeSize0.z) * instance.y, 0.0);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz + side + up, 1.0);
    xlv_TEXCOORD0 = _ImageTexCoords0.xy + corner * _ImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeSize0;
uniform highp vec4 _ImageTexCoords0;
uniform highp vec4 _InstanceData;
uniform highp vec4 _BillboardTangent;
out mediump vec2 vs_TEXCOORD0;
void main() {
    highp vec4 instance = in_TEXCOORD1.x > 0.0 ? in_TEXCOORD1 : _InstanceData;
    highp vec2 corner = in_TEXCOORD0.xy;
    highp vec3 side = _BillboardTangent.xyz * ((corner.x - 0.5) * _TreeSize0.x * instance.x);
    highp vec3 up = vec3(0.0, (corner.y * _TreeSize0.y + _TreeSize0.z) * instance.y, 0.0);
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz + side + up, 1.0);
    vs_TEXCOORD0 = _ImageTexCoords0.xy + corner * _ImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = texture(_MainTex, vs_TEXCOORD0); }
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
