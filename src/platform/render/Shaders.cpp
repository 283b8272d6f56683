/*
 * Builds the renderer's GLSL programs on demand and hands them out with their uniform locations
 * already looked up. The raw strings are shader bodies: VertexSource and FragmentSource put the
 * version line and shared pieces in front of them, Build compiles and links a pair, and Locate
 * records the uniforms. The results sit in one file-wide set stamped with the GpuDevice generation
 * they were built for, so Shaders::Ensure builds again only when that generation changes. The
 * accessors return what the set holds without checking it, so Ensure must have returned true for
 * the current context before a program is used.
 */
#include "platform/render/Shaders.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/GpuDevice.h"

namespace ib {
namespace {

// What every shader is built from: the GLSL ES version first; a fragment shader then takes
// full float precision, its one colour output and whatever shared pieces it needs.
const char* kVersion = "#version 300 es\n";
// GLSL ES 3.00 gives floats no default precision in a fragment shader, so without the first line
// the float inputs and uniforms that follow would not compile. It therefore has to stand ahead of
// every other part.
const char* kFragmentHead = R"(precision highp float;
out vec4 oColor;
)";

// What the mesh vertex shader hands the mesh fragment shaders, and the material's colour.
const char* kMeshInputs = R"(in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
)";

// The signed distance to a five-pointed star (point up), for star particles and UI stars.
const char* kStarDistance = R"(
float sdStar(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
)";

// The version directive must be the very first thing in the source, so a body may not bring its
// own. The newline that opens each raw string is harmless because it lands after the directive.
std::string VertexSource(const char* body) { return std::string(kVersion) + body; }

// Joins the parts in the order given with nothing between them, so a part must come after whatever
// it uses: the particle body reads vUv and calls sdStar, so kMeshInputs and kStarDistance go
// before it. A preprocessor line passed as a part has to bring its own line ending.
std::string FragmentSource(std::initializer_list<std::string_view> parts) {
  std::string s = std::string(kVersion) + kFragmentHead;
  for (std::string_view part : parts) s += part;
  return s;
}

// Works in world space: the vertex goes through uModel, is pushed along its normal by uOutline and
// only then is projected. Because the push follows the model matrix, its thickness is in world
// units whatever the object's scale, and 0 leaves the surface where it is. The normal must not be
// zero, since normalize has no defined result for it. The outputs have to match kMeshInputs in
// name and type or the programs do not link.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform float uOutline;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 n = normalize(uNormalMat * aNormal);
  vec4 w = uModel * vec4(aPos, 1.0);
  w.xyz += n * uOutline;
  vWorld = w.xyz;
  vNormal = n;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// Soft wrapped lambert, a sky/ground ambient and a rim: flat bright colours that still read
// as round shapes on a small screen.
const char* kLitFragment = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec4 uRim;
uniform vec3 uCamPos;
uniform sampler2D uTex;
uniform float uUseTex;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShading;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 base = uColor * vColor;
  if (uUseTex > 0.5) base *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  float ndl = dot(n, -uLightDir);
  float wrap = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
  float diff = mix(1.0, smoothstep(0.05, 0.95, wrap), uShading);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  ambient = mix(vec3(0.85), ambient, uShading);
  vec3 v = normalize(uCamPos - vWorld);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRim.a;
  vec3 c = base.rgb * (ambient + uLightColor * diff) + uRim.rgb * rim * (0.35 + 0.65 * wrap);
  if (uFog.y > uFog.x) {
    float f = clamp((length(uCamPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, base.a);
}
)";

// The mesh's v is flipped before sampling, as in the lit shader, so a uv of (0.25, 0.1) reads the
// texture at (0.25, 0.9). The text shader samples vUv unflipped. uUseTex is a float used as a
// switch: above 0.5 the texture multiplies the colour, otherwise uTex is not sampled.
const char* kUnlitFragment = R"(
uniform sampler2D uTex;
uniform float uUseTex;
void main() {
  vec4 base = uColor * vColor;
  if (uUseTex > 0.5) base *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  oColor = base;
}
)";

