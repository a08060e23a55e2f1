#include "liquid/game/ShadowEnvelope.h"

#include <algorithm>
#include <cmath>

namespace {

struct Line {
  double x0, y0, x1, y1;
  double at(double x) const { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); }
};

}  // namespace

std::vector<ShadowSpan> shadowEnvelope(const std::vector<ShadowEdge>& edges) {
  std::vector<Line> lines;
  std::vector<double> xs;
  for (const ShadowEdge& e : edges) {
    Line l = e.x0 <= e.x1 ? Line{e.x0, e.y0, e.x1, e.y1} : Line{e.x1, e.y1, e.x0, e.y0};
    if (!(l.x1 - l.x0 > 1e-12) || !std::isfinite(l.y0) || !std::isfinite(l.y1)) continue;
    lines.push_back(l);
    xs.push_back(l.x0);
    xs.push_back(l.x1);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<ShadowSpan> out;
  std::vector<const Line*> active;
  std::vector<double> cuts;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const double u = xs[i], v = xs[i + 1];
    // Every edge end is one of the xs, so an edge either spans the whole interval or misses it.
    active.clear();
    for (const Line& l : lines) {
      if (l.x0 <= u && l.x1 >= v) active.push_back(&l);
    }
    if (active.empty()) continue;
    // Inside the interval the highest edge changes only where two edges cross.
    cuts.assign({u, v});
    for (size_t a = 0; a < active.size(); ++a) {
      for (size_t b = a + 1; b < active.size(); ++b) {
        const double da = active[a]->at(u) - active[b]->at(u), db = active[a]->at(v) - active[b]->at(v);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) cuts.push_back(u + (v - u) * da / (da - db));
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double c0 = cuts[c], c1 = cuts[c + 1];
      if (!(c1 > c0)) continue;
      const double mid = 0.5 * (c0 + c1);
      const Line* top = active[0];
      for (const Line* l : active) {
        if (l->at(mid) > top->at(mid)) top = l;
      }
      const ShadowSpan s{c0, top->at(c0), c1, top->at(c1)};
      // A stretch that carries on the one before in a straight line joins it.
      if (!out.empty()) {
        ShadowSpan& p = out.back();
        const double slopeP = (p.y1 - p.y0) / (p.x1 - p.x0), slopeS = (s.y1 - s.y0) / (s.x1 - s.x0);
        if (p.x1 == s.x0 && std::fabs(p.y1 - s.y0) < 1e-12 && std::fabs(slopeP - slopeS) < 1e-9) {
          p.x1 = s.x1, p.y1 = s.y1;
          continue;
        }
      }
      out.push_back(s);
    }
  }
  return out;
}

bool envelopeHeight(const std::vector<ShadowSpan>& spans, double x, double& y) {
  auto it = std::upper_bound(spans.begin(), spans.end(), x, [](double v, const ShadowSpan& s) { return v < s.x1; });
  if (it == spans.end() || x < it->x0) {
    // Exactly at the right end of the last stretch.
    if (!spans.empty() && x == spans.back().x1) {
      y = spans.back().y1;
      return true;
    }
    return false;
  }
  y = it->y0 + (it->y1 - it->y0) * (x - it->x0) / (it->x1 - it->x0);
  return true;
}
