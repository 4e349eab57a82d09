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
out highp vec3 v_texCoord0;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_texCoord0 = _glesMultiTexCoord0.xyz;
    v_color = vertexColor;
}
// fragment
#version 300 es
in lowp vec4 v_color;
in highp vec3 v_texCoord0;
uniform samplerCube u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color = (texture).rgba;
    }
    _glesFragColor = color;
}
