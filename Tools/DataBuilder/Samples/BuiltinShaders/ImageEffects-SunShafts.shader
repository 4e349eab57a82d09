// Sun shafts: pass 0 screen-blends the shafts (_ColorBuffer times _SunColor)
// over the picture, 1 blurs towards the sun (_SunPosition.xy) in six steps of
// _BlurRadius4 of the way, 2 and 3 the mask of the sky's colour over the
// threshold near the sun (the sky from the depth texture, or where the picture
// matches the skybox render _Skybox), 4 adds the shafts.
Shader "Hidden/Image Effects/Sun Shafts" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _ColorBuffer ("Shafts", 2D) = "black" {}
        _Skybox ("Skybox", 2D) = "black" {}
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 shafts = clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    gl_FragColor = vec4(1.0 - (1.0 - c.rgb) * (1.0 - shafts.rgb), c.a);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 shafts = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    SV_Target0 = vec4(1.0 - (1.0 - c.rgb) * (1.0 - shafts.rgb), c.a);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec2 toSun = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 6; ++i)
        sum += texture2D(_MainTex, uv + toSun * float(i));
    gl_FragColor = sum / 6.0;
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec2 toSun = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 6; ++i)
        sum += texture(_MainTex, uv + toSun * float(i));
    SV_Target0 = sum / 6.0;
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    float d = texture2D(_CameraDepthTexture, uv).r;
    // An orthographic camera's depth is linear already.
    float depth = tavix_OrthoParams.w > 0.5 ? d : 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    // Only the sky (nothing drawn, at the far plane) shines.
    float sky = step(0.99, depth);
    float b = Bright(texture2D(_MainTex, uv).rgb) * sky;
    gl_FragColor = vec4(b, b, b, b);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    float d = texture(_CameraDepthTexture, uv).r;
    // An orthographic camera's depth is linear already.
    float depth = tavix_OrthoParams.w > 0.5 ? d : 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    // Only the sky (nothing drawn, at the far plane) shines.
    float sky = step(0.99, depth);
    float b = Bright(texture(_MainTex, uv).rgb) * sky;
    SV_Target0 = vec4(b, b, b, b);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec3 c = texture2D(_MainTex, uv).rgb;
    vec3 s = texture2D(_Skybox, uv).rgb;
    // Where the picture still shows the sky.
    float sky = step(dot(abs(c - s), vec3(1.0)), 0.2);
    float b = Bright(c) * sky;
    gl_FragColor = vec4(b, b, b, b);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec3 c = texture(_MainTex, uv).rgb;
    vec3 s = texture(_Skybox, uv).rgb;
    // Where the picture still shows the sky.
    float sky = step(dot(abs(c - s), vec3(1.0)), 0.2);
    float b = Bright(c) * sky;
    SV_Target0 = vec4(b, b, b, b);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec4 shafts = clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    gl_FragColor = vec4(c.rgb + shafts.rgb, c.a);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _Skybox;
uniform sampler2D _ColorBuffer;
uniform vec4 _ZBufferParams;
uniform vec4 tavix_OrthoParams;
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunThreshold;
uniform vec4 _SunColor;
// How much of the colour lies over the threshold, fading out towards the
// sun's maximum radius.
float Bright(vec3 c) {
    float over = dot(max(c - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    vec2 toSun = _SunPosition.xy - uv;
    return over * clamp(_SunPosition.w - length(toSun), 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec4 shafts = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    SV_Target0 = vec4(c.rgb + shafts.rgb, c.a);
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