// Sprites drawn from their uv square: a soft disc, a square, a star, a spark, a ring.
const char* kParticleFragment = R"(
uniform float uShape;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float a = 1.0;
  float aa = fwidth(p.x) * 1.5 + 1e-4;
  if (uShape < 0.5) {
    float r = length(p);
    a = 1.0 - smoothstep(0.45, 1.0, r);
  } else if (uShape < 1.5) {
    float d = max(abs(p.x), abs(p.y)) - 0.92;
    a = 1.0 - smoothstep(-aa, aa, d);
  } else if (uShape < 2.5) {
    float d = sdStar(vec2(p.x, -p.y), 0.95, 0.45);
    a = 1.0 - smoothstep(-aa, aa, d);
  } else if (uShape < 3.5) {
    float r = length(p * vec2(1.0, 3.0));
    a = 1.0 - smoothstep(0.2, 1.0, r);
  } else {
    float d = abs(length(p) - 0.72) - 0.18;
    a = 1.0 - smoothstep(-aa, aa, d);
  }
  vec4 c = uColor * vColor;
  oColor = vec4(c.rgb, c.a * a);
  if (oColor.a < 0.003) discard;
}
)";

// Font glyphs from the distance-field atlas, with an optional outline.
const char* kTextFragment = R"(
uniform sampler2D uTex;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
void main() {
  float d = texture(uTex, vUv).r;
  float w = max(fwidth(d) * 0.75, 1e-4);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 c = uColor * vColor;
  if (uOutlineWidth > 0.0) {
    float edge = 0.5 - uOutlineWidth;
    float o = smoothstep(edge - w, edge + w, d);
    vec4 oc = vec4(uOutlineColor.rgb, uOutlineColor.a * c.a);
    vec4 outc = mix(oc, c, fill);
    oColor = vec4(outc.rgb, outc.a * o);
  } else {
    oColor = vec4(c.rgb, c.a * fill);
  }
  if (oColor.a < 0.003) discard;
}
)";

// A soft dark disc on the ground.
const char* kShadowFragment = R"(
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.35, 1.0, r);
  oColor = vec4(uColor.rgb, uColor.a * a * a);
  if (oColor.a < 0.003) discard;
}
)";

// The sky: a vertical gradient behind everything.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
out float vT;
void main() {
  vT = aPos.y * 0.5 + 0.5;
  gl_Position = vec4(aPos.xy, 0.9999, 1.0);
}
)";
// The smoothstep holds each colour longer near its own edge than a straight blend would: a quarter
// of the way up, t is 0.156 instead of 0.25, while the middle stays at 0.5. The sky's vertex
// shader writes only vT, so this body is built without kMeshInputs.
const char* kSkyFragment = R"(
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
void main() {
  float t = smoothstep(0.0, 1.0, vT);
  oColor = mix(uBottom, uTop, t);
}
)";

