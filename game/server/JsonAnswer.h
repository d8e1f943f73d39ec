// Reads a game-server answer into its record with the SDK's JSON codec (default binding flags). A text
// that is not a JSON object reads as the record's defaults (the plain-text answers go this way), unless
// the caller needs an object: then it is a FormatException and nothing is read.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "runtime/TypeAccess.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

class JsonAnswer {
public:
    JsonAnswer() = delete;

    template <class T>
    using Value = std::conditional_t<System::SharedKind<T>, std::shared_ptr<T>, T>;

    template <class T>
    static Value<T> Read(std::string_view text, bool mustBeObject) {
        auto tree = ReadObject(text, mustBeObject);
        if (!tree) return Default<T>();
        Value<T> value = Zorv::Ostrel::Tools::OstrelJson::ConvertTo<Value<T>>(*tree);
        if constexpr (System::SharedKind<T>) {
            if (value == nullptr) return Default<T>();
        }
        return value;
    }

private:
    template <class T>
    static Value<T> Default() {
        if constexpr (System::SharedKind<T>) {
            return std::make_shared<T>();
        } else {
            return T{};
        }
    }

    // The parsed object, or none for any other text; with mustBeObject, a FormatException instead of
    // none (a truncated object included).
    static std::unique_ptr<Zorv::Ostrel::Tools::JsonObject> ReadObject(std::string_view text,
                                                                       bool mustBeObject);
};
