/*
 * Holds the GLSL for three passes: a depth pass seen from the light, a mesh pass that tests its
 * surfaces against that depth, and interface quads. The first two must agree on attribute
 * locations 0 and 2 to 5 and on uLightViewProjection, because Lit() looks a surface up at the
 * place the depth pass drew it. Normals leave the mesh vertex stage with any length and are
 * normalised per fragment, where back faces also get theirs flipped. Points outside the light's
 * view count as fully lit. Interface quads carry their shape and fill in one attribute that is the
 * same at each corner.
 */
#include "Shaders.h"

namespace engine::shaders {

// Instanced meshes: each instance brings its model matrix (locations 2–5), its colour (6) and
// its surface (7: specular, shininess, emission).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aSurface;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vSurface;
out vec4 vLight;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The inverse transpose keeps normals square to stretched surfaces; its direction is the
  // cofactor matrix's (the columns' cross products), turned over for a mirroring model, which
  // costs far less than an inverse for every vertex.
  vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = cofactor * aNormal * sign(dot(c0, cross(c1, c2)));
  vWorld = world.xyz;
  vColor = aColor;
  vSurface = aSurface;
  vLight = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Wrapped diffuse under a sky/ground ambient, a soft highlight, a filtered shadow and a light
// haze well beyond what the camera looks at (uHazeStart: world units from the eye).
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vSurface;
in vec4 vLight;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uHaze;
uniform float uHazeStart;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float Lit() {
  if (uShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // One filtered comparison: the sampler weighs the four nearest texels' tests, which softens the
  // edge over a texel as finely as four taps would to the eye, at a quarter of the lookups (the
  // dearest part of a pixel on a software renderer).
  float s = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
  return mix(1.0, s, uShadowStrength);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 base = vColor.rgb;
  float wrap = max((dot(n, uToLight) + 0.3) / 1.3, 0.0);
  float lit = Lit();
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uEye - vWorld);
  vec3 halfway = normalize(toEye + uToLight);
  float spec = vSurface.x * pow(max(dot(n, halfway), 0.0), max(vSurface.y, 1.0)) * step(0.0, dot(n, uToLight));
  vec3 color = base * (ambient + uLightColor * wrap * lit) + uLightColor * spec * lit;
  color = mix(color, base, clamp(vSurface.z, 0.0, 1.0));
  float haze = clamp((length(uEye - vWorld) - uHazeStart) / 60.0, 0.0, 0.5);
  fragColor = vec4(mix(color, uHaze, haze), vColor.a);
}
)";

// Reads the same locations as kMeshVertex and leaves out normal, colour and surface, so one
// instance layout can feed both. The position must be the one kMeshVertex puts in vLight: the
// 0.0015 that Lit() takes off the depth covers small differences, not another transform.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Depth is written by the rasteriser without any code here, and no colour is put out. The empty
// stage still has to exist, since OpenGL ES links a program only with both stages.
const char* const kShadowFragment = R"(
void main() {}
)";

// Interface quads in pixels. The kind (params.x) picks the coverage: 0 solid, 1 the font
// atlas, 2 a disc, 3 a ring, 4 a rounded rectangle; params.y < 1 cuts a radial fill from
// origin params.z, turning clockwise when params.w > 0. uv (0, 0) is a quad's top-left.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The kind is a float, so it is tested at the halves, and 4 must be tested before the "above 1.5"
// branch, which would take it too. A quad 100 by 40 pixels changes uv by 0.01 and 0.025 a pixel,
// which gives back its size and a corner radius of 10. The radial cut measures angles with y up:
// origin 0 starts at the bottom, 1 right, 2 top, 3 left. With origin 2, clockwise and a fill of
// 0.25, the quarter from top to right stays. Near-full fills skip the cut, so no seam shows.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uFont;
out vec4 fragColor;
const float kPi = 3.14159265;
void main() {
  float kind = vParams.x;
  float a = 1.0;
  if (kind > 0.5 && kind < 1.5) {
    a = texture(uFont, vUv).r;
  } else if (kind > 3.5) {
    // A rounded rectangle: the quad's size in pixels from the uv's rate of change, corners of a
    // quarter of the shorter side.
    vec2 size = 1.0 / max(fwidth(vUv), vec2(1e-5));
    vec2 p = abs(vUv - 0.5) * size;
    float radius = 0.25 * min(size.x, size.y);
    float d = length(max(p - (0.5 * size - radius), 0.0)) - radius;
    a = 1.0 - smoothstep(-1.0, 0.0, d);
  } else if (kind > 1.5) {
    float r = length(vUv * 2.0 - 1.0);
    float w = max(fwidth(r), 1e-4);
    a = 1.0 - smoothstep(1.0 - w, 1.0, r);
    if (kind > 2.5) a *= smoothstep(0.72 - w, 0.72, r);
  }
  if (vParams.y < 0.999) {
    vec2 d = vec2(vUv.x - 0.5, 0.5 - vUv.y);
    float start = (vParams.z - 1.0) * 0.5 * kPi;
    float sweep = (atan(d.y, d.x) - start) * -sign(vParams.w);
    sweep = mod(sweep, 2.0 * kPi);
    if (sweep > vParams.y * 2.0 * kPi) discard;
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace engine::shaders
