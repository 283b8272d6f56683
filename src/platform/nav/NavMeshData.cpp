/*
 * Bakes triangles and obstacle footprints into a Detour navigation mesh and answers nearest-point
 * and path questions on it. BakeNavMesh runs Recast's stages in a fixed order, from solid grid
 * through compact grid, regions and contours to polygons, each built on earlier results, and
 * returns null when one fails. The resulting NavMeshData owns the mesh and its query object. Both
 * question methods use FindNearest to turn a world point into a polygon; a zero reference means no
 * ground was found.
 */
#include "platform/nav/NavMeshData.h"

#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "platform/core/Log.h"

namespace ib {

// FindNearest returns references as 32-bit integers, so a Detour built with 64-bit references
// would have them cut short.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "polygon references are 32-bit");

namespace {

constexpr int kMaxPathPolys = 512;
// The bake puts this flag on every polygon, and the query filter accepts only polygons that carry
// it.
constexpr unsigned short kWalkFlag = 1;
// Where a path's ends are looked for around the given points: close first, then wider.
const glm::vec3 kNearExtents(2.0f, 4.0f, 2.0f);
const glm::vec3 kFarExtents(20.0f, 20.0f, 20.0f);

// Recast's messages go to the game's log; only problems are worth a line.
class BakeContext : public rcContext {
 public:
  explicit BakeContext(std::string what) : rcContext(true), what_(std::move(what)) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) Log::Warning("Navigation bake of " + what_ + ": " + msg);
  }

 private:
  std::string what_;
};

// Frees a Recast object when the scope ends, so the bake's many early returns need no clean-up.
// Copying is deleted because two owners would free the same object twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* x) : p(x) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T& operator*() { return *p; }
  T* operator->() { return p; }
};

// Positive when the turn from o through a to b is to the left, zero when the three lie on a line:
// (0,0), (1,0), (0,1) gives 1.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of points in the plane (monotone chain), counter-clockwise.
std::vector<glm::vec2> Hull(std::vector<glm::vec2> pts) {
  // The chain needs points ordered by x, then y. Removing duplicates makes the size check below
  // count distinct points.
  std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return pts;
  std::vector<glm::vec2> h(2 * pts.size());
  std::size_t k = 0;
  // Builds the lower chain. A point that makes a right turn or lies on a straight edge is dropped
  // again, so only true corners stay.
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Builds the upper chain on the way back; t stops it from popping points of the finished lower
  // chain.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The walk ends on its starting point, so the last entry is a repeat. A square leaves k at 5 and
  // returns 4 corners; points all on one line return just 2.
  h.resize(k - 1);
  return h;
}

}  // namespace

float NavMeshPath::Length() const {
  float len = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) len += glm::length(corners[i] - corners[i - 1]);
  return len;
}

void NavBakeInput::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // Vertices are not shared between triangles: with 6 already stored, the new triangle uses 6, 7
  // and 8.
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  triangles.push_back(base);
  triangles.push_back(base + 1);
  triangles.push_back(base + 2);
}

NavMeshData::NavMeshData(dtNavMesh* mesh, const NavBakeSettings& settings, const glm::vec3& boundsMin,
                         const glm::vec3& boundsMax)
    : mesh_(mesh), settings_(settings), boundsMin_(boundsMin), boundsMax_(boundsMax) {
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
    Log::Error("Navigation: the path finder could not start");
  }
  filter_ = std::make_unique<dtQueryFilter>();
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
}

