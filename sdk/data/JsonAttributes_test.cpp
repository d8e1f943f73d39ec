/*
 * Registers a small record whose type and fields carry the JSON annotations, then looks them up
 * through the record's TypeInfo. It checks that each annotation comes back from the place it was
 * attached to, with the arguments it was given. No JSON is read or written here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/DateTime.h"
#include "runtime/FieldInfo.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonCustomConstruction.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonIgnoreIfDefaultValue.h"
#include "sdk/data/JsonQuotes.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Tools {
namespace {

class AnnotatedRecord {
    RT_CLASS(AnnotatedRecord);

public:
    int count = 0;
    std::string secret;
    double cpi = 0.0;
    System::DateTime day;
    int quoted = 0;
};

RT_DEFINE_TYPE(AnnotatedRecord, "Zorv.Tests.Json.AnnotatedRecord", "Tests.Json") {
    type.Attribute(JsonSerializable{}).Attribute(JsonCustomConstruction{{"count", "cpi"}});
    RT_FIELD(count).Attribute(JsonAlias{"c"});
    RT_FIELD(secret).Attribute(JsonIgnore{});
    // The default is boxed as a double, the field's own type, and the test unboxes it as the same
    // type.
    RT_FIELD(cpi).Attribute(JsonIgnoreIfDefaultValue{System::Object(0.0)});
    RT_FIELD(day).Attribute(JsonDate{"yyyyMMdd"});
    RT_FIELD(quoted).Attribute(JsonQuotes{});
}

TEST(JsonAttributesTest, AnnotationsAreFoundOnTheirFieldsAndType) {
    const System::TypeInfo& type = System::TypeOf<AnnotatedRecord>();
    ASSERT_NE(type.GetAttribute<JsonSerializable>(), nullptr);
    // Vector equality also checks the order, which matters because the names stand for constructor
    // parameters.
    EXPECT_EQ(type.GetAttribute<JsonCustomConstruction>()->fieldNames,
              (std::vector<std::string>{"count", "cpi"}));
    EXPECT_EQ(type.GetField("count")->GetAttribute<JsonAlias>()->_replacement, "c");
    EXPECT_NE(type.GetField("secret")->GetAttribute<JsonIgnore>(), nullptr);
    EXPECT_EQ(type.GetField("cpi")->GetAttribute<JsonIgnoreIfDefaultValue>()->DefaultValue.Unbox<double>(),
              0.0);
    EXPECT_EQ(type.GetField("day")->GetAttribute<JsonDate>()->_format, "yyyyMMdd");
    EXPECT_NE(type.GetField("quoted")->GetAttribute<JsonQuotes>(), nullptr);
    // Lookup goes by annotation type: this field has JsonQuotes, so asking for JsonAlias gives
    // null, and the alias on count does not show up here.
    EXPECT_EQ(type.GetField("quoted")->GetAttribute<JsonAlias>(), nullptr);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
