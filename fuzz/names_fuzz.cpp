// Names from outside text: enum parsing in both letter-case modes, TryParse, type lookup by plain and
// assembly-qualified name, and Guid parsing. None may crash, and what parses must print and parse back to the
// same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Guid.h"
#include "runtime/Module.h"
#include "runtime/TypeInfo.h"
#include "sdk/core/PauseReason.h"

namespace FuzzNames {

enum class Tiny : std::uint8_t { Low = 1, High = 200 };
RT_ENUM(Tiny);

RT_DEFINE_ENUM(Tiny, "FuzzNames.Tiny", "Fuzz.Names") {
    RT_ENUM_MEMBER(Low);
    RT_ENUM_MEMBER(High);
}

void CheckEnum(const System::TypeInfo& type, std::string_view text, bool ignoreCase) {
    bool parsed = false;
    try {
        System::Object value = System::Enum::Parse(type, text, ignoreCase);
        parsed = true;
        std::string printed = System::Enum::ToString(value);
        System::Object again = System::Enum::Parse(type, printed, false);
        if (System::Enum::ToInt64(again) != System::Enum::ToInt64(value)) __builtin_trap();
    } catch (const System::ArgumentException&) {
    } catch (const System::OverflowException&) {
    }
    System::Object result;
    if (System::Enum::TryParse(type, text, ignoreCase, result) != parsed) __builtin_trap();
}

void CheckGuid(std::string_view text) {
    System::Guid parsed;
    const bool tried = System::Guid::TryParse(text, parsed);
    bool thrown = false;
    try {
        if (System::Guid::Parse(text) != parsed) __builtin_trap();
    } catch (const System::FormatException&) {
        thrown = true;
    }
    if (tried == thrown) __builtin_trap();
    if (tried && System::Guid::Parse(parsed.ToString("B")) != parsed) __builtin_trap();
}

}  // namespace FuzzNames

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool ignoreCase : {false, true}) {
        FuzzNames::CheckEnum(System::TypeOf<Zorv::Ostrel::Core::PauseReason>(), text, ignoreCase);
        FuzzNames::CheckEnum(System::TypeOf<FuzzNames::Tiny>(), text, ignoreCase);
    }

    FuzzNames::CheckGuid(text);

    const System::Module& module = System::Module::Get("Fuzz.Names");
    for (const System::TypeInfo* found :
         {System::TypeInfo::GetType(text), System::TypeInfo::GetType(text, &module, true),
          module.FindType(text, true), System::Module::Standard().FindType(text, false)}) {
        if (found == nullptr) continue;
        // A name only ever selects a registered type, which its own qualified name finds again.
        if (System::TypeInfo::GetType(found->AssemblyQualifiedName()) != found) __builtin_trap();
    }
    return 0;
}
