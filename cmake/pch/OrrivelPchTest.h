// Precompiled for test executables: GoogleTest and GoogleMock on top of the core set.
#pragma once

#include "OrrivelPchCore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QTest>
#endif
