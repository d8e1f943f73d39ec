#include "app/SelfCheck.h"

#include <cstdio>
#include <string>

#include "runtime/Exception.h"

namespace {

bool CheckExceptionText() {
    try {
        throw System::InvalidOperationException("boom");
    } catch (...) {
        std::string text = System::ExceptionText(std::current_exception());
        return text.rfind("System.InvalidOperationException: boom", 0) == 0;
    }
}

}  // namespace

int RunSelfCheck(bool /*debugBuild*/) {
    struct Check {
        const char* name;
        bool (*run)();
    };
    const Check checks[] = {{"exception text", CheckExceptionText}};
    for (const Check& check : checks) {
        if (!check.run()) {
            std::printf("self-check failed: %s\n", check.name);
            return 1;
        }
    }
    std::printf("self-check passed\n");
    return 0;
}