// The UI: every quad and glyph carries its shape, fill and clip, drawn with smooth edges.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec4 aClip;
layout(location = 7) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vPos;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec4 vShape;
out vec4 vFill;
out vec4 vClip;
out vec2 vUv;
void main() {
  vPos = aPos;
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  vClip = aClip;
  vUv = aUv;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Three programs from one source: plain shapes (VARIANT 0), glyphs (1), stars, arrows and
// icons (2), so the common case runs a short program.
const char* kUiFragment = R"(
in vec2 vPos;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec4 vShape;
in vec4 vFill;
in vec4 vClip;
in vec2 vUv;
uniform sampler2D uAtlas;
uniform sampler2D uTex;

const float PI = 3.14159265;

float sdBox(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRound(vec2 p, vec2 b, float r) {
  r = min(r, min(b.x, b.y));
  return sdBox(p, b - r) - r;
}
float sdCircle(vec2 p, float r) { return length(p) - r; }
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdHeart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  vec2 a = p - vec2(0.0, 1.0);
  vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
  return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
float sdEllipseApprox(vec2 p, vec2 r) {
  float k0 = length(p / r);
  float k1 = length(p / (r * r));
  return k0 * (k0 - 1.0) / max(k1, 1e-5);
}

// The coverage of a signed distance (pixels) with a one-pixel soft edge.
float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

// Layers an icon: colour c over what was there, with coverage a.
void over(inout vec4 acc, vec3 c, float a) {
  acc.rgb = mix(acc.rgb, c, a);
  acc.a = max(acc.a, a);
}

#if VARIANT == 2
vec4 icon(int id, vec2 p, float s, vec3 col) {
  // p: pixels from the centre, y down; s: half the icon's size in pixels.
  vec2 q = p / s;        // -1..1, y down
  float px = 1.0 / s;    // one pixel in q units
  vec3 dark = col * 0.62;
  vec3 light = mix(col, vec3(1.0), 0.45);
  vec4 acc = vec4(0.0);
  if (id == 6) {  // coin
    float outer = sdCircle(q, 0.95);
    over(acc, dark, cover(outer / px));
    float inner = sdCircle(q, 0.74);
    over(acc, col, cover(inner / px));
    float shine = sdCircle(q - vec2(-0.28, -0.3), 0.16);
    over(acc, light, cover(shine / px) * 0.8);
    float bar = sdRound(q, vec2(0.13, 0.42), 0.13);
    over(acc, dark, cover(bar / px));
  } else if (id == 7) {  // key
    vec2 k = q;
    float head = abs(sdCircle(k - vec2(-0.45, 0.0), 0.36)) - 0.14;
    float shaft = sdRound(k - vec2(0.3, 0.0), vec2(0.55, 0.11), 0.08);
    float tooth1 = sdRound(k - vec2(0.62, 0.2), vec2(0.09, 0.16), 0.04);
    float tooth2 = sdRound(k - vec2(0.35, 0.17), vec2(0.07, 0.12), 0.04);
    float d = min(min(head, shaft), min(tooth1, tooth2));
    over(acc, dark, cover((d - 0.07) / px));
    over(acc, col, cover(d / px));
    float shine = sdCircle(k - vec2(-0.55, -0.12), 0.07);
    over(acc, light, cover(shine / px) * 0.9);
  } else if (id == 8) {  // chest
    float body = sdRound(q - vec2(0.0, 0.22), vec2(0.9, 0.58), 0.12);
    float lid = sdRound(q - vec2(0.0, -0.5), vec2(0.9, 0.32), 0.28);
    float box = min(body, lid);
    over(acc, dark, cover((box - 0.06) / px));
    over(acc, col, cover(body / px));
    over(acc, mix(col, light, 0.35), cover(lid / px));
    float band = sdBox(q - vec2(0.0, -0.16), vec2(0.9, 0.06));
    over(acc, dark, cover(band / px));
    float strap = sdBox(q, vec2(0.07, 0.82));
    over(acc, dark * 0.9, cover(max(strap, box) / px));
    float lock = sdRound(q - vec2(0.0, -0.08), vec2(0.17, 0.2), 0.06);
    over(acc, vec3(1.0, 0.84, 0.25), cover(lock / px));
    float hole = sdCircle(q - vec2(0.0, -0.1), 0.05);
    over(acc, dark * 0.6, cover(hole / px));
  } else if (id == 9) {  // heart
    vec2 hp = vec2(q.x, -q.y) * 0.62 + vec2(0.0, 0.5);
    float d = sdHeart(hp) / 0.62;
    over(acc, dark, cover((d - 0.05) / px));
    over(acc, col, cover(d / px));
    float shine = sdEllipseApprox(q - vec2(-0.42, -0.38), vec2(0.16, 0.1));
    over(acc, light, cover(shine / px) * 0.85);
  } else if (id == 10) {  // shield
    vec2 a = vec2(abs(q.x), q.y);
    float top = sdRound(q - vec2(0.0, -0.25), vec2(0.82, 0.6), 0.2);
    float tip = sdTriangle(vec2(abs(q.x), q.y), vec2(0.0, 0.98), vec2(0.82, 0.2), vec2(0.0, -0.2));
    float d = min(top, tip);
    over(acc, dark, cover((d - 0.03) / px));
    over(acc, col, cover((d + 0.1) / px));
    float inner = min(sdRound(q - vec2(0.0, -0.25), vec2(0.52, 0.36), 0.12),
                      sdTriangle(a, vec2(0.0, 0.62), vec2(0.52, 0.1), vec2(0.0, -0.3)));
    over(acc, light, cover(inner / px) * 0.55);
  } else if (id == 11) {  // bolt
    float t1 = sdTriangle(q, vec2(0.25, -0.98), vec2(-0.55, 0.15), vec2(0.05, 0.15));
    float t2 = sdTriangle(q, vec2(-0.25, 0.98), vec2(0.55, -0.15), vec2(-0.05, -0.15));
    float d = min(t1, t2);
    over(acc, dark, cover((d - 0.07) / px));
    over(acc, col, cover(d / px));
  } else if (id == 12) {  // pause
    float d = min(sdRound(q - vec2(-0.34, 0.0), vec2(0.2, 0.72), 0.1), sdRound(q - vec2(0.34, 0.0), vec2(0.2, 0.72), 0.1));
    over(acc, col, cover(d / px));
  } else if (id == 13) {  // play
    float d = sdTriangle(q, vec2(-0.55, -0.8), vec2(0.8, 0.0), vec2(-0.55, 0.8)) - 0.08;
    over(acc, col, cover(d / px));
  }
  return acc;
}

#endif

void main() {
  if (vPos.x < vClip.x || vPos.y < vClip.y || vPos.x > vClip.z || vPos.y > vClip.w) discard;
  vec4 c = vColor;
#if VARIANT == 1
  // A glyph: vShape.y is the outline edge in field units (0: none).
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.7, 1e-4);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  if (vShape.y > 0.0) {
    float edge = 0.5 - vShape.y;
    float o = smoothstep(edge - w, edge + w, d);
    vec4 oc = vec4(vFill.rgb, vFill.a * c.a);
    vec4 m = mix(oc, c, fill);
    oColor = vec4(m.rgb, m.a * o);
  } else {
    oColor = vec4(c.rgb, c.a * fill);
  }
  if (oColor.a < 0.002) discard;
#else
  int kind = int(vShape.w + 0.5);
  int shape = int(vShape.x + 0.5);
  vec2 p = vLocal;
  vec2 h = vHalf;
  float m = min(h.x, h.y);
  float a = 1.0;
  vec4 col = c;
#if VARIANT == 0
  if (shape == 0) {
    a = cover(sdBox(p, h));
  } else if (shape == 1) {
    a = cover(sdRound(p, h, vShape.y));
  } else if (shape == 2) {
    a = cover(sdEllipseApprox(p, h));
  } else {
    float t = vShape.z > 0.0 ? vShape.z : m * 0.2;
    a = cover(abs(sdCircle(p, m - t * 0.5)) - t * 0.5);
  }
#else
  if (shape == 4) {
    a = cover(sdStar(vec2(p.x, -p.y) / m, 0.98, 0.45) * m);
  } else if (shape == 5) {
    vec2 q = p / h;
    float shaft = sdBox(p - vec2(-h.x * 0.3, 0.0), vec2(h.x * 0.7, h.y * 0.28));
    float head = sdTriangle(q, vec2(0.05, -1.0), vec2(1.0, 0.0), vec2(0.05, 1.0)) * min(h.x, h.y);
    a = cover(min(shaft, head));
  } else {
    vec4 ic = icon(shape, p, m, c.rgb);
    col = vec4(ic.rgb, c.a);
    a = ic.a;
  }
#endif
  // Fill: the part of the shape shown (vFill: method, amount, origin, clockwise).
  int method = int(vFill.x + 0.5);
  if (method == 1 || method == 2) {
    float f = method == 1 ? (p.x + h.x) / (2.0 * h.x) : (h.y - p.y) / (2.0 * h.y);
    float size = method == 1 ? 2.0 * h.x : 2.0 * h.y;
    if (vFill.z > 0.5) f = 1.0 - f;
    a *= clamp((vFill.y - f) * size + 0.5, 0.0, 1.0);
  } else if (method == 3) {
    float start = vFill.z * 0.5 * PI;  // 0 top, 1 right, 2 bottom, 3 left
    float ang = atan(p.x, -p.y) - start;  // clockwise from the origin
    if (vFill.w < 0.5) ang = -ang;
    float f = fract(ang / (2.0 * PI) + 1.0);
    if (vFill.y < 0.999) a *= step(f, vFill.y);
  }
  if (kind == 1) {
    vec2 uv = vec2(p.x / (2.0 * h.x) + 0.5, 0.5 - p.y / (2.0 * h.y));
    vec4 t = texture(uTex, uv);
    col = vec4(t.rgb * c.rgb, t.a * c.a);
  }
  oColor = vec4(col.rgb, col.a * a);
  if (oColor.a < 0.002) discard;
#endif
}
)";

