#pragma once
// The exception family of the system. Each kind names one way an operation can fail; callers tell
// them apart by type (an argument error is the caller's fault, a timeout may be retried, ...).
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace Lumo {

// Base of every exception the system throws itself. Carries a message and, optionally, the error
// that caused it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::exception_ptr inner = nullptr)
        : m_message(std::move(message)), m_inner(std::move(inner)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const noexcept { return m_message; }
    std::exception_ptr InnerException() const noexcept { return m_inner; }
    // Short name of the kind, used in log lines ("InvalidOperationException").
    virtual const char* TypeName() const noexcept { return "Exception"; }

private:
    std::string m_message;
    std::exception_ptr m_inner;
};

#define LUMO_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
        const char* TypeName() const noexcept override { return #Name; }     \
    };

// An argument error carries the name of the offending parameter, when known.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(std::string message, std::string paramName = {},
                               std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner)), m_paramName(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return m_paramName; }
    const char* TypeName() const noexcept override { return "ArgumentException"; }

private:
    std::string m_paramName;
};

LUMO_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException)
// An argument outside its allowed range; may carry the rejected value as text.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
    // The rejected value, written as text.
    struct Value {
        std::string Text;
    };
    ArgumentOutOfRangeException(std::string message, std::string paramName, Value actualValue)
        : ArgumentException(std::move(message), std::move(paramName)), m_actualValue(std::move(actualValue.Text)) {}
    const std::optional<std::string>& ActualValue() const noexcept { return m_actualValue; }
    const char* TypeName() const noexcept override { return "ArgumentOutOfRangeException"; }

private:
    std::optional<std::string> m_actualValue;
};
LUMO_DECLARE_EXCEPTION(InvalidOperationException, Exception)
LUMO_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException)
LUMO_DECLARE_EXCEPTION(NotSupportedException, Exception)
LUMO_DECLARE_EXCEPTION(NotImplementedException, Exception)
LUMO_DECLARE_EXCEPTION(TimeoutException, Exception)
LUMO_DECLARE_EXCEPTION(FormatException, Exception)
LUMO_DECLARE_EXCEPTION(OverflowException, Exception)
LUMO_DECLARE_EXCEPTION(KeyNotFoundException, Exception)
LUMO_DECLARE_EXCEPTION(IOException, Exception)
LUMO_DECLARE_EXCEPTION(FileNotFoundException, IOException)
LUMO_DECLARE_EXCEPTION(DirectoryNotFoundException, IOException)
LUMO_DECLARE_EXCEPTION(UnauthorizedAccessException, Exception)
LUMO_DECLARE_EXCEPTION(JsonException, Exception)
LUMO_DECLARE_EXCEPTION(HttpRequestException, Exception)
// A value or object of the wrong type handed to a typed accessor (a binding writing a text into a number).
LUMO_DECLARE_EXCEPTION(InvalidCastException, Exception)
// Nothing handed where a value is required (a binding writing no value into a number).
LUMO_DECLARE_EXCEPTION(NullReferenceException, Exception)

// A cancelled operation. Thrown when a stop token fires; never reported to the user as a failure.
class OperationCanceledException : public Exception {
public:
    OperationCanceledException() : Exception("The operation was canceled.") {}
    explicit OperationCanceledException(std::string message, std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner)) {}
    const char* TypeName() const noexcept override { return "OperationCanceledException"; }
};

#undef LUMO_DECLARE_EXCEPTION

// Throws OperationCanceledException when the token has been asked to stop.
template <class Token>
void ThrowIfCancellationRequested(const Token& token) {
    if (token.stop_requested()) throw OperationCanceledException();
}

// Text of an exception for logs: the kind, a colon and the message, then each inner exception on
// its own line after " ---> ".
std::string DescribeException(const std::exception_ptr& error);
std::string DescribeException(const std::exception& error);

// The message of an exception (what()), or a fixed text for non-standard throws.
std::string ExceptionMessage(const std::exception_ptr& error);

} // namespace Lumo
