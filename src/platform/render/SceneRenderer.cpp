/*
 * Draws a frame for one camera with OpenGL. RenderCamera picks the target and rectangle, clears
 * it, gathers draw items from the enabled renderers, then sorts and draws them in passes that each
 * set the blending and depth state they need. Materials choose the shader program, and the last
 * program used is carried from draw to draw so that frame-wide uniforms are sent only on a switch.
 * The order of passes matters: blended things write no depth, so the opaque ones must already be
 * there to hide them. Draw calls are counted in a file-wide counter.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shaders.h"

namespace ib {
namespace {

int g_drawCalls = 0;

struct Frame {
  CameraView view;
  glm::vec3 lightDir;
  glm::vec3 lightColor;
};

// A quad in the XZ plane for shadow discs, and a full-screen one for the sky.
const Mesh& GroundQuad() {
  // Built once, turning the quad's y into z so that it lies flat. A side of 2 lets the shadow pass
  // scale it by half sizes.
  static Mesh m = [] {
    Mesh q = Primitives::MakeQuad(glm::vec2(2.0f));
    for (auto& v : q.vertices) {
      v.position = {v.position.x, 0.0f, v.position.y};
      v.normal = {0, 1, 0};
    }
    q.MarkChanged();
    return q;
  }();
  return m;
}

const Mesh& ScreenQuad() {
  static Mesh m = Primitives::MakeQuad(glm::vec2(2.0f));
  return m;
}

// Uniform values belong to a program, so this must run whenever another program takes over. A
// negative location means that the program lacks the uniform, and it is skipped.
void SetCommon(const GpuProgram& p, const Frame& f) {
  p.Use();
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.view.viewProjection));
  if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(f.lightDir));
  if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(f.lightColor));
  if (p.sky >= 0) glUniform3fv(p.sky, 1, glm::value_ptr(RenderSettings::ambientSky));
  if (p.ground >= 0) glUniform3fv(p.ground, 1, glm::value_ptr(RenderSettings::ambientGround));
  if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(f.view.position));
  if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(glm::vec3(RenderSettings::fogColor)));
  if (p.fog >= 0) glUniform2f(p.fog, RenderSettings::fogStart, RenderSettings::fogEnd);
  if (p.tex >= 0) glUniform1i(p.tex, 0);
}

const GpuProgram& ProgramFor(ShaderKind k) {
  switch (k) {
    case ShaderKind::LIT:
      return Shaders::Lit();
    case ShaderKind::UNLIT:
      return Shaders::Unlit();
    case ShaderKind::PARTICLE:
      return Shaders::Particle();
    case ShaderKind::TEXT:
      return Shaders::Text();
  }
  return Shaders::Unlit();
}

void DrawItemWith(const GpuProgram& p, const DrawItem& d, const glm::vec4& color, float outline) {
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
  if (p.normalMat >= 0) {
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // stretching x by 2 scales a normal's x by 0.5.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  }
  if (p.outline >= 0) glUniform1f(p.outline, outline);
  glUniform4fv(p.color, 1, glm::value_ptr(color));
  d.mesh->Draw();
  ++g_drawCalls;
}

// Expects current to be the program in use, or null before the first draw, and updates it on a
// switch. Programs are compared by address. Material values are sent for every item, since two
// items can share a program and differ in material.
void DrawMaterial(const DrawItem& d, const Frame& f, const GpuProgram*& current) {
  const Material& m = *d.material;
  const GpuProgram& p = ProgramFor(m.shader);
  if (&p != current) {
    SetCommon(p, f);
    current = &p;
  }
  if (p.rim >= 0) {
    // A negative rim on the material means the scene-wide strength; zero turns it off for this
    // material.
    float rim = m.rim >= 0.0f ? m.rim : RenderSettings::rimStrength;
    glUniform4f(p.rim, RenderSettings::rimColor.r, RenderSettings::rimColor.g, RenderSettings::rimColor.b,
                rim);
  }
  if (p.shading >= 0) glUniform1f(p.shading, m.shading);
  if (p.shape >= 0)
    glUniform1f(p.shape, static_cast<float>(d.particleShape >= 0 ? d.particleShape
                                                                 : static_cast<int>(m.particleShape)));
  unsigned tex = 0;
  if (m.shader == ShaderKind::TEXT) {
    tex = Font::AtlasTexture();
    glUniform4fv(p.outlineColor, 1, glm::value_ptr(d.textOutlineColor));
    glUniform1f(p.outlineWidth, d.textOutline);
  } else if (!m.texture.empty()) {
    // Find doesn't create a missing texture. A missing one, or one no camera has drawn into yet,
    // leaves tex at 0, and useTex then tells the shader to do without.
    if (auto rt = RenderTexture::Find(m.texture)) tex = rt->hasContent() ? rt->glTexture() : 0;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  if (p.useTex >= 0) glUniform1f(p.useTex, tex ? 1.0f : 0.0f);
  if (d.twoSided || m.doubleSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  DrawItemWith(p, d, m.color(), 0.0f);
}

void DrawSky(const Camera& cam) {
  const GpuProgram& p = Shaders::Sky();
  p.Use();
  glUniform4fv(p.top, 1, glm::value_ptr(cam.backgroundColor));
  glUniform4fv(p.bottom, 1, glm::value_ptr(cam.horizonColor));
  // With the depth test off, GL writes no depth either, so the sky leaves the cleared depth
  // untouched and everything drawn later can cover it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  ScreenQuad().Draw();
  ++g_drawCalls;
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

int SceneRenderer::lastDrawCalls() { return g_drawCalls; }

CameraView SceneRenderer::ViewOf(const Camera& cam) {
  CameraView v;
  v.camera = &cam;
  v.view = cam.ViewMatrix();
  v.projection = cam.ProjectionMatrix();
  v.viewProjection = v.projection * v.view;
  glm::mat4 w = cam.CameraToWorldMatrix();
  // The columns of the camera's world matrix are its axes and position; normalising the axes drops
  // any scale on the node.
  v.position = glm::vec3(w[3]);
  v.right = glm::normalize(glm::vec3(w[0]));
  v.up = glm::normalize(glm::vec3(w[1]));
  v.forward = glm::normalize(glm::vec3(w[2]));
  v.orthographic = cam.orthographic;
  v.pixelSize = {static_cast<float>(cam.pixelWidth()), static_cast<float>(cam.pixelHeight())};
  return v;
}

void SceneRenderer::RenderCamera(Camera& cam, const ViewRect& view, glm::ivec2 window) {
  // Reset before the early returns, so a camera that couldn't draw reports zero.
  g_drawCalls = 0;
  if (!GpuDevice::Ready() || !Shaders::Ensure()) return;
  RenderTexture* target = cam.targetTexture();
  // The camera's rectangle of its texture, or of the view.
  ViewRect area = view;
  glm::ivec2 surface = window;
  if (target) {
    target->BeginRender();
    surface = {target->width(), target->height()};
    // A texture target replaces both the view rectangle and the window size passed in.
    area = {{0, 0}, surface};
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const glm::vec2 full(area.size);
  ViewRect r;
  // cam.rect holds fractions: x and y place the corner, z and w give the size. In a 720 by 1280
  // area, (0.5, 0, 0.5, 1) becomes 360 by 1280 pixels, starting 360 across.
  r.size = {static_cast<int>(full.x * cam.rect.z), static_cast<int>(full.y * cam.rect.w)};
  r.position = area.position +
               glm::ivec2(static_cast<int>(full.x * cam.rect.x), static_cast<int>(full.y * cam.rect.y));
  if (r.size.x <= 0 || r.size.y <= 0) {
    // BeginRender has already run, so even an empty rectangle must end the target's rendering.
    if (target) target->EndRender();
    return;
  }
  gl::DrawInto(r, surface);
  // glClear obeys the write masks, so with depth writes off the old depth would survive the clear.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClear::SKY:
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      DrawSky(cam);
      break;
    case CameraClear::SOLID_COLOR:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                   cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClear::DEPTH_ONLY:
      // Colour stays, so this camera draws on top of what the target already shows.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::NOTHING:
      break;
  }

  Frame f;
  f.view = ViewOf(cam);
  if (Light* l = Light::Main(); l && l->node()) {
    f.lightDir = glm::normalize(l->node()->Forward());
    f.lightColor = glm::vec3(l->color) * l->intensity;
  } else {
    f.lightDir = glm::normalize(RenderSettings::defaultLightDirection);
    f.lightColor = RenderSettings::defaultLightColor * RenderSettings::defaultLightIntensity;
  }

  // What this camera sees.
  std::vector<DrawItem> items;
  std::vector<Renderer*> shadowCasters;
  // Enabling a renderer grows the registry and could invalidate a loop over it. One enabled during
  // this walk is first collected in a later call.
  const std::vector<Renderer*> renderers = Renderer::All();  // a renderer may enable another
  for (Renderer* r : renderers) {
    if (!r->isActiveAndEnabled()) continue;
    int layer = r->node()->layer();
    // Each bit of the mask admits one layer: a mask of 5 lets layers 0 and 2 through and skips
    // layer 1.
    if (((static_cast<unsigned>(cam.cullingMask) >> layer) & 1u) == 0) continue;
    r->CollectDraws(f.view, items);
    if (r->castShadow) shadowCasters.push_back(r);
  }
  // These point into items, which must not grow from here on, or the pointers would dangle.
  std::vector<const DrawItem*> opaque, seeThrough;
  for (auto& d : items) {
    if (!d.mesh || !d.material) continue;
    (d.transparent || d.material->isTransparent() ? seeThrough : opaque).push_back(&d);
  }
  // After the explicit order and queue, grouping by shader saves program switches, and nearest
  // first lets the depth test reject hidden pixels early. Ties keep the order of collection.
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->order != b->order) return a->order < b->order;
    if (a->material->renderQueue != b->material->renderQueue)
      return a->material->renderQueue < b->material->renderQueue;
    if (a->material->shader != b->material->shader) return a->material->shader < b->material->shader;
    return a->depth < b->depth;
  });
  // Shader grouping is left out here because blending depends on distance: an item at depth 9 must
  // be drawn before one at depth 4.
  std::stable_sort(seeThrough.begin(), seeThrough.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->order != b->order) return a->order < b->order;
    if (a->material->renderQueue != b->material->renderQueue)
      return a->material->renderQueue < b->material->renderQueue;
    return a->depth > b->depth;
  });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound clockwise seen from outside; the view's mirror keeps that on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  const GpuProgram* current = nullptr;
  for (const DrawItem* d : opaque) {
    const Material& m = *d->material;
    if (m.outlineWidth > 0.0f) {
      // The outline: the shape blown up along its normals, inside out, in the outline colour.
      const GpuProgram& u = Shaders::Unlit();
      if (current != &u) {
        SetCommon(u, f);
        current = &u;
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, 0);
      glUniform1f(u.useTex, 0.0f);
      glEnable(GL_CULL_FACE);
      // Culling front faces leaves only the far side of the enlarged shape, so the shape itself
      // stays visible and the colour shows around its rim.
      glCullFace(GL_FRONT);
      DrawItemWith(u, *d, m.outlineColor, m.outlineWidth);
      glCullFace(GL_BACK);
    }
    DrawMaterial(*d, f, current);
  }

  // Shadow discs under flagged renderers.
  if (!shadowCasters.empty()) {
    const GpuProgram& s = Shaders::Shadow();
    SetCommon(s, f);
    // Makes the next DrawMaterial switch programs instead of assuming that its own is still in
    // use.
    current = &s;
    glEnable(GL_BLEND);
    // The alpha factors zero and one keep the target's alpha, so a shadow darkens the colour
    // without changing the coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls the disc towards the viewer in depth, which together with the
    // small lift below stops it flickering against the ground.
    glPolygonOffset(-1.0f, -4.0f);
    for (Renderer* r : shadowCasters) {
      BoundingBox b = r->bounds();
      float ground = RenderSettings::shadowPlaneHeight;
      if (RenderSettings::groundProbe && !RenderSettings::groundProbe(b.center, ground)) continue;
      // An ellipse over the footprint (long strokes get a long shadow), fading with height.
      float big = std::max(b.extents.x, b.extents.z);
      // The thin side is at least 35% of the long one. Extents of 2 by 0.1 at shadowSize 1 become
      // 2 by 0.7, then 2.3 by 0.805 after the 1.15 margin.
      glm::vec2 half =
          glm::max(glm::vec2(b.extents.x, b.extents.z), glm::vec2(big * 0.35f)) * r->shadowSize * 1.15f;
      if (big <= 0.0f) continue;
      float radius = std::min(half.x, half.y);
      float height = std::max(0.0f, b.min().y - ground);
      // With radius 0.5 and height 2 the fade is 1 - 2/4 = 0.5, and grow below is 1 + 2/5 = 1.4.
      // From height 4 the shadow is gone.
      float fade = std::clamp(1.0f - height / (radius * 6.0f + 1.0f), 0.0f, 1.0f);
      if (fade <= 0.0f) continue;
      DrawItem d;
      d.mesh = &GroundQuad();
      float grow = 1.0f + height / (radius * 8.0f + 1.0f);
      d.model = glm::translate(glm::mat4(1.0f), glm::vec3(b.center.x, ground + 0.005f, b.center.z)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(half.x * grow, 1.0f, half.y * grow));
      DrawItemWith(s, d, glm::vec4(0.05f, 0.05f, 0.12f, RenderSettings::shadowOpacity * fade), 0.0f);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // See-through things, back to front, without writing depth.
  glEnable(GL_BLEND);
  // The depth test stays on, so opaque things still hide these, but they don't block one another
  // and overlapping layers all blend.
  glDepthMask(GL_FALSE);
  for (const DrawItem* d : seeThrough) {
    const Material& m = *d->material;
    if (m.blend == BlendMode::ADDITIVE || d->additive) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      // Alpha builds up as coverage: 0.5 drawn over 0.5 gives 0.75. The additive case above leaves
      // the target's alpha alone.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    DrawMaterial(*d, f, current);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // A scissor left on would also clip later clears and framebuffer copies, so it goes off before
  // EndRender.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  if (target) target->EndRender();
}

}  // namespace ib
