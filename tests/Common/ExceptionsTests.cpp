/*
 * Checks how exceptions are described, how their kinds derive from one another, and when a stop
 * token turns into an exception.
 */
#include "Common/Exceptions.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(ExceptionsTest, DescribeNamesTheKindAndFollowsInnerErrors) {
    auto inner = std::make_exception_ptr(FormatException("bad digits"));
    auto outer = std::make_exception_ptr(ArgumentOutOfRangeException("out of range", "value", inner));
    // The description follows the inner error onto a second line, while ExceptionMessage gives the
    // outer text alone, without its kind.
    EXPECT_EQ(DescribeException(outer), "ArgumentOutOfRangeException: out of range\n ---> FormatException: bad digits");
    EXPECT_EQ(ExceptionMessage(outer), "out of range");
}

TEST(ExceptionsTest, KindsAreCaughtByTheirBase) {
    try {
        throw ArgumentOutOfRangeException("m", "p");
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "p");
    }
    EXPECT_THROW(throw ObjectDisposedException("gone"), InvalidOperationException);
    std::stop_source source;
    // The same token is checked twice: it passes until a stop is requested, then throws.
    EXPECT_NO_THROW(ThrowIfCancellationRequested(source.get_token()));
    source.request_stop();
    EXPECT_THROW(ThrowIfCancellationRequested(source.get_token()), OperationCanceledException);
}
