// The numeric and utility library shared by the games: vector records and
// operators, random numbers, geometry, ray-triangle tests, line reading and
// string functions, system information, matrices and quaternions.
#pragma once

#include "math/ZvVector.h"
#include "math/ZvScalar.h"
#include "math/ZvGeometry.h"
#include "math/ZvRayTriangle.h"
#include "math/ZvText.h"
#include "math/ZvSystem.h"
#include "math/ZvMatrix.h"