NavMeshData::~NavMeshData() {
  // The query works on the mesh, so it is freed first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

int NavMeshData::polygonCount() const {
  const dtNavMesh* m = mesh_;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    // The count of slots includes unused ones, which have no header.
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

std::uint32_t NavMeshData::FindNearest(const glm::vec3& p, const glm::vec3& halfExtents, glm::vec3& nearest) const {
  // NaN or infinite coordinates have no place on the surface and are turned away before the
  // search.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 0;
  dtPolyRef ref = 0;
  float out[3] = {p.x, p.y, p.z};
  // The search also succeeds when its box holds no polygon, leaving ref at 0, so both are checked.
  // On failure nearest is left unwritten.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, out)) || !ref) return 0;
  nearest = glm::vec3(out[0], out[1], out[2]);
  return ref;
}

bool NavMeshData::SamplePosition(const glm::vec3& p, float maxDistance, NavMeshHit& hit) const {
  hit = NavMeshHit{};
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!(maxDistance > 0.0f)) return false;
  glm::vec3 nearest;
  float r = std::min(maxDistance, 1000.0f);
  if (!FindNearest(p, glm::vec3(r), nearest)) return false;
  float d = glm::length(nearest - p);
  // The search covers a box, whose corners lie beyond the radius: with maxDistance 1, a point 0.9
  // away on both x and z is in the box but about 1.27 off.
  if (d > maxDistance) return false;
  hit.position = nearest;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMeshData::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
  path.corners.clear();
  path.status = NavMeshPathStatus::PATH_INVALID;
  glm::vec3 start, end;
  dtPolyRef startRef = FindNearest(from, kNearExtents, start);
  if (!startRef) return false;
  dtPolyRef endRef = FindNearest(to, kNearExtents, end);
  // Only the goal gets the wider search. A start must have ground close by, while a distant goal
  // is replaced by the nearest surface point found.
  if (!endRef) endRef = FindNearest(to, kFarExtents, end);
  if (!endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys, &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return false;
  // Comparing the last polygon also catches a route cut off by the full polys array, not just one
  // the search reports as partial.
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  if (partial) {
    float clamped[3];
    // The goal lies outside the last polygon reached, so the end is moved to that polygon's
    // closest point before corners are computed.
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], &end.x, clamped, nullptr))) {
      end = glm::vec3(clamped[0], clamped[1], clamped[2]);
    }
  }
  // A goal off the surface (inside an obstacle, past an edge) is not reached either.
  glm::vec2 miss(to.x - end.x, to.z - end.z);
  // Measured on the ground plane only. The surface ends about a radius short of walls, so a goal
  // beside one still counts as reached: with radius 0.5 and cells of 0.2, up to 0.9 is accepted.
  if (glm::length(miss) > settings_.agentRadius + settings_.cellSize * 2.0f) partial = true;
  float straight[kMaxPathPolys * 3];
  int n = 0;
  st = query_->findStraightPath(&start.x, &end.x, polys, count, straight, nullptr, nullptr, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  for (int i = 0; i < n; ++i) path.corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
  path.status = partial ? NavMeshPathStatus::PATH_PARTIAL : NavMeshPathStatus::PATH_COMPLETE;
  return true;
}

std::shared_ptr<NavMeshData> BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& s,
                                         const std::string& what) {
  if (input.triangles.empty() || input.vertices.empty()) {
    Log::Warning("Navigation bake of " + what + ": nothing is marked walkable");
    return nullptr;
  }
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f) {
    Log::Warning("Navigation bake of " + what + ": the bake settings are not usable");
    return nullptr;
  }
  BakeContext ctx(what);
  // Recast reads a flat float array, which relies on the vectors being three floats packed without
  // gaps.
  const float* verts = &input.vertices[0].x;
  const int nv = static_cast<int>(input.vertices.size());
  const int nt = static_cast<int>(input.triangles.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the grid errs towards less walkable
  // ground. With cells 0.3 high, a height of 2.0 becomes 7 cells and a climb of 0.4 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Turns a limit of 12 world units into cells: 48 when a cell is 0.25 wide.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells: isolated regions under 64 are dropped, and those under 400 are
  // merged into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is also the most vertices Detour accepts per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is widened first because it can exceed an int: 50,000 by 50,000 cells is 2.5
  // billion.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > 50'000'000LL) {
    Log::Warning("Navigation bake of " + what + ": the walkable area is too large for the cell size");
    return nullptr;
  }

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
  // Everything starts unwalkable, and only triangles within the slope limit are marked. Steeper
  // ones are still rasterised, so they block as solid ground.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, input.triangles.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, input.triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
    return nullptr;
  }
  // This filter can make low steps walkable, so it runs before the two that take away ledges and
  // places with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
  // Obstacles first, so that keeping the agent's radius clear also keeps it off them. Any
  // floor within an agent's height below an obstacle is blocked by it.
  for (const NavBakeInput::Obstacle& o : input.obstacles) {
    std::vector<glm::vec2> hull = Hull(o.footprint);
    // Fewer than three corners enclose no area, so there is nothing to cut out.
    if (hull.size() < 3) continue;
    std::vector<float> poly;
    for (const glm::vec2& p : hull) {
      poly.push_back(p.x);
      poly.push_back(o.minY);
      poly.push_back(p.y);
    }
    // Heights come from these two limits, not from the polygon's y values. An obstacle from 1.5
    // up, with agents 2.0 tall, blocks floors down to -0.5.
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), o.minY - s.agentHeight, o.maxY,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  // The region step grows its regions from this distance field, so it must come first.
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return nullptr;
  }
  if (pmesh->npolys == 0) {
    Log::Warning("Navigation bake of " + what + ": no walkable ground is left once agents keep clear");
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    // Without this flag the query filter would skip the polygon in every search.
    pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these in world units, so the settings go in directly instead of the cell counts
  // in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree speeds up the box searches behind FindNearest.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    Log::Warning("Navigation bake of " + what + ": the surface has too many polygons");
    return nullptr;
  }
  dtNavMesh* nav = dtAllocNavMesh();
  if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(nav);
    Log::Warning("Navigation bake of " + what + ": the surface could not be loaded");
    return nullptr;
  }
  // The new object takes over nav and frees it in its destructor.
  return std::make_shared<NavMeshData>(nav, s, glm::vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]),
                                       glm::vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]));
}

}  // namespace ib