// Program ids mean something only in the context that made them, so the set is replaced as a whole
// when the generation changes. Nothing here locks it, so Ensure and the accessors belong on the
// thread that owns the GL context.
struct Set {
  // If a ready device reported generation 0, Ensure would take the empty set for a current one and
  // return false without building.
  unsigned generation = 0;
  // The outcome of the last build, kept so that later calls can repeat it without compiling.
  bool ok = false;
  // The index into ui is the VARIANT number its fragment source was compiled with.
  GpuProgram lit, unlit, particle, text, shadow, sky, ui[3];
} g_set;

// Asks for every uniform used by any of the programs, so one function serves them all. A name the
// linked program lacks, or that the compiler dropped as unused, comes back as -1, and GL ignores a
// glUniform call on location -1, so a caller can set a uniform without knowing whether the program
// has it. The price is that a misspelt name fails silently. A new uniform needs its declaration in
// the shader, a field in GpuProgram and a line here.
void Locate(GpuProgram& p) {
  auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.model = u("uModel");
  p.viewProj = u("uViewProj");
  p.normalMat = u("uNormalMat");
  p.outline = u("uOutline");
  p.color = u("uColor");
  // The direction the light travels, from the light towards the surface: the shader negates it
  // before the dot product and does not normalise it, so it should have unit length. A surface
  // edge-on to the light has a dot product of 0, which wraps to 0.5 and still gets half the
  // diffuse light.
  p.lightDir = u("uLightDir");
  p.lightColor = u("uLightColor");
  p.sky = u("uSky");
  p.ground = u("uGround");
  // The rgb part is the rim's colour and the alpha its strength, so an alpha of 0 turns the rim
  // off.
  p.rim = u("uRim");
  p.camPos = u("uCamPos");
  p.tex = u("uTex");
  p.useTex = u("uUseTex");
  p.fogColor = u("uFogColor");
  // Two distances from the camera: fog starts at x and is full at y, and it is skipped unless y is
  // greater than x. With 10 and 30, a point 15 away takes (15 - 10) / 20 = 0.25 of the fog colour.
  p.fog = u("uFog");
  // Blends from flat to shaded. At 0 the ambient is 0.85 and the diffuse term 1 whatever way the
  // surface faces; at 1 both follow the normal.
  p.shading = u("uShading");
  // A whole number carried in a float. The particle shader compares it with 0.5, 1.5, 2.5 and 3.5,
  // so 2 picks the star, and 4 or more picks the ring.
  p.shape = u("uShape");
  p.outlineColor = u("uOutlineColor");
  // Measured in distance-field units, not pixels: the glyph's edge is at 0.5, so a width of 0.1
  // starts the outline where the field reads 0.4. At 0 or below the shader draws the fill alone.
  p.outlineWidth = u("uOutlineWidth");
  // The size, in the pixels UI vertices are given in, that the vertex shader divides by, so
  // neither part may be 0. With 720x1280 the vertex (180, 320) lands at (-0.5, 0.5) in clip space;
  // y changes sign because UI positions run down.
  p.screen = u("uScreen");
  p.atlas = u("uAtlas");
  p.top = u("uTop");
  p.bottom = u("uBottom");
}

