// What a shader that cannot run here draws with: plain magenta.
Shader "Hidden/InternalErrorShader" {
    SubShader {
        Pass {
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
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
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
precision mediump float;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(1.0, 0.0, 1.0, 1.0); }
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
