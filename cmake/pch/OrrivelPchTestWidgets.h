// Precompiled for widget test executables.
#pragma once

#include "OrrivelPchTest.h"
#include "OrrivelPchWidgets.h"

#include <QTest>
