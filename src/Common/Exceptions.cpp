/*
 * Turns exceptions into text for logs and messages. An exception_ptr can be examined only by
 * rethrowing it, so both pointer functions throw and catch again. The pointer and reference forms
 * of DescribeException call each other, one step for each inner exception, until one has none.
 */
#include "Common/Exceptions.h"

#include <typeinfo>

namespace Lumo {

namespace {
std::string KindName(const std::exception& e) {
    if (auto* own = dynamic_cast<const Exception*>(&e)) return own->TypeName();
    // Types outside the Exception family have only their typeid name, whose form depends on the
    // implementation.
    return typeid(e).name();
}
} // namespace

std::string DescribeException(const std::exception& error) {
    std::string text = KindName(error) + ": " + error.what();
    if (auto* own = dynamic_cast<const Exception*>(&error); own && own->InnerException()) {
        text += "\n ---> " + DescribeException(own->InnerException());
    }
    return text;
}

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return DescribeException(e);
    } catch (...) {
        return "Unknown exception";
    }
}

std::string ExceptionMessage(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

} // namespace Lumo
