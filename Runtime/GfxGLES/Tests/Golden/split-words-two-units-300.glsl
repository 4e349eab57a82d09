// vertex
#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in lowp vec4 _glesColor;
out lowp vec4 v_color;
in mediump vec4 _glesMultiTexCoord0;
uniform highp vec4 _glesTextureST0;
out mediump vec2 v_texCoord0;
in mediump vec4 _glesMultiTexCoord1;
uniform highp vec4 _glesTextureST1;
out mediump vec2 v_texCoord1;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_texCoord0 = _glesMultiTexCoord0.xy * _glesTextureST0.xy + _glesTextureST0.zw;
    v_texCoord1 = _glesMultiTexCoord1.xy * _glesTextureST1.xy + _glesTextureST1.zw;
    v_color = vertexColor;
}
// fragment
#version 300 es
in lowp vec4 v_color;
in mediump vec2 v_texCoord0;
uniform sampler2D u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
in mediump vec2 v_texCoord1;
uniform sampler2D u_sampler1;
uniform lowp vec4 _glesTextureEnvColor1;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color.rgb = (texture).rgb * (prev).rgb;
        color.a = (texture).a;
    }
    {
        /* Combiner 1 */
        lowp vec4 texture = texture(u_sampler1, v_texCoord1);
        lowp vec4 prev = color;
        color.rgb = mix((prev).rgb, (texture).rgb, (_glesTextureEnvColor1).a) * float(2.0);
        color.a = ((_glesTextureEnvColor1).a - (vec4(1.0) - prev).a) * float(4.0);
    }
    _glesFragColor = color;
}
