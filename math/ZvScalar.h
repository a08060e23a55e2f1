// Random numbers, clamping, angle differences, swapping and the raster pair.
//
// Every random function draws exactly one value from the C library's rand()
// and never seeds it: the callers seed the one shared generator with srand.
#pragma once

#include "math/ZvVector.h"

// (rand() mod 10000) / 10000: 0, 0.0001, ..., 0.9999 (0 included, 1 excluded).
float ZvRandP();
// 2 * ((rand() mod 10000) / 10000 - 0.5): -1, -0.9998, ..., 0.9998.
float ZvRand();
// Same computation and range as ZvRand().
float ZvRandPN();
// -1 or +1; -1 when rand() mod 10000 is below 5000.
int ZvRandSign();

// lo if lo > v, else hi if v > hi, else v (the low bound is tested first).
float ZvClampf(float v, float lo, float hi);
// lo if v < lo, else hi if v >= hi, else v.
int ZvClampi(int v, int lo, int hi);
// Smaller angle (0..180 degrees) between two headings given in degrees.
float ZvAngleDistance(float a, float b);

void ZvSwapi(int& a, int& b);
void ZvSwapb(bool& a, bool& b);
void ZvSwapf(float& a, float& b);
void ZvSwapd(double& a, double& b);
void ZvSwapc(char& a, char& b);
void ZvSwapv2(VECTOR2& a, VECTOR2& b);
void ZvSwapv3(VECTOR& a, VECTOR& b);
void ZvSwapv4(VECTOR4& a, VECTOR4& b);
void ZvSwapv5(VECTOR5& a, VECTOR5& b);
// Exchanges two character buffers byte by byte from index 0 until both hold
// a terminator (line feed, zero byte or the byte 1) at the same index. Both
// buffers must reach such an index.
void ZvSwaps(char* a, char* b);

// The last raster position handed from the frame drawing to the text printers.
extern float rastera;
extern float rasterb;
void ZvRasterStore(float a, float b);
float ZvRasterReturna();
float ZvRasterReturnb();
