/*
 * Checks OstrelJson::PartialFill on records, lists, maps, enums and plain values, including what a
 * target still holds after a throw. The small types at the top are registered with the runtime so
 * that the filler can find their members by name, and their initial values are what the tests
 * expect to survive. Shared pointers are used to observe filling in place, plain values to observe
 * filling of a copy. Each test builds its own targets, so the tests can run in any order.
 */
#include "sdk/data/OstrelJsonUnsafeFiller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Dictionary.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/StrStrDict.h"
#include "sdk/testing/ScopedDecimalCommaLocale.h"

namespace Zorv::Ostrel::Tools {

enum class FillColour : std::int32_t { Red = 0, Green = 1 };
RT_ENUM(FillColour);
RT_DEFINE_ENUM(FillColour, "Zorv.Tests.JsonFill.FillColour", "Tests.JsonFill") {
    RT_ENUM_MEMBER(Red);
    RT_ENUM_MEMBER(Green);
}

namespace {

// Held by value inside Target, so it covers a nested record that is not reached through a pointer.
struct Inner {
    RT_STRUCT(Inner);

public:
    int depth;
    std::string tag;
};
RT_DEFINE_TYPE(Inner, "Zorv.Tests.JsonFill.Inner", "Tests.JsonFill") {
    RT_FIELD(depth);
    RT_FIELD(tag);
}

// Used through shared_ptr, so tests can tell an instance filled in place from a replaced one.
class Child {
    RT_CLASS(Child);

public:
    int age = 0;
};
RT_DEFINE_TYPE(Child, "Zorv.Tests.JsonFill.Child", "Tests.JsonFill") { RT_FIELD(age); }

// Has members for the different branches of FillObject: primitives, text, an enum, a list, a map
// and a nested record. `child` and `loose` start out null, which leads to CreateValue instead.
class Target {
    RT_CLASS(Target);

public:
    int count = 1;
    double ratio = 0.5;
    std::string name = "old";
    bool on = false;
    FillColour colour = FillColour::Red;
    std::vector<int> numbers{1, 2, 3};
    System::Dictionary<std::string, int> scores{{"a", 1}, {"b", 2}};
    Inner inner{4, "in"};
    std::shared_ptr<Child> child;
    System::Object loose;
    int aliased = 0;
    int ignored = 0;
    int Level() const { return _level; }
    void SetLevel(int level) { _level = level; }

private:
    int _level = 0;
};
RT_DEFINE_TYPE(Target, "Zorv.Tests.JsonFill.Target", "Tests.JsonFill") {
    RT_FIELD(count);
    RT_FIELD(ratio);
    RT_FIELD(name);
    RT_FIELD(on);
    RT_FIELD(colour);
    RT_FIELD(numbers);
    RT_FIELD(scores);
    RT_FIELD(inner);
    RT_FIELD(child);
    RT_FIELD(loose);
    // The attributes on this field and the next are there to show that the filler does not consult
    // them: "al" does not reach `aliased`, and `ignored` is still filled.
    RT_FIELD(aliased).Attribute(JsonAlias{"al"});
    RT_FIELD(ignored).Attribute(JsonIgnore{});
    // `_level` itself is not registered, so the JSON name "Level" can reach it only through the
    // filler's property loop.
    RT_PROPERTY_RW(Level, SetLevel);
}

using Json = OstrelJson;
using ObjectMap = System::Dictionary<std::string, System::Object>;

// The values are mostly of another JSON type than their member, such as "12" for an int and 5 for
// a string, so the strict conversion is exercised along with the name lookup.
TEST(UnsafeFillerTest, FillsNamedMembersInPlaceAndKeepsTheRest) {
    auto target = std::make_shared<Target>();
    const auto filled =
        Json::PartialFill(target, R"({"count":"12","ratio":2,"name":5,"on":"TRUE","colour":"Green",)"
                                  R"("numbers":[7,8],"inner":{"tag":"new"},"al":9,"ignored":4,)"
                                  R"("Level":3,"loose":[1,{"k":"v"}],"unknown":1})");
    EXPECT_EQ(filled, target);
    EXPECT_EQ(target->count, 12);
    EXPECT_EQ(target->ratio, 2.0);
    EXPECT_EQ(target->name, "5");
    EXPECT_TRUE(target->on);
    EXPECT_EQ(target->colour, FillColour::Green);
    // The JSON array has two elements, so the third one keeps its old 3.
    EXPECT_EQ(target->numbers, (std::vector<int>{7, 8, 3}));
    EXPECT_EQ(target->inner.depth, 4);
    EXPECT_EQ(target->inner.tag, "new");
    EXPECT_EQ(target->aliased, 0);
    EXPECT_EQ(target->ignored, 4);
    EXPECT_EQ(target->Level(), 3);
    const auto& loose = target->loose.Unbox<std::vector<System::Object>>();
    ASSERT_EQ(loose.size(), 2u);
    // `loose` had no value whose type could be followed, so the number stays a 64-bit integer.
    EXPECT_EQ(loose[0].Unbox<std::int64_t>(), 1);
    EXPECT_EQ(loose[1].Unbox<ObjectMap>().Get("k").Unbox<std::string>(), "v");
}

TEST(UnsafeFillerTest, ListsGrowAndMapsKeepTheirOrder) {
    // The fourth element is new and arrives untyped (a 64-bit integer), which a list of int cannot hold.
    auto other = std::make_shared<Target>();
    EXPECT_THROW(Json::PartialFill(other, R"({"numbers":[5,6,7,8]})"), System::InvalidCastException);
    // FillList checks the element types before it clears the list, so the old elements are all
    // still there.
    EXPECT_EQ(other->numbers, (std::vector<int>{1, 2, 3}));

    // Existing entries take the raw value (a 64-bit integer does not fit int either).
    auto scores = std::make_shared<Target>();
    EXPECT_THROW(Json::PartialFill(scores, R"({"scores":{"b":5}})"), System::InvalidCastException);

    auto table = std::make_shared<Internal::StrStrDict>();
    table->Set("b", "1");
    table->Set("a", "2");
    Json::PartialFill(table, R"({"a":"x","c":"y"})");
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(table->Get("a"), "x");
    EXPECT_EQ(table->Get("c"), "y");
    // "b" is not in the JSON and was set first, so it must still lead after "a" was replaced and
    // "c" added.
    EXPECT_EQ(table->begin()->Key, "b");

    System::Dictionary<std::string, std::string> plain{{"z", "1"}, {"y", "2"}};
    const auto filled = Json::PartialFill(plain, R"({"y":"3","x":"4"})");
    ASSERT_EQ(filled.Count(), 3);
    EXPECT_EQ(filled.Get("y"), "3");
    EXPECT_EQ(filled.begin()->Key, "z");
    // The dictionary was passed by value, so only the returned copy has the new "y".
    EXPECT_EQ(plain.Get("y"), "2");
}

// 2147483648 is one more than a 32-bit int can hold, and "green" differs from the member Green
// only in case. The `child` case fails because its pointer is null: CreateValue then yields a
// dictionary, which cannot be stored as a Child.
TEST(UnsafeFillerTest, StrictConversionsFailLoudly) {
    const struct {
        const char* json;
    } cases[] = {
        {R"({"count":"abc"})"}, {R"({"count":2147483648})"}, {R"({"count":[1]})"},
        {R"({"count":null})"},  {R"({"colour":"green"})"},   {R"({"colour":null})"},
        {R"({"on":"yes"})"},    {R"({"child":{"age":1}})"},
    };
    for (const auto& c : cases) {
        auto target = std::make_shared<Target>();
        EXPECT_THROW(Json::PartialFill(target, c.json), System::Exception) << c.json;
    }
    auto target = std::make_shared<Target>();
    EXPECT_THROW(Json::PartialFill(target, R"({"count":7,"ratio":"x"})"), System::FormatException);
    // `count` was already stored when `ratio` failed, and a failed fill does not roll back.
    EXPECT_EQ(target->count, 7);
}

TEST(UnsafeFillerTest, ExistingChildRecordsAreFilledInPlace) {
    auto target = std::make_shared<Target>();
    auto child = std::make_shared<Child>();
    target->child = child;
    Json::PartialFill(target, R"({"child":{"age":6}})");
    // Compares pointers: the same Child must still be attached, not an equal new one.
    EXPECT_EQ(target->child, child);
    EXPECT_EQ(child->age, 6);
}

TEST(UnsafeFillerTest, ValueTargetsAreFilledAsCopies) {
    const Inner original{1, "a"};
    const Inner filled = Json::PartialFill(original, R"({"depth":2})");
    EXPECT_EQ(filled.depth, 2);
    EXPECT_EQ(filled.tag, "a");
    EXPECT_EQ(original.depth, 1);
    EXPECT_EQ(Json::PartialFill(5, "\"6\""), 6);
    EXPECT_EQ(Json::PartialFill(std::string("a"), "12"), "12");
    // A null pointer gives the filler no type, so JSON null passes through as null, while the
    // object on the next line becomes a dictionary that is no Child.
    EXPECT_EQ(Json::PartialFill(std::shared_ptr<Child>(), "null"), nullptr);
    EXPECT_THROW(Json::PartialFill(std::shared_ptr<Child>(), R"({"age":1})"), System::InvalidCastException);
}

// Holding the locale object as a member ties it to the fixture, which GoogleTest constructs before
// the test body and destroys after it.
class UnsafeFillerCultureTest : public ::testing::Test {
private:
    Zorv::Ostrel::Testing::ScopedDecimalCommaLocale _commaLocale;
};

TEST_F(UnsafeFillerCultureTest, StrictConversionsAreInvariant) {
    auto target = std::make_shared<Target>();
    Json::PartialFill(target, R"({"ratio":"1234.5","count":"1000","name":0.25})");
    EXPECT_EQ(target->ratio, 1234.5);
    EXPECT_EQ(target->count, 1000);
    EXPECT_EQ(target->name, "0.25");
    // The invariant culture groups thousands with a comma.
    Json::PartialFill(target, R"({"ratio":"1234,5"})");
    // The comma is dropped as a group separator, giving 12345. Read as a decimal comma, the text
    // would give 1234.5, the value already left by the first fill.
    EXPECT_EQ(target->ratio, 12345.0);
    EXPECT_EQ(Json::Deserialize<double>("\"2.5\""), 2.5);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
