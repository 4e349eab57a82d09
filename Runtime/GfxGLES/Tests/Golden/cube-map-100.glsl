// vertex
    uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute lowp vec4 _glesColor;
varying lowp vec4 v_color;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp vec4 _glesTextureST0;
varying highp vec3 v_texCoord0;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_texCoord0 = _glesMultiTexCoord0.xyz;
    v_color = vertexColor;
}
// fragment
varying lowp vec4 v_color;
varying highp vec3 v_texCoord0;
uniform samplerCube u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = textureCube(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color = (texture).rgba;
    }
    gl_FragColor = color;
}
