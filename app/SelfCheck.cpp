/*
 * Runs a table of small checks on the runtime layer and stops at the first that fails: a type
 * created from its registered name, a listener chain with a throwing member, and round trips of a
 * date and of doubles. RunSelfCheck treats a false result and an exception alike as failure.
 * CheckSafeInvoke changes the shared log level and puts the old one back after the call.
 */
#include "app/SelfCheck.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"

namespace Zorv::App {

// A record created by name in the check below.
class SelfCheckRecord {
    RT_CLASS(SelfCheckRecord);

public:
    // CheckTypeByName expects this 3 and the "ready" below, so the defaults and the check must
    // change together.
    int _count = 3;
    std::string label = "ready";
};

RT_DEFINE_TYPE(SelfCheckRecord, "Zorv.App.SelfCheckRecord", "App") {
    RT_FIELD(_count).Private();
    RT_FIELD(label);
}

}  // namespace Zorv::App

namespace {

using Zorv::Ostrel::Core::Log;
using Zorv::Ostrel::Core::LogLevel;
using Zorv::Ostrel::Tools::Internal::ListenerControlExtensions;

bool CheckTypeByName() {
    const System::TypeInfo* type = System::TypeInfo::GetType("Zorv.App.SelfCheckRecord, App");
    if (type == nullptr) return false;
    System::Object record = type->CreateInstance();
    const System::FieldInfo* count = type->GetField("_count", System::BindingFlags(60));
    const System::FieldInfo* label = type->GetField("label");
    return count != nullptr && label != nullptr && count->Get<int>(record) == 3 &&
           label->Get<std::string>(record) == "ready";
}

// OnBroken leaves no mark, so calls holding '1' and '3' proves that the chain went on past the
// exception.
struct Listeners {
    std::vector<char> calls;
    void OnFirst() { calls.push_back('1'); }
    void OnBroken() { throw System::InvalidOperationException("self-check"); }
    void OnLast() { calls.push_back('3'); }
};

bool CheckSafeInvoke() {
    const LogLevel level = Log::Level();
    Log::SetLogRate(LogLevel::Error);
    Listeners listeners;
    System::Chain<System::Action<>> chain{RT_METHOD(&listeners, Listeners, OnFirst),
                                          RT_METHOD(&listeners, Listeners, OnBroken),
                                          RT_METHOD(&listeners, Listeners, OnLast)};
    std::vector<std::string> errors;
    {
        Engine::Console::Capture console;
        ListenerControlExtensions::SafeInvoke(chain);
        errors = console.ErrorLines();
    }
    Log::SetLogRate(level);
    // The size is tested first, so errors[0] is read only when a line exists; rfind at position 0
    // makes it a prefix test, leaving the text after the colon open.
    return listeners.calls == std::vector<char>{'1', '3'} && errors.size() == 1 &&
           errors[0].rfind("OSTREL/DATA: OnBroken method is broken: ", 0) == 0;
}

bool CheckDateBinary() {
    const System::DateTime local(2024, 1, 1, 12, 30, 15, 250, System::DateTimeKind::Local);
    const System::DateTime back = System::DateTime::FromBinary(local.ToBinary());
    return back == local && back.Kind() == System::DateTimeKind::Local;
}

bool CheckDoubleText() {
    // The comparison is exact, so the text must carry enough digits to give back the very same
    // double.
    for (double value : {0.1, 1e15, -2.5e-7, 123456789.125}) {
        if (System::Number::Parse<double>(System::Number::ToString(value)) != value) return false;
    }
    return true;
}

}  // namespace

int RunSelfCheck() {
    struct Check {
        const char* name;
        bool (*run)();
    };
    const Check checks[] = {
        {"type by name", CheckTypeByName},
        {"safe invoke", CheckSafeInvoke},
        {"date binary", CheckDateBinary},
        {"double text", CheckDoubleText},
    };
    for (const Check& check : checks) {
        // Stays false when the check throws, so an exception is printed and then reported like a
        // plain failure.
        bool passed = false;
        try {
            passed = check.run();
        } catch (...) {
            std::fprintf(stderr, "%s\n", System::ExceptionText(std::current_exception()).c_str());
        }
        if (!passed) {
            std::printf("self-check failed: %s\n", check.name);
            return 1;
        }
    }
    std::printf("self-check passed\n");
    return 0;
}
