/*
 * Pins down how JsonObject converts, shares and writes its values. Scalars are built directly,
 * while most containers come from OstrelJson::Deserialize, so those tests also cover the parser
 * and the arena-backed arrays it makes. A table drives the number getters; the other tests cover
 * text forms, container sharing, key order, constructor choice and a tree that contains itself.
 */
#include "sdk/data/JsonObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/Exception.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;

// One value with the result expected from each getter. There is no float column, because that
// result is derived from doubleValue, and a NaN there asks for a NaN check instead of equality.
struct GetterCase {
    const char* name;
    JsonObject value;
    bool boolValue;
    std::int32_t intValue;
    std::int64_t longValue;
    double doubleValue;
};

TEST(JsonObject, NumericGettersFollowTheConversionRules) {
    constexpr auto int32Max = std::numeric_limits<std::int32_t>::max();
    constexpr auto int32Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    // The rows sit on the edges of the rules. -3.9 gives -3, as truncation goes toward zero; 2^63
    // is the first double past int64 and saturates; the text 9007199254740993 is 2^53 + 1, which
    // no double holds, so it reads as 9007199254740992.
    const GetterCase cases[] = {
        {"none", JsonObject(), false, 0, 0, 0.0},
        {"true", JsonObject(true), true, 1, 1, 1.0},
        {"false", JsonObject(false), false, 0, 0, 0.0},
        {"integer 1", JsonObject(1), true, 1, 1, 1.0},
        {"integer 2", JsonObject(2), false, 2, 2, 2.0},
        {"integer 4294967297", JsonObject(std::int64_t{4294967297}), false, 1, 4294967297, 4294967297.0},
        {"real 1.0", JsonObject(1.0), true, 1, 1, 1.0},
        {"real -3.9", JsonObject(-3.9), false, -3, -3, -3.9},
        {"real 1e30", JsonObject(1e30), false, int32Max, int64Max, 1e30},
        {"real -1e30", JsonObject(-1e30), false, int32Min, int64Min, -1e30},
        {"real 2^63", JsonObject(9223372036854775808.0), false, int32Max, int64Max, 9223372036854775808.0},
        {"real NaN", JsonObject(std::nan("")), false, 0, 0, std::nan("")},
        {"text on", JsonObject("on"), true, 0, 0, 0.0},
        {"text On", JsonObject("On"), false, 0, 0, 0.0},
        {"text True", JsonObject("True"), false, 0, 0, 0.0},
        {"text true", JsonObject("true"), true, 0, 0, 0.0},
        {"text 1", JsonObject("1"), true, 1, 1, 1.0},
        {"text 3.9", JsonObject("3.9"), false, 3, 3, 3.9},
        {"text -3.9", JsonObject("-3.9"), false, -3, -3, -3.9},
        {"text abc", JsonObject("abc"), false, 0, 0, 0.0},
        {"text 9007199254740993", JsonObject("9007199254740993"), false, int32Max, 9007199254740992,
         9007199254740992.0},
        {"array", OstrelJson::Deserialize("[1]"), false, 0, 0, 0.0},
        {"object", OstrelJson::Deserialize(R"({"a":1})"), false, 0, 0, 0.0},
    };
    for (const GetterCase& item : cases) {
        // Names the row in any failure message, since all rows share the same assertions.
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.value.BoolValue(), item.boolValue);
        EXPECT_EQ(item.value.IntValue(), item.intValue);
        EXPECT_EQ(item.value.LongValue(), item.longValue);
        // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(item.doubleValue)) {
            EXPECT_TRUE(std::isnan(item.value.DoubleValue()));
        } else {
            EXPECT_EQ(item.value.DoubleValue(), item.doubleValue);
            EXPECT_EQ(item.value.FloatValue(), static_cast<float>(item.doubleValue));
        }
    }
}