// Leaves p.id at 0 when the build fails; since Ensure passes in a fresh GpuProgram, its locations
// then stay at -1. The name serves only the log, and the three UI variants share one.
bool Build(GpuProgram& p, const std::string& vs, const std::string& fs, const char* name) {
  std::string error;
  p.id = gl::MakeProgram(vs.c_str(), fs.c_str(), error);
  // GL gives no program the name 0, so it doubles as the sign of failure.
  if (!p.id) {
    Log::Error(std::string("Shader ") + name + " does not build: " + error);
    return false;
  }
  // Locations are assigned when a program links, so the lookup has to follow a successful build.
  Locate(p);
  return true;
}

}  // namespace

// Cheap enough to call before every use: once the generation matches, it only returns the stored
// result. Otherwise it builds all nine programs at once, and a single failure makes the whole set
// count as not ok, even though the programs that did build keep their ids.
bool Shaders::Ensure() {
  // With no device there is no context to compile in. Nothing is recorded here, so a later call
  // can still do the build.
  if (!GpuDevice::Ready()) return false;
  // A failed build is remembered too: the same false comes back, without compiling or logging
  // again, until the generation changes.
  if (g_set.generation == GpuDevice::Generation()) return g_set.ok;
  // The old ids are dropped, not deleted. They belong to the earlier generation, and deleting the
  // same numbers in a new context could hit objects that now own them.
  g_set = Set();
  g_set.generation = GpuDevice::Generation();
  // Five programs share this vertex source, so a mesh with one attribute layout can be drawn by
  // any of them, and a change to its outputs touches all five.
  const std::string mesh = VertexSource(kMeshVertex);
  bool ok = Build(g_set.lit, mesh, FragmentSource({kMeshInputs, kLitFragment}), "lit");
  // Build stands to the left of && on purpose. Written as ok && Build(...), the first failure
  // would skip every build after it, and their errors would be missing from the log.
  ok = Build(g_set.unlit, mesh, FragmentSource({kMeshInputs, kUnlitFragment}), "unlit") && ok;
  ok = Build(g_set.particle, mesh, FragmentSource({kMeshInputs, kStarDistance, kParticleFragment}),
             "particle") &&
       ok;
  ok = Build(g_set.text, mesh, FragmentSource({kMeshInputs, kTextFragment}), "text") && ok;
  ok = Build(g_set.shadow, mesh, FragmentSource({kMeshInputs, kShadowFragment}), "shadow") && ok;
  ok = Build(g_set.sky, VertexSource(kSkyVertex), FragmentSource({kSkyFragment}), "sky") && ok;
  // All three variants take the same vertex layout but read some of it differently. For glyphs
  // vFill is the outline's colour and vShape.y its width; for shapes vFill holds the fill method,
  // amount, origin and direction, and vShape.y is the corner radius of shape 1. A quad drawn with
  // the wrong variant is misread, not rejected.
  const std::string ui = VertexSource(kUiVertex);
  for (int v = 0; v < 3; ++v) {
    // The define has to come before kUiFragment, whose #if lines test it. Variants 0 and 2 share
    // the fill code after their shape tests: method 1 with amount 0.25 and origin 0 keeps the left
    // 50 pixels of a box 200 wide, and method 3 with the same amount and origin, clockwise, keeps
    // the top right quarter.
    std::string variant = "#define VARIANT " + std::to_string(v) + "\n";
    ok = Build(g_set.ui[v], ui, FragmentSource({variant, kStarDistance, kUiFragment}), "ui") && ok;
  }
  g_set.ok = ok;
  return ok;
}

// The reference stays valid because g_set is static, but a later Ensure may overwrite what it
// refers to, so ids and locations should not be copied and kept across a change of context. Until
// a build succeeds the id is 0 and the locations are -1.
const GpuProgram& Shaders::Lit() { return g_set.lit; }
const GpuProgram& Shaders::Unlit() { return g_set.unlit; }
const GpuProgram& Shaders::Particle() { return g_set.particle; }
const GpuProgram& Shaders::Text() { return g_set.text; }
const GpuProgram& Shaders::Shadow() { return g_set.shadow; }
const GpuProgram& Shaders::Sky() { return g_set.sky; }
// The clamp keeps the index inside the array: -1 gives variant 0 and 7 gives variant 2.
const GpuProgram& Shaders::Ui(int variant) { return g_set.ui[std::clamp(variant, 0, 2)]; }

}  // namespace ib
