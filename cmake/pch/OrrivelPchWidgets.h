// Precompiled for targets that link Qt Widgets, on top of the core set.
#pragma once

#include "OrrivelPchCore.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QWidget>