TEST(JsonObject, StringValueGivesTextFormsAndCompactJson) {
    EXPECT_EQ(JsonObject().StringValue(), std::nullopt);
    EXPECT_EQ(JsonObject().ToString(), "");
    EXPECT_EQ(JsonObject(true).StringValue(), "True");
    EXPECT_EQ(JsonObject(std::int64_t{-42}).StringValue(), "-42");
    EXPECT_EQ(JsonObject(0.5).StringValue(), "0.5");
    // An empty text gives a present but empty string, unlike none, which gives nullopt.
    EXPECT_EQ(JsonObject("").StringValue(), "");
    EXPECT_EQ(OstrelJson::Deserialize(R"([1,"x"])").StringValue(), R"([1,"x"])");
    // The reader takes both true and False, while the writer gives the capitalised forms. Members
    // keep their input order, so "b" stays ahead of "a".
    EXPECT_EQ(OstrelJson::Deserialize(R"({"b":{"c":[true,null,2.5]},"a":False})").ToString(),
              R"({"b":{"c":[True,null,2.5]},"a":False})");
}

TEST(JsonObject, ContainersAreSharedByCopiesAndFreshForOtherKinds) {
    const JsonObject array = OstrelJson::Deserialize("[1]");
    const JsonObject copy = array;
    // The value is const, but its container is not: the push goes through the shared handle, so
    // the original grows to two elements too.
    copy.ArrayValue()->push_back(JsonObject(2));
    EXPECT_EQ(array.ArrayValue()->size(), 2u);
    // This compares the two shared pointers, proving one common container rather than equal
    // contents.
    EXPECT_EQ(array.ArrayValue(), copy.ArrayValue());

    const JsonObject object = OstrelJson::Deserialize(R"({"a":1})");
    EXPECT_TRUE(object.ArrayValue()->empty());
    EXPECT_TRUE(array.DictValue()->Count() == 0);
    // Each call on a wrong kind hands out its own container, so filling one leaves the next empty.
    object.ArrayValue()->push_back(JsonObject(1));
    EXPECT_TRUE(object.ArrayValue()->empty());
    array.DictValue()->Set(std::string("x"), JsonObject(1));
    EXPECT_EQ(array.DictValue()->Count(), 0);
    // Filling the map handed out for the wrong kind has not turned the array into an object.
    EXPECT_EQ(array.Kind(), JsonObject::ValueKind::Array);
}

TEST(JsonObject, MapKeepsFirstAppearanceOrderAndRejectsMissingKeys) {
    // The handle shares ownership of the map, so it stays valid after the temporary document value
    // is destroyed.
    const auto members = OstrelJson::Deserialize(R"({"z":1,"a":2,"z":3})").DictValue();
    std::string keys;
    for (const auto& [key, value] : *members) keys += key + "=" + value.ToString() + ";";
    // The repeated "z" overwrites the value in its first slot instead of adding a pair at the end,
    // so it reads 3 and still comes before "a".
    EXPECT_EQ(keys, "z=3;a=2;");
    EXPECT_THROW(members->Get(std::string("missing")), System::KeyNotFoundException);
}

TEST(JsonObject, NullHandlesAndLiteralsGiveTheirKinds) {
    EXPECT_EQ(JsonObject(JsonObject::ArrayHandle()).Kind(), JsonObject::ValueKind::None);
    EXPECT_EQ(JsonObject(JsonObject::MapHandle()).Kind(), JsonObject::ValueKind::None);
    // A literal must become text; a pointer would otherwise convert to bool and give kind Boolean.
    EXPECT_EQ(JsonObject("x").Kind(), JsonObject::ValueKind::Text);
    EXPECT_EQ(JsonObject(3).Kind(), JsonObject::ValueKind::Integer);
}

TEST(JsonObject, SelfContainingTreeFailsToWriteInsteadOfOverflowing) {
    const JsonObject array = OstrelJson::Deserialize("[]");
    // The container now holds a handle to itself, so its reference count cannot reach zero until
    // the cycle is broken.
    array.ArrayValue()->push_back(array);
    // Writing has to end in an exception the caller can catch, as plain recursion over this tree
    // would never finish.
    EXPECT_THROW(array.StringValue(), System::FormatException);
    array.ArrayValue()->clear();  // break the cycle so the test does not leak
}

}  // namespace
