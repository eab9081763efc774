#pragma once
// The frame vocabulary of an ephemeris: zodiac, centre and plane.
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/ReferencePlane.h"
#include "SwissEphemeris/ZodiacSystem.h"
