#include "platform/media/PaletteQuantizer.h"

#include <algorithm>
#include <limits>

namespace ib {
namespace {

constexpr int kBins = 32768;

struct BinStat {
  std::uint32_t count = 0;
  double sum[3] = {0, 0, 0};
  double sq = 0;  // sum of squared channel values, weighted
};

// How much each channel counts to the eye (green most, blue least).
constexpr double kWeight[3] = {3.0, 4.0, 2.0};

struct Box {
  std::vector<int> bins;  // non-empty bins inside
  double n = 0, sum[3] = {0, 0, 0}, sq = 0;
  void Measure(const std::vector<BinStat>& s) {
    n = sq = 0;
    sum[0] = sum[1] = sum[2] = 0;
    for (int bin : bins) {
      const BinStat& b = s[static_cast<std::size_t>(bin)];
      n += b.count;
      sq += b.sq;
      for (int k = 0; k < 3; ++k) sum[k] += b.sum[k];
    }
  }
  // The weighted squared error of showing every pixel as the box's mean colour.
  double Error() const {
    if (n <= 0) return 0;
    double e = sq;
    for (int k = 0; k < 3; ++k) e -= kWeight[k] * sum[k] * sum[k] / n;
    return std::max(0.0, e);
  }
};

int Channel(int bin, int axis) {
  return axis == 0 ? (bin >> 10) & 31 : axis == 1 ? (bin >> 5) & 31 : bin & 31;
}

// Splits a box where the two halves' error is least, trying each channel; false when it
// cannot be split.
bool Split(Box& b, Box& other, const std::vector<BinStat>& stats) {
  if (b.bins.size() < 2) return false;
  double bestScore = -1.0;
  int bestAxis = 0;
  std::size_t bestCut = 0;
  for (int axis = 0; axis < 3; ++axis) {
    std::sort(b.bins.begin(), b.bins.end(),
              [&](int x, int y) { return Channel(x, axis) < Channel(y, axis); });
    double n = 0, sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i + 1 < b.bins.size(); ++i) {
      const BinStat& s = stats[static_cast<std::size_t>(b.bins[i])];
      n += s.count;
      for (int k = 0; k < 3; ++k) sum[k] += s.sum[k];
      // Only cut between different values of this channel.
      if (Channel(b.bins[i], axis) == Channel(b.bins[i + 1], axis)) continue;
      double rest = b.n - n;
      if (n <= 0 || rest <= 0) continue;
      // The error removed by the cut: the halves' weighted mean terms beat the whole's.
      double score = 0;
      for (int k = 0; k < 3; ++k) {
        double r = b.sum[k] - sum[k];
        score += kWeight[k] * (sum[k] * sum[k] / n + r * r / rest - b.sum[k] * b.sum[k] / b.n);
      }
      if (score > bestScore) {
        bestScore = score;
        bestAxis = axis;
        bestCut = i + 1;
      }
    }
  }
  if (bestScore < 0) return false;
  std::sort(b.bins.begin(), b.bins.end(),
            [&](int x, int y) { return Channel(x, bestAxis) < Channel(y, bestAxis); });
  other.bins.assign(b.bins.begin() + static_cast<std::ptrdiff_t>(bestCut), b.bins.end());
  b.bins.resize(bestCut);
  b.Measure(stats);
  other.Measure(stats);
  return true;
}

// The 4×4 Bayer matrix, centred on zero, in eighths of a palette bin.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void PaletteQuantizer::Build(const std::vector<const Picture*>& pictures, int maxColors) {
  maxColors = std::clamp(maxColors, 1, 256);
  std::vector<BinStat> stats(kBins);
  for (const Picture* p : pictures) {
    if (!p) continue;
    const std::uint8_t* px = p->pixels.data();
    for (std::size_t i = 0; i + 3 < p->pixels.size(); i += 4) {
      BinStat& s = stats[static_cast<std::size_t>(Bin(px[i], px[i + 1], px[i + 2]))];
      ++s.count;
      for (int k = 0; k < 3; ++k) {
        double v = px[i + static_cast<std::size_t>(k)];
        s.sum[k] += v;
        s.sq += kWeight[k] * v * v;
      }
    }
  }
  std::vector<Box> boxes(1);
  for (int bin = 0; bin < kBins; ++bin) {
    if (stats[static_cast<std::size_t>(bin)].count) boxes[0].bins.push_back(bin);
  }
  palette_.clear();
  lookup_.assign(kBins, 0);
  if (boxes[0].bins.empty()) {
    palette_.push_back({0, 0, 0});
    return;
  }
  boxes[0].Measure(stats);
  // Keep splitting the box whose colours stray most from its mean.
  std::vector<bool> stuck(1, false);
  while (static_cast<int>(boxes.size()) < maxColors) {
    int pick = -1;
    double worst = 0.0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (stuck[i] || boxes[i].bins.size() < 2) continue;
      double e = boxes[i].Error();
      if (e > worst) {
        worst = e;
        pick = static_cast<int>(i);
      }
    }
    if (pick < 0) break;
    Box other;
    if (!Split(boxes[static_cast<std::size_t>(pick)], other, stats)) {
      stuck[static_cast<std::size_t>(pick)] = true;
      continue;
    }
    boxes.push_back(std::move(other));
    stuck.push_back(false);
  }
  for (auto& b : boxes) {
    if (b.n <= 0) continue;
    auto mean = [&](int k) {
      return static_cast<std::uint8_t>(std::clamp(b.sum[k] / b.n + 0.5, 0.0, 255.0));
    };
    palette_.push_back(glm::u8vec3(mean(0), mean(1), mean(2)));
  }
  // Every bin, used or not, maps to its nearest palette colour (dithering reaches empty bins).
  for (int bin = 0; bin < kBins; ++bin) {
    int r = (((bin >> 10) & 31) << 3) + 4, g = (((bin >> 5) & 31) << 3) + 4, b = ((bin & 31) << 3) + 4;
    int best = 0, bestD = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      int dr = r - palette_[i].r, dg = g - palette_[i].g, db = b - palette_[i].b;
      int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < bestD) {
        bestD = d;
        best = static_cast<int>(i);
      }
    }
    lookup_[static_cast<std::size_t>(bin)] = static_cast<std::uint8_t>(best);
  }
}

std::uint8_t PaletteQuantizer::Index(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
  if (lookup_.empty()) return 0;
  return lookup_[static_cast<std::size_t>(Bin(r, g, b))];
}

std::uint8_t PaletteQuantizer::IndexAt(const Picture& p, int x, int y, bool dither) const {
  std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
  int r = p.pixels[i], g = p.pixels[i + 1], b = p.pixels[i + 2];
  if (dither) {
    int d = kBayer[y & 3][x & 3] - 8;  // -8..7: up to half a bin either way
    r = std::clamp(r + d / 2, 0, 255);
    g = std::clamp(g + d / 2, 0, 255);
    b = std::clamp(b + d / 2, 0, 255);
  }
  return Index(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

}  // namespace ib
