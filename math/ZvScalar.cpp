/*
 * Small independent helpers: random draws from the shared rand(), clamps, a heading difference,
 * typed swaps, and two global floats that carry a raster position from ZvRasterStore to the two
 * getters.
 */
#include "math/ZvScalar.h"

#include <cmath>
#include <cstdlib>

float rastera = 0.0f;
float rasterb = 0.0f;

namespace {
double drawUnit() { return static_cast<double>(std::rand() % 10000) / 10000.0; }
}  // namespace

float ZvRandP() { return static_cast<float>(drawUnit()); }

float ZvRand() { return static_cast<float>(2.0 * (drawUnit() - 0.5)); }

float ZvRandPN() { return ZvRand(); }

// 2 * ZvRandP() lies in [0, 2) and truncates to 0 or 1: a draw of 0.3 gives 0 * 2 - 1 = -1, and a
// draw of 0.75 gives 1 * 2 - 1 = +1.
int ZvRandSign() { return static_cast<int>(2.0f * ZvRandP()) * 2 - 1; }

float ZvClampf(float v, float lo, float hi) {
    if (lo > v) return lo;
    if (v > hi) return hi;
    return v;
}

int ZvClampi(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v >= hi) return hi;
    return v;
}

float ZvAngleDistance(float a, float b) {
    // Adding 36000 before fmod keeps headings down to -36000 nonnegative. For example, a = 10 and
    // b = 350 give d = -340, which becomes 20; a = 200 and b = 10 give 190, which is folded to
    // 170.
    const float a2 = std::fmod(a + 36000.0f, 360.0f);
    const float b2 = std::fmod(b + 36000.0f, 360.0f);
    float d = a2 - b2;
    if (d < 0.0f) d += 360.0f;
    return d <= 180.0f ? d : 360.0f - d;
}

void ZvSwapi(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}
void ZvSwapb(bool& a, bool& b) {
    const bool t = a;
    a = b;
    b = t;
}
void ZvSwapf(float& a, float& b) {
    const float t = a;
    a = b;
    b = t;
}
void ZvSwapd(double& a, double& b) {
    const double t = a;
    a = b;
    b = t;
}
void ZvSwapc(char& a, char& b) {
    const char t = a;
    a = b;
    b = t;
}
void ZvSwapv2(VECTOR2& a, VECTOR2& b) {
    ZvSwapf(a.x, b.x);
    ZvSwapf(a.y, b.y);
}
void ZvSwapv3(VECTOR& a, VECTOR& b) {
    ZvSwapf(a.x, b.x);
    ZvSwapf(a.y, b.y);
    ZvSwapf(a.z, b.z);
}
void ZvSwapv4(VECTOR4& a, VECTOR4& b) {
    ZvSwapf(a.x, b.x);
    ZvSwapf(a.y, b.y);
    ZvSwapf(a.z, b.z);
    ZvSwapf(a.w, b.w);
}
void ZvSwapv5(VECTOR5& a, VECTOR5& b) {
    ZvSwapf(a.x, b.x);
    ZvSwapf(a.y, b.y);
    ZvSwapf(a.z, b.z);
    ZvSwapf(a.angle, b.angle);
    ZvSwapf(a.magnitude, b.magnitude);
}

namespace {
bool isSwapTerminator(char c) { return c == '\n' || c == '\0' || c == 1; }
}  // namespace

void ZvSwaps(char* a, char* b) {
    for (int i = 0;; ++i) {
        // Terminators are swapped too while only one buffer has one at an index, so the line ends
        // travel with the contents.
        if (isSwapTerminator(a[i]) && isSwapTerminator(b[i])) return;
        ZvSwapc(a[i], b[i]);
    }
}

void ZvRasterStore(float a, float b) {
    rastera = a;
    rasterb = b;
}
float ZvRasterReturna() { return rastera; }
float ZvRasterReturnb() { return rasterb; }
