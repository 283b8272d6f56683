/*
 * Keeps the GPU copy of a mesh in step with its CPU arrays, and only when it is drawn. Edits mark
 * the copy stale; Draw then calls Upload, which creates the buffers if needed and fills them. Each
 * set of GL names is tied to the device generation it was made under, and names from an earlier
 * generation are dropped, never deleted or bound.
 */
#include "platform/render/Mesh.h"

#include <cstddef>

#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"

namespace ib {

// GL names are left out, because two meshes owning the same buffers would both delete them. The
// copy starts stale and makes its own on its first draw.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      indices(other.indices),
      name_(other.name_),
      dynamic_(other.dynamic_),
      bounds_(other.bounds_) {}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::Clear() {
  vertices.clear();
  indices.clear();
  bounds_ = BoundingBox();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = BoundingBox();
    return;
  }
  glm::vec3 mn = vertices[0].position, mx = mn;
  for (auto& v : vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  bounds_ = BoundingBox::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> acc(vertices.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index past the vertices is skipped, so it adds nothing to the normals.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // The cross product's length is twice the triangle's area, so summing it unnormalised gives
    // large triangles more weight.
    glm::vec3 n =
        glm::cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
    acc[a] += n;
    acc[b] += n;
    acc[c] += n;
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    float len = glm::length(acc[i]);
    // Vertices without a usable triangle have a sum near zero; they get straight up instead of a
    // division by zero.
    vertices[i].normal = len > 1e-12f ? acc[i] / len : glm::vec3(0, 1, 0);
  }
  MarkChanged();
}

void Mesh::SetColor(const glm::vec4& c) {
  // Adding 0.5 before the cut to bytes rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  glm::u8vec4 u(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
  for (auto& v : vertices) v.color = u;
  MarkChanged();
}

void Mesh::ReleaseGpu() const {
  // After a context change the same numbers may name another object's buffers, so only names of
  // the current generation are deleted.
  if (vao_ && gpuGeneration_ == GpuDevice::Generation() && GpuDevice::Ready()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  vao_ = vbo_ = ibo_ = 0;
  vboCapacity_ = iboCapacity_ = 0;
}

void Mesh::Upload() const {
  if (vao_ && gpuGeneration_ != GpuDevice::Generation()) {
    // Made under a context that is gone: the names mean nothing now.
    vao_ = vbo_ = ibo_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    gpuGeneration_ = GpuDevice::Generation();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so later uploads and draws need only bind the array
    // to get the index buffer back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
  } else {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  std::size_t vbytes = vertices.size() * sizeof(Vertex);
  std::size_t ibytes = indices.size() * sizeof(std::uint32_t);
  // A dynamic mesh keeps its largest buffer: after 100 vertices, an upload of 60 overwrites the
  // front part in place. Static meshes get new storage on each upload.
  if (vbytes > vboCapacity_ || !dynamic_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), vertices.data(), usage);
    vboCapacity_ = vbytes;
  } else if (vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
  }
  if (ibytes > iboCapacity_ || !dynamic_) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indices.data(), usage);
    iboCapacity_ = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
  }
  gpuIndexCount_ = indices.size();
  gpuStale_ = false;
}

void Mesh::Draw() const {
  if (!GpuDevice::Ready() || indices.empty()) return;
  if (gpuStale_ || !vao_ || gpuGeneration_ != GpuDevice::Generation()) {
    Upload();
  } else {
    glBindVertexArray(vao_);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpuIndexCount_), GL_UNSIGNED_INT, nullptr);
}

}  // namespace ib
