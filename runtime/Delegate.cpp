#include "runtime/Delegate.h"

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

#include "runtime/Exception.h"

namespace System::Detail {
namespace {

constexpr std::string_view kUnknownName = "<unknown>";
constexpr std::string_view kAnonymousNamespace = "(anonymous namespace)";

struct OwnedNames {
    std::string method;
    std::string qualifier;
};

// Splits a demangled function signature ("void ns::Box<int>::Put(int) const") into its bare name
// ("Put") and its qualifier written with dots ("ns.Box<int>").
OwnedNames SplitSignature(std::string_view text) {
    int angleDepth = 0;
    std::size_t nameStart = 0;
    std::size_t lastSeparator = std::string_view::npos;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with(kAnonymousNamespace)) {
            i += kAnonymousNamespace.size() - 1;
            continue;
        }
        char c = text[i];
        if (c == '<') {
            ++angleDepth;
        } else if (c == '>') {
            if (angleDepth > 0) --angleDepth;
        } else if (angleDepth == 0) {
            if (c == '(') {
                end = i;
                break;
            }
            if (c == ' ') {
                // What came before was the return type of a function template.
                nameStart = i + 1;
                lastSeparator = std::string_view::npos;
            } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
                lastSeparator = i;
                ++i;
            }
        }
    }
    std::size_t bareStart = lastSeparator == std::string_view::npos ? nameStart : lastSeparator + 2;
    std::string_view bare = text.substr(bareStart, end - bareStart);
    if (bare.ends_with('>')) {
        // A function template's arguments are not part of its name.
        int depth = 0;
        for (std::size_t i = bare.size(); i-- > 0;) {
            if (bare[i] == '>') ++depth;
            if (bare[i] == '<' && --depth == 0) {
                bare = bare.substr(0, i);
                break;
            }
        }
    }
    OwnedNames names;
    names.method = bare.empty() ? std::string(kUnknownName) : std::string(bare);
    if (lastSeparator != std::string_view::npos) {
        std::string_view qualifier = text.substr(nameStart, lastSeparator - nameStart);
        names.qualifier.reserve(qualifier.size());
        for (std::size_t i = 0; i < qualifier.size(); ++i) {
            if (qualifier[i] == ':' && i + 1 < qualifier.size() && qualifier[i + 1] == ':') {
                names.qualifier += '.';
                ++i;
            } else {
                names.qualifier += qualifier[i];
            }
        }
    }
    return names;
}

OwnedNames LookUpFunction(const void* address) {
    Dl_info info{};
    // Only an exact hit names the function: for a symbol the table does not hold (internal linkage),
    // the nearest one before the address belongs to another function.
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr != address) {
        return {std::string(kUnknownName), std::string()};
    }
    return SplitSignature(DemangledName(info.dli_sname));
}

struct FunctionNameCache {
    std::mutex mutex;
    // Node-based: the texts keep their addresses for the life of the process.
    std::unordered_map<const void*, OwnedNames> byAddress;
};

FunctionNameCache& Cache() {
    static FunctionNameCache* cache = new FunctionNameCache();  // outlives delegates in static objects
    return *cache;
}

FunctionNames Unknown() { return {kUnknownName, {}}; }

}  // namespace

void ThrowNullDelegate() { throw NullReferenceException(); }

void ThrowTargetGone() { throw NullReferenceException("The delegate's target no longer exists."); }

void ThrowNullInstanceTarget() {
    throw ArgumentException("Delegate to an instance method cannot have null 'this'.");
}

FunctionNames NamesOfFunctionAt(const void* address) {
    if (address == nullptr) return Unknown();
    FunctionNameCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto found = cache.byAddress.find(address);
    if (found == cache.byAddress.end())
        found = cache.byAddress.emplace(address, LookUpFunction(address)).first;
    return {found->second.method, found->second.qualifier};
}

FunctionNames NamesOfMemberFunction(const void* object, const unsigned char* bytes, std::size_t size) {
    // The Itanium C++ ABI's member function pointer: a function address or a table offset, and the
    // adjustment of `this`; the two targets differ in where they mark a virtual function.
    if (size != 2 * sizeof(void*)) return Unknown();
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
    std::memcpy(&pointer, bytes, sizeof pointer);
    std::memcpy(&adjustment, bytes + sizeof pointer, sizeof adjustment);
#if defined(__x86_64__) || defined(__i386__)
    const bool isVirtual = (pointer & 1) != 0;
    const std::uintptr_t tableOffset = pointer - 1;
    const std::ptrdiff_t thisAdjustment = adjustment;
#elif defined(__aarch64__) || defined(__arm__)
    const bool isVirtual = (adjustment & 1) != 0;
    const std::uintptr_t tableOffset = pointer;
    const std::ptrdiff_t thisAdjustment = adjustment >> 1;
#else
    return Unknown();
#endif
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__)
    if (!isVirtual) return NamesOfFunctionAt(reinterpret_cast<const void*>(pointer));
    if (object == nullptr) return Unknown();
    // The final overrider, read from the object's virtual table.
    const char* self = static_cast<const char*>(object) + thisAdjustment;
    const char* table;
    std::memcpy(&table, self, sizeof table);
    const void* function;
    std::memcpy(&function, table + tableOffset, sizeof function);
    return NamesOfFunctionAt(function);
#endif
}

}  // namespace System::Detail
