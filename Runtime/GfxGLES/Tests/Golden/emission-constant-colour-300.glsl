// vertex
#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
uniform lowp vec4 _glesFFColor;
out lowp vec4 v_color;
struct LightModelParameters {
    vec4 ambient;
};
struct MaterialParameters {
    vec4 emission;
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    float shininess;
};
uniform LightModelParameters _glesLightModel;
uniform MaterialParameters _glesFrontMaterial;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesFFColor;
    vec3 color        = vertexColor.rgb + _glesFrontMaterial.ambient.rgb * _glesLightModel.ambient.rgb;
    float alpha = _glesFrontMaterial.diffuse.a;
    v_color = vec4(color, alpha);
}
// fragment
#version 300 es
in lowp vec4 v_color;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    _glesFragColor = color;
}
