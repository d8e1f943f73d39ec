/*
 * Implements the base exception, the argument exceptions and the functions that turn them into
 * text. A constructor stores raw return addresses, and turning them into names waits until
 * StackTrace runs, so an exception that is caught and dropped costs no symbol lookup. Message
 * picks between the stored text and the virtual default, and what() and ToString both build on it.
 * ToString and ExceptionText call one another, which is how a chain of nested exceptions is walked
 * to its end.
 */
#include "runtime/Exception.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>

namespace System {
namespace {

constexpr int kMaxFrames = 48;
// The constructor's own frames (CaptureFrames, the constructor) are not part of the trace.
constexpr int kSkippedFrames = 2;

// Returns null when nothing is left after the skipped frames, which StackTrace accepts. At most 46
// of the 48 slots survive. Copies of an exception share the vector.
std::shared_ptr<std::vector<void*>> CaptureFrames() {
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    if (count <= kSkippedFrames) return nullptr;
    return std::make_shared<std::vector<void*>>(frames + kSkippedFrames, frames + count);
}

// backtrace_symbols gives "binary(mangled+0x12) [0xaddr]"; keep the demangled function name.
std::string FrameText(const char* symbol) {
    // For "app(_Z3foov+0x12) [0x1]", open is 3 and plus is 11, so the seven characters "_Z3foov"
    // are demangled. With no name between the two, as in "app(+0x12)", the whole text is kept.
    std::string text(symbol);
    auto open = text.find('(');
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    std::string mangled = text.substr(open + 1, plus - open - 1);
    return DemangledName(mangled.c_str());
}

}  // namespace

std::string DemangledName(const char* mangledName) {
    int status = 0;
    // With a null output buffer the demangler allocates one with malloc, so it is copied and then
    // freed here. A name it rejects comes back unchanged.
    char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr) return mangledName;
    std::string result(demangled);
    std::free(demangled);
    return result;
}

Exception::Exception() : _frames(CaptureFrames()) {}

Exception::Exception(std::string message) : _message(std::move(message)), _frames(CaptureFrames()) {}

Exception::Exception(std::string message, std::exception_ptr innerException)
    : _message(std::move(message)), _innerException(std::move(innerException)), _frames(CaptureFrames()) {}

Exception::Exception(NoMessage, std::exception_ptr innerException)
    : _innerException(std::move(innerException)), _frames(CaptureFrames()) {}

Exception::~Exception() = default;

// An empty string still counts as a given message; only an absent one selects the default.
std::string Exception::Message() const { return _message ? *_message : DefaultMessage(); }

std::string Exception::TypeName() const { return "System.Exception"; }

std::string Exception::DefaultMessage() const { return "Exception of type '" + TypeName() + "' was thrown."; }

std::string Exception::StackTrace() const {
    if (!_frames || _frames->empty()) return {};
    char** symbols = backtrace_symbols(_frames->data(), static_cast<int>(_frames->size()));
    if (symbols == nullptr) return {};
    std::string trace;
    for (size_t i = 0; i < _frames->size(); ++i) {
        if (!trace.empty()) trace += '\n';
        trace += "  at " + FrameText(symbols[i]);
    }
    // The symbols come as a single allocation, so one free releases the array and its strings.
    std::free(symbols);
    return trace;
}

std::string Exception::ToString() const {
    std::string text = TypeName();
    std::string message = Message();
    if (!message.empty()) text += ": " + message;
    if (_innerException) text += " ---> " + ExceptionText(_innerException);
    std::string trace = StackTrace();
    if (!trace.empty()) text += "\n" + trace;
    return text;
}

const char* Exception::what() const noexcept {
    try {
        // The cache keeps the returned pointer valid after this call. Building the text may throw,
        // which must not leave a noexcept function.
        _whatCache = Message();
    } catch (...) {
        return "System.Exception";
    }
    return _whatCache.c_str();
}

std::string ExceptionText(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        return exception.ToString();
    } catch (const std::exception& exception) {
        return DemangledName(typeid(exception).name()) + ": " + exception.what();
    } catch (...) {
        return "System.Exception: Unknown exception";
    }
}

ArgumentException::ArgumentException(std::string message) : Exception(std::move(message)) {}

ArgumentException::ArgumentException(std::string message, std::string paramName)
    : Exception(std::move(message)), _paramName(std::move(paramName)) {}

ArgumentException::ArgumentException(std::string message, std::exception_ptr innerException)
    : Exception(std::move(message), std::move(innerException)) {}

ArgumentException::ArgumentException(NoMessage, std::string paramName)
    : Exception(NoMessage{}, nullptr), _paramName(std::move(paramName)) {}

std::string ArgumentException::Message() const {
    std::string message = Exception::Message();
    if (!_paramName.empty()) message += " (Parameter '" + _paramName + "')";
    return message;
}

ArgumentNullException::ArgumentNullException(std::string paramName)
    : ArgumentException(NoMessage{}, std::move(paramName)) {}

// The name comes first here, the reverse of ArgumentException; both are strings, so swapped
// arguments still compile.
ArgumentNullException::ArgumentNullException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : ArgumentException(NoMessage{}, std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

}  // namespace System
