// Precompiled for every target: the standard library and the Qt, coroutine, JSON and formatting
// headers that nearly every translation unit pulls in through our own headers. Parsing them once per
// target instead of once per source file is most of what keeps the sanitizer build affordable.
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

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
