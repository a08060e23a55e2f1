// The ground plan of the terrain's shadows: light falls straight down, so the shadow of a set of
// casting edges is everything below the highest of them, the region under their upper envelope.
#pragma once

#include <vector>

struct ShadowEdge {
  double x0, y0, x1, y1;
};

// One straight stretch of the envelope, from (x0, y0) to (x1, y1) with x0 < x1; the shadow is
// the band below it. Stretches come in increasing x and do not overlap; where no edge lies over
// an x there is a gap, and where the highest edge changes the height may jump.
struct ShadowSpan {
  double x0, y0, x1, y1;
};

// The upper envelope of the edges. Vertical edges shade nothing beyond what the edges beside
// them shade and are left out.
std::vector<ShadowSpan> shadowEnvelope(const std::vector<ShadowEdge>& edges);

// The height of the envelope over x (the highest edge there), or false where nothing casts.
bool envelopeHeight(const std::vector<ShadowSpan>& spans, double x, double& y);
