// The exception family of the system, with the platform's full type names and default messages.
// Throw by value, catch by reference, rethrow with `throw;` so the dynamic type survives.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace System {

class Exception : public std::exception {
public:
    Exception();
    explicit Exception(std::string message);
    Exception(std::string message, std::exception_ptr innerException);
    ~Exception() override;

    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    // The message given at construction, else the type's default text (computed here, so it names the
    // most derived type).
    virtual std::string Message() const;
    // The platform's full type name, e.g. "System.ArgumentException".
    virtual std::string TypeName() const;
    // Demangled frames taken at construction, one per line; empty where unavailable.
    std::string StackTrace() const;
    std::exception_ptr InnerException() const { return _innerException; }
    // Type name, ": " and message (the name alone for an empty message), " ---> " and the inner
    // exception's text, then a line break and the stack trace when there is one.
    std::string ToString() const;

    const char* what() const noexcept override;

protected:
    struct NoMessage {};
    // For types whose constructors take other values than the message: the default text applies.
    Exception(NoMessage, std::exception_ptr innerException);

    // Text used when no message was given.
    virtual std::string DefaultMessage() const;

private:
    std::optional<std::string> _message;
    std::exception_ptr _innerException;
    std::shared_ptr<std::vector<void*>> _frames;
    mutable std::string _whatCache;
};

// The text of any caught exception: ours as ToString(), another std::exception as
// "<demangled C++ type>: what()", anything else as "System.Exception: Unknown exception".
std::string ExceptionText(std::exception_ptr error);

// Demangled name of a C++ type as the compiler spells it.
std::string DemangledName(const char* mangledName);

}  // namespace System

// Declares an exception type with its full name; DEFAULT is its own default message, or omitted for
// "Exception of type '<full name>' was thrown.".
#define RT_DECLARE_EXCEPTION(NAME, BASE, FULL_NAME)                 \
    class NAME : public BASE {                                      \
    public:                                                         \
        using BASE::BASE;                                           \
        NAME() = default;                                           \
        std::string TypeName() const override { return FULL_NAME; } \
    }

#define RT_DECLARE_EXCEPTION_WITH_DEFAULT(NAME, BASE, FULL_NAME, DEFAULT_MESSAGE) \
    class NAME : public BASE {                                                    \
    public:                                                                       \
        using BASE::BASE;                                                         \
        NAME() = default;                                                         \
        std::string TypeName() const override { return FULL_NAME; }               \
                                                                                  \
    protected:                                                                    \
        std::string DefaultMessage() const override { return DEFAULT_MESSAGE; }   \
    }

namespace System {

// Argument errors append " (Parameter 'name')" when a parameter name is given.
class ArgumentException : public Exception {
public:
    ArgumentException() = default;
    explicit ArgumentException(std::string message);
    ArgumentException(std::string message, std::string paramName);
    ArgumentException(std::string message, std::exception_ptr innerException);
    std::string Message() const override;
    std::string TypeName() const override { return "System.ArgumentException"; }
    const std::string& ParamName() const { return _paramName; }

protected:
    ArgumentException(NoMessage, std::string paramName);
    std::string DefaultMessage() const override { return "Value does not fall within the expected range."; }

private:
    std::string _paramName;
};

// Like the platform, the one-argument constructors of these two take the parameter name.
class ArgumentNullException : public ArgumentException {
public:
    ArgumentNullException() = default;
    explicit ArgumentNullException(std::string paramName);
    ArgumentNullException(std::string paramName, std::string message);
    std::string TypeName() const override { return "System.ArgumentNullException"; }

protected:
    std::string DefaultMessage() const override { return "Value cannot be null."; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException() = default;
    explicit ArgumentOutOfRangeException(std::string paramName);
    ArgumentOutOfRangeException(std::string paramName, std::string message);
    std::string TypeName() const override { return "System.ArgumentOutOfRangeException"; }

protected:
    std::string DefaultMessage() const override {
        return "Specified argument was out of the range of valid values.";
    }
};

RT_DECLARE_EXCEPTION_WITH_DEFAULT(IndexOutOfRangeException, Exception, "System.IndexOutOfRangeException",
                                  "Index was outside the bounds of the array.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(InvalidOperationException, Exception, "System.InvalidOperationException",
                                  "Operation is not valid due to the current state of the object.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(KeyNotFoundException, Exception,
                                  "System.Collections.Generic.KeyNotFoundException",
                                  "The given key was not present in the dictionary.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(NullReferenceException, Exception, "System.NullReferenceException",
                                  "Object reference not set to an instance of an object.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(InvalidCastException, Exception, "System.InvalidCastException",
                                  "Specified cast is not valid.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(NotImplementedException, Exception, "System.NotImplementedException",
                                  "The method or operation is not implemented.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(NotSupportedException, Exception, "System.NotSupportedException",
                                  "Specified method is not supported.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(FormatException, Exception, "System.FormatException",
                                  "One of the identified items was in an invalid format.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(OverflowException, Exception, "System.OverflowException",
                                  "Arithmetic operation resulted in an overflow.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(DivideByZeroException, Exception, "System.DivideByZeroException",
                                  "Attempted to divide by zero.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(TimeoutException, Exception, "System.TimeoutException",
                                  "The operation has timed out.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(IOException, Exception, "System.IO.IOException", "I/O error occurred.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(MissingMethodException, Exception, "System.MissingMethodException",
                                  "Attempted to access a missing method.");
RT_DECLARE_EXCEPTION_WITH_DEFAULT(OperationCanceledException, Exception, "System.OperationCanceledException",
                                  "The operation was canceled.");

}  // namespace System
