// Precompiled for every target: the standard library and the Qt, coroutine, JSON and formatting
// headers that nearly every translation unit pulls in through our own headers. Parsing them once per
// target instead of once per source file is most of what keeps the sanitizer build affordable.
// A library is taken only where the target can see it, so one set serves the engine libraries
// (no Qt), the Qt Core services and the widget code alike.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#endif
#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#endif

#if __has_include(<QCoreApplication>)
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#endif
#if __has_include(<qcoro/qcorotask.h>)
#include <qcoro/qcorotask.h>
#endif
#if __has_include(<QWidget>)
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QWidget>
#endif
