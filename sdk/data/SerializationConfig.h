// Write options the JSON writer passes along with a value: a date's text format, or the run-time type of
// a record held where another type is declared (which makes the writer add the "__type" member).
#pragma once

#include <string>

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Tools {

class SerializationConfig {
public:
    virtual ~SerializationConfig() = default;

protected:
    SerializationConfig() = default;
};

class DateTimeSerializationConfig final : public SerializationConfig {
public:
    explicit DateTimeSerializationConfig(std::string format) : Format(std::move(format)) {}
    std::string Format;
};

class ClassSerializationConfig final : public SerializationConfig {
public:
    explicit ClassSerializationConfig(const System::TypeInfo& overridingType)
        : OverridingType(&overridingType) {}
    const System::TypeInfo* OverridingType;
};

}  // namespace Zorv::Ostrel::Tools
