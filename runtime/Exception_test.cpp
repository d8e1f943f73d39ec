/*
 * Checks the texts that exceptions produce and that their types survive a rethrow. A table covers
 * given, default and parameter messages, while separate tests cover type names, nested exceptions
 * and values that are not part of this family. Stack traces vary by platform, so ToString is
 * compared only at its start.
 */
#include "runtime/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace System {
namespace {

// Has no default message of its own, so the base text must pick up this type's name.
RT_DECLARE_EXCEPTION(CustomException, Exception, "Test.CustomException");

// The label identifies the failing row, since the rows share one assertion.
struct MessageCase {
    const char* label;
    std::function<std::string()> make;
    const char* expected;
};

TEST(ExceptionTest, MessagesNameTheMostDerivedType) {
    const MessageCase cases[] = {
        {"base", [] { return Exception().Message(); }, "Exception of type 'System.Exception' was thrown."},
        {"derived without own default", [] { return CustomException().Message(); },
         "Exception of type 'Test.CustomException' was thrown."},
        {"argument", [] { return ArgumentException().Message(); },
         "Value does not fall within the expected range."},
        {"argument with name", [] { return ArgumentException("Bad.", "x").Message(); },
         "Bad. (Parameter 'x')"},
        {"null with name", [] { return ArgumentNullException("key").Message(); },
         "Value cannot be null. (Parameter 'key')"},
        {"out of range", [] { return ArgumentOutOfRangeException().Message(); },
         "Specified argument was out of the range of valid values."},
        {"key not found", [] { return KeyNotFoundException().Message(); },
         "The given key was not present in the dictionary."},
        {"given message",
         [] { return FormatException("Input string was not in a correct format.").Message(); },
         "Input string was not in a correct format."},
        {"io", [] { return IOException().Message(); }, "I/O error occurred."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make(), c.expected) << c.label;
}

TEST(ExceptionTest, TypeNamesAreFullPlatformNames) {
    EXPECT_EQ(KeyNotFoundException().TypeName(), "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(IOException().TypeName(), "System.IO.IOException");
    EXPECT_EQ(ArgumentNullException().TypeName(), "System.ArgumentNullException");
}

TEST(ExceptionTest, ToStringJoinsInnerAndTrace) {
    std::exception_ptr inner;
    try {
        throw std::runtime_error("low");
    } catch (...) {
        inner = std::current_exception();
    }
    InvalidOperationException outer("high", inner);
    std::string text = outer.ToString();
    // A match at position 0 makes this a prefix test, leaving room for a trace after the inner
    // text.
    EXPECT_EQ(text.rfind("System.InvalidOperationException: high ---> std::runtime_error: low", 0), 0u)
        << text;
    // Sixteen is the length of "System.Exception"; a trace may follow it.
    EXPECT_EQ(Exception("").ToString().substr(0, 16), "System.Exception");
}

TEST(ExceptionTest, RethrowKeepsTheDynamicType) {
    auto raise = [] {
        try {
            throw InvalidOperationException("x");
        } catch (const Exception&) {
            // Throwing the caught reference by name would copy only its Exception part, and the
            // expectation below would fail.
            throw;
        }
    };
    EXPECT_THROW(raise(), InvalidOperationException);
}

TEST(ExceptionTest, ExceptionTextOfForeignValues) {
    // An int matches neither typed handler, so it reaches the catch-all text.
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(42)), "System.Exception: Unknown exception");
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(std::logic_error("bad"))), "std::logic_error: bad");
    EXPECT_EQ(std::string(NullReferenceException().what()),
              "Object reference not set to an instance of an object.");
}

}  // namespace
}  // namespace System
