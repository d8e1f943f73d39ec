/*
 * Checks the typed JSON reader end to end: it registers small record and enum types, feeds JSON
 * text through Deserialize or ConvertTo, and compares the values that come out. Text is first
 * parsed into a JsonObject tree, then the tree is read by the registered type information, so
 * malformed text fails in the first step and unsuitable values in the second. The record types
 * start from chosen defaults, which lets a test tell a field that was left alone from one that was
 * set to zero. Inside a record or container an unreadable scalar becomes zero or empty, while the
 * same scalar asked for directly as a value type throws. Tests share the registered types but no
 * mutable state, so their order does not matter.
 */
#include "sdk/data/OstrelJsonUnsafeConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/DateTime.h"
#include "runtime/Dictionary.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/HashSet.h"
#include "runtime/Queue.h"
#include "runtime/Stack.h"
#include "runtime/TypeBuilder.h"
#include "runtime/Version.h"
#include "sdk/data/Array.h"
#include "sdk/data/IntStrDict.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonCustomConstruction.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools {

// Zero is Classic while Defaults starts at Blitz, so a failed read that stores zero cannot be
// mistaken for a field nobody touched.
enum class ReadMode : std::int32_t { Classic = 0, Blitz = 1, Rationalist = 2 };
RT_ENUM(ReadMode);
RT_DEFINE_ENUM(ReadMode, "Zorv.Tests.JsonRead.ReadMode", "Tests.JsonRead") {
    RT_ENUM_MEMBER(Classic);
    RT_ENUM_MEMBER(Blitz);
    RT_ENUM_MEMBER(Rationalist);
}

// The members are single bits, so a combination has a value of its own that no member carries: Red
// and Blue together are 1 + 4 = 5.
enum class ReadFlags : std::int32_t { None = 0, Red = 1, Green = 2, Blue = 4 };
RT_ENUM(ReadFlags);
RT_DEFINE_ENUM(ReadFlags, "Zorv.Tests.JsonRead.ReadFlags", "Tests.JsonRead") {
    // Marks the enum as a set of flags; the test reads a comma-separated list of names into it.
    type.Flags();
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Red);
    RT_ENUM_MEMBER(Green);
    RT_ENUM_MEMBER(Blue);
}

namespace {

using System::NullReferenceException;

// Each initial value differs from its type's zero. An absent member must leave 5, 7, "preset",
// true or Blitz in place, and a null or unreadable one must give zero, so changing a default to
// zero would blind the tests built on this difference.
class Defaults {
    RT_CLASS(Defaults);

public:
    int a = 5;
    int b = 7;
    std::string text = "preset";
    bool flag = true;
    ReadMode mode = ReadMode::Blitz;
};
RT_DEFINE_TYPE(Defaults, "Zorv.Tests.JsonRead.Defaults", "Tests.JsonRead") {
    // This mark is what makes a record readable; Plain is registered without it and reads as an
    // empty handle.
    type.Attribute(JsonSerializable{});
    RT_FIELD(a);
    RT_FIELD(b);
    RT_FIELD(text);
    RT_FIELD(flag);
    RT_FIELD(mode);
}

// One field for each width of integer and real, all starting at 5. No exponent case expects 5, so
// a field that the reader skips shows up as a failure.
class NumberFields {
    RT_CLASS(NumberFields);

public:
    std::int32_t whole = 5;
    std::int64_t wide = 5;
    float single = 5.0f;
    double real = 5.0;
};
RT_DEFINE_TYPE(NumberFields, "Zorv.Tests.JsonRead.NumberFields", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(whole);
    RT_FIELD(wide);
    RT_FIELD(single);
    RT_FIELD(real);
}

// The members have no initialisers on purpose of the test: x and y would be indeterminate in a
// plain declaration, so the zeros expected for absent members must come from the reader's own
// zeroed storage.
struct Point {
    RT_STRUCT(Point);

public:
    int x;
    float y;
    std::string label;
};
RT_DEFINE_TYPE(Point, "Zorv.Tests.JsonRead.Point", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(label);
}

// Sets up name and alias clashes. The alias of a is the real name of x, the alias of value is a
// name no field has, and hidden holds 3 so that a write through JsonIgnore would be noticed.
class Aliased {
    RT_CLASS(Aliased);

public:
    int a = 0;
    int x = 0;
    int b = 0;
    int value = 0;
    int hidden = 3;
};
RT_DEFINE_TYPE(Aliased, "Zorv.Tests.JsonRead.Aliased", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    // One JSON member "x" therefore feeds two fields, a by alias and x by name.
    RT_FIELD(a).Attribute(JsonAlias{"x"});
    RT_FIELD(x);
    RT_FIELD(b);
    RT_FIELD(value).Attribute(JsonAlias{"n"});
    RT_FIELD(hidden).Attribute(JsonIgnore{});
}

// The virtual destructor makes the type polymorphic, which std::dynamic_pointer_cast needs when
// the tests ask whether a handle to Animal really holds a Dog.
class Animal {
    RT_CLASS(Animal);

public:
    virtual ~Animal() = default;
    std::string name;
};
RT_DEFINE_TYPE(Animal, "Zorv.Tests.JsonRead.Animal", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(name);
}

class Dog : public Animal {
    RT_CLASS(Dog);

public:
    int barks = 0;
};
RT_DEFINE_TYPE(Dog, "Zorv.Tests.JsonRead.Dog", "Tests.JsonRead") {
    // Records the base in the run-time information. It puts Dog in Animal's family, so "__type"
    // may choose it, and a Dog read this way also gets the inherited name field.
    type.Base<Animal>().Attribute(JsonSerializable{});
    RT_FIELD(barks);
}

// Registered and marked like the others but unrelated to Animal, so naming it in "__type" tests
// the family check and not a failed lookup.
class Stone {
    RT_CLASS(Stone);

public:
    int weight = 0;
};
RT_DEFINE_TYPE(Stone, "Zorv.Tests.JsonRead.Stone", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(weight);
}

// Holds a record in three positions: a typed field, list elements and an untyped Object. The first
// two follow "__type"; the last keeps the raw tree.
class Kennel {
    RT_CLASS(Kennel);

public:
    std::shared_ptr<Animal> resident;
    std::vector<std::shared_ptr<Animal>> all;
    System::Object anything;
};
RT_DEFINE_TYPE(Kennel, "Zorv.Tests.JsonRead.Kennel", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(resident);
    RT_FIELD(all);
    RT_FIELD(anything);
}

// Built only through the constructor that takes its fields.
class Badge {
    RT_CLASS(Badge);

public:
    // Sets madeByConstructor in the initialiser list, which overrides the false given at its
    // declaration. As there is no default constructor, an instance has to come through here.
    Badge(int id, std::string title) : id(id), title(std::move(title)), madeByConstructor(true) {}
    int id;
    std::string title;
    double score = 0.0;
    // Not registered as a field, so a true value is evidence of the constructor call and cannot
    // come from JSON.
    bool madeByConstructor = false;
};
RT_DEFINE_TYPE(Badge, "Zorv.Tests.JsonRead.Badge", "Tests.JsonRead") {
    // Lists the fields whose values become constructor arguments. The names agree, in order, with
    // those given to type.Constructor below; score is in neither list and is filled in afterwards.
    type.Attribute(JsonSerializable{}).Attribute(JsonCustomConstruction{{"id", "title"}});
    RT_FIELD(id);
    // The alias holds for constructor arguments too: "t" in the JSON supplies title.
    RT_FIELD(title).Attribute(JsonAlias{"t"});
    RT_FIELD(score);
    type.Constructor<int, std::string>({"id", "title"});
}

// Carries the JsonSerializable mark but registers no constructor and has no default one, so the
// reader has no way to make an instance and gives an empty handle.
class NoFactory {
    RT_CLASS(NoFactory);

public:
    explicit NoFactory(int value) : value(value) {}
    int value;
};
RT_DEFINE_TYPE(NoFactory, "Zorv.Tests.JsonRead.NoFactory", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(value);
}

// Two fields of one type, differing only in JsonDate: when takes the binary form of a DateTime,
// day takes text in its own format.
class Dated {
    RT_CLASS(Dated);

public:
    System::DateTime when;
    System::DateTime day;
};
RT_DEFINE_TYPE(Dated, "Zorv.Tests.JsonRead.Dated", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(when);
    RT_FIELD(day).Attribute(JsonDate{"yyyyMMdd"});
}

// Collects field types with special reading rules. The optionals matter most: an unreadable number
// leaves maybe empty, where a plain int field would become 0.
class Typed {
    RT_CLASS(Typed);

public:
    const System::TypeInfo* kind = nullptr;
    std::optional<int> maybe;
    std::optional<std::string> note;
    JsonObject tree;
    System::Version version;
};
RT_DEFINE_TYPE(Typed, "Zorv.Tests.JsonRead.Typed", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(kind);
    RT_FIELD(maybe);
    RT_FIELD(note);
    RT_FIELD(tree);
    RT_FIELD(version);
}

// A record that contains itself, which allows JSON of any chosen depth to be built from one type.
class Link {
    RT_CLASS(Link);

public:
    std::shared_ptr<Link> next;
};
RT_DEFINE_TYPE(Link, "Zorv.Tests.JsonRead.Link", "Tests.JsonRead") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(next);
}

// The counterpart of NoFactory: it can be default-constructed but lacks the JsonSerializable mark,
// so it too reads as an empty handle.
class Plain {
    RT_CLASS(Plain);

public:
    int a = 1;
};
RT_DEFINE_TYPE(Plain, "Zorv.Tests.JsonRead.Plain", "Tests.JsonRead") { RT_FIELD(a); }

using Json = OstrelJson;

// ---- numbers, booleans and text ----

TEST(UnsafeConverterTest, IntegerFieldsConvertInvariantlyAndFailToZero) {
    // Reals round to the nearest integer with halves going to the even one, so 2.5 gives 2 and 3.5
    // gives 4. The range is judged after rounding: 2147483647.4 becomes INT32_MAX, while
    // 2147483648 is one too large and gives 0. Quoted text must be an integer, with spaces around
    // it allowed, so "12.5" gives 0 and not 12.
    const struct {
        const char* member;
        int expected;
    } cases[] = {
        {"2", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"\"7\"", 7},
        {"\" 7 \"", 7},
        {"\"abc\"", 0},
        {"\"12.5\"", 0},
        {"true", 1},
        {"false", 0},
        {"null", 0},
        {"[1]", 0},
        {"{}", 0},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"1e3", 1000},
        {"1e30", 0},
        {"\"-12\"", -12},
        {"2147483647.4", INT32_MAX},
    };
    for (const auto& c : cases) {
        const auto read =
            Json::Deserialize<std::shared_ptr<Defaults>>(std::string("{\"b\":") + c.member + "}");
        ASSERT_NE(read, nullptr) << c.member;
        EXPECT_EQ(read->b, c.expected) << c.member;
        // A field that cannot be converted must not disturb its neighbours or fail the record.
        EXPECT_EQ(read->a, 5) << c.member;
    }
}

// Exponent words as standard writers print them, into each kind of number field: a real goes into an
// integer field by the real-to-integer rule (0 when out of range), an integer or a real into a float or
// double field as it is.
TEST(UnsafeConverterTest, ExponentWordsReachNumberFieldsAsTheNumberTheyDenote) {
    // The same word can fit one field and not another: 3e9 exceeds the 32-bit maximum of
    // 2147483647 and gives 0 in whole, yet fits wide. 25e-1 and 35e-1 are 2.5 and 3.5 and round to
    // the even 2 and 4. 1e400 is beyond the range of double and is expected as 0 even in the real
    // fields, not as infinity.
    const struct {
        const char* word;
        std::int32_t whole;
        std::int64_t wide;
        float single;
        double real;
    } cases[] = {
        {"1e3", 1000, 1000, 1000.0f, 1000.0},
        {"1e-2", 0, 0, 0.01f, 0.01},
        {"1E22", 0, 0, 1e22f, 1e22},
        {"123e45", 0, 0, static_cast<float>(123e45), 123e45},
        {"-1e-7", 0, 0, -1e-7f, -1e-7},
        {"1e400", 0, 0, 0.0f, 0.0},
        {"0e1", 0, 0, 0.0f, 0.0},
        {"25e-1", 2, 2, 2.5f, 2.5},
        {"35e-1", 4, 4, 3.5f, 3.5},
        {"3e9", 0, 3000000000, 3e9f, 3e9},
    };
    for (const auto& c : cases) {
        // Adds the word to the message of any failure in this pass of the loop, as the checks
        // below do not print it themselves.
        SCOPED_TRACE(c.word);
        const std::string word = c.word;
        const auto read = Json::Deserialize<std::shared_ptr<NumberFields>>(
            "{\"whole\":" + word + ",\"wide\":" + word + ",\"single\":" + word + ",\"real\":" + word + "}");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->whole, c.whole);
        EXPECT_EQ(read->wide, c.wide);
        EXPECT_EQ(read->single, c.single);
        EXPECT_EQ(read->real, c.real);
        // At the top level the same.
        EXPECT_EQ(Json::Deserialize<double>(word), c.real);
        EXPECT_EQ(Json::Deserialize<float>(word), c.single);
    }
    // Integers are tried here only with words that fit. One out of range reads as none, and for a
    // value type Execute turns that into an exception instead of the 0 a field would get.
    EXPECT_EQ(Json::Deserialize<std::int64_t>("1e3"), 1000);
    EXPECT_EQ(Json::Deserialize<std::int32_t>("1e-2"), 0);
}

// With no record around the value, a failed conversion has no field to leave at zero. ConvertInto
// returns false and Execute throws NullReferenceException, except for an optional, which comes
// back empty.
TEST(UnsafeConverterTest, ScalarsAtTheTopLevel) {
    EXPECT_EQ(Json::Deserialize<std::uint8_t>("255"), 255);
    EXPECT_THROW(Json::Deserialize<std::uint8_t>("256"), NullReferenceException);
    EXPECT_THROW(Json::Deserialize<std::uint32_t>("-1"), NullReferenceException);
    // This is 2^53 + 1, the first whole number a double cannot hold. It would come back as ...992
    // if integers passed through double on the way.
    EXPECT_EQ(Json::Deserialize<std::int64_t>("9007199254740993"), 9007199254740993);
    // Above the largest signed 64-bit value, so this is checked as quoted text that must be parsed
    // as unsigned.
    EXPECT_EQ(Json::Deserialize<std::uint64_t>("\"18446744073709551615\""), UINT64_MAX);
    EXPECT_EQ(Json::Deserialize<double>("\"2.5e3\""), 2500.0);
    EXPECT_EQ(Json::Deserialize<float>("0.1"), 0.1f);
    EXPECT_TRUE(Json::Deserialize<bool>("\"tRuE\""));
    EXPECT_FALSE(Json::Deserialize<bool>("\"FALSE\""));
    EXPECT_TRUE(Json::Deserialize<bool>("2"));
    EXPECT_THROW(Json::Deserialize<bool>("\"yes\""), NullReferenceException);
    EXPECT_THROW(Json::Deserialize<int>("null"), NullReferenceException);
    EXPECT_THROW(Json::Deserialize<int>(""), NullReferenceException);
    // Optionals are exempt from the throw, and both null and unreadable text leave them empty.
    EXPECT_EQ(Json::Deserialize<std::optional<int>>("null"), std::nullopt);
    EXPECT_EQ(Json::Deserialize<std::optional<int>>("4"), 4);
    EXPECT_EQ(Json::Deserialize<std::optional<int>>("\"x\""), std::nullopt);
}

// Scalars become text in a culture-independent form, with booleans capitalised as "True" and
// "False". Null, arrays and objects give "", not the "preset" default, because the member is
// present and overwrites the field.
TEST(UnsafeConverterTest, TextFieldsTakeScalarsAsInvariantText) {
    const struct {
        const char* member;
        const char* expected;
    } cases[] = {
        {"\"hi\"", "hi"}, {"12", "12"}, {"2.5", "2.5"}, {"true", "True"}, {"false", "False"},
        {"null", ""},     {"[1]", ""},  {"{}", ""},     {"\"\"", ""},
    };
    for (const auto& c : cases) {
        const auto read =
            Json::Deserialize<std::shared_ptr<Defaults>>(std::string("{\"text\":") + c.member + "}");
        EXPECT_EQ(read->text, c.expected) << c.member;
    }
    // A string cannot show the difference between null and "", so null reads as "" without a
    // throw. An optional string keeps the two apart, as the next two checks show.
    EXPECT_EQ(Json::Deserialize<std::string>("null"), "");
    EXPECT_EQ(Json::Deserialize<std::optional<std::string>>("null"), std::nullopt);
    EXPECT_EQ(Json::Deserialize<std::optional<std::string>>("\"\""), "");
}

// Names match in any letter case, and a number may be quoted. An integer need not match a member,
// so 9 is kept as it is, but it must fit the 32-bit underlying type, so 99999999999 gives zero. A
// real is refused outright: 2.5 is not rounded to 2, or the result would be Rationalist.
TEST(UnsafeConverterTest, EnumerationsByNameNumberOrFlags) {
    const struct {
        const char* member;
        ReadMode expected;
    } modes[] = {
        {"2", ReadMode::Rationalist},    {"\"rationalist\"", ReadMode::Rationalist},
        {"\"BLITZ\"", ReadMode::Blitz},  {"2.5", ReadMode::Classic},
        {"\"nope\"", ReadMode::Classic}, {"null", ReadMode::Classic},
        {"9", static_cast<ReadMode>(9)}, {"\"1\"", ReadMode::Blitz},
        {"[1]", ReadMode::Classic},      {"99999999999", ReadMode::Classic},
    };
    for (const auto& c : modes) {
        const auto read =
            Json::Deserialize<std::shared_ptr<Defaults>>(std::string("{\"mode\":") + c.member + "}");
        EXPECT_EQ(read->mode, c.expected) << c.member;
    }
    // The names are joined by bitwise or: 1 | 4 = 5. The lower-case spelling shows that letter
    // case is ignored for lists too.
    EXPECT_EQ(Json::Deserialize<ReadFlags>("\"red, blue\""), static_cast<ReadFlags>(5));
    EXPECT_THROW(Json::Deserialize<ReadMode>("\"nope\""), NullReferenceException);
}

// ---- records ----

TEST(UnsafeConverterTest, RecordsKeepDefaultsForAbsentMembersAndTakeNullAsZero) {
    // "x" matches no field of Defaults and is passed over without an error.
    const auto read = Json::Deserialize<std::shared_ptr<Defaults>>(R"({"b":2,"x":9})");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->a, 5);
    EXPECT_EQ(read->b, 2);
    EXPECT_EQ(read->text, "preset");

    // Null counts as a value that is present. It clears the field to zero, where leaving the
    // member out, as with a here, keeps the default.
    const auto nulls = Json::Deserialize<std::shared_ptr<Defaults>>(R"({"b":null,"text":null,"flag":null})");
    EXPECT_EQ(nulls->b, 0);
    EXPECT_EQ(nulls->text, "");
    EXPECT_FALSE(nulls->flag);
    EXPECT_EQ(nulls->a, 5);
}

// Separates a tree that is not an object from no tree at all. A number, array or quoted text still
// produces a record, with nothing to fill it from, so the defaults stay. Null, blank text and the
// bare word ok read as none and give an empty handle.
TEST(UnsafeConverterTest, TopLevelTextThatIsNotAnObject) {
    const struct {
        const char* json;
        bool none;
    } cases[] = {
        {"123", false}, {"12|3,4", false}, {"[1,2]", false}, {"\"text\"", false},
        {"ok", true},   {"null", true},    {"", true},       {"  ", true},
    };
    for (const auto& c : cases) {
        const auto read = Json::Deserialize<std::shared_ptr<Defaults>>(c.json);
        EXPECT_EQ(read == nullptr, c.none) << c.json;
        if (read) {
            EXPECT_EQ(read->a, 5) << c.json;
            EXPECT_EQ(read->text, "preset") << c.json;
        }
    }
    // By value there is no empty handle to return, so none has to throw, both for the struct and
    // for the class, which Execute reads through a shared_ptr and then copies.
    EXPECT_THROW(Json::Deserialize<Point>("null"), NullReferenceException);
    EXPECT_THROW(Json::Deserialize<Point>(""), NullReferenceException);
    EXPECT_THROW(Json::Deserialize<Defaults>("ok"), NullReferenceException);
    EXPECT_EQ(Json::Deserialize<Defaults>("123").a, 5);
}

TEST(UnsafeConverterTest, StructsStartAllZeroAndClassesByValueAreCopies) {
    const Point point = Json::Deserialize<Point>(R"({"y":1.5,"label":"p"})");
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 1.5f);
    EXPECT_EQ(point.label, "p");
    // A value that is not an object gives the struct its zeros, just as it gives a class its
    // defaults.
    const Point zero = Json::Deserialize<Point>("42");
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.label, "");

    // The class was constructed before its fields were read, so b has its initial 7; a struct in
    // the same place would have 0.
    const Defaults copy = Json::Deserialize<Defaults>(R"({"a":1})");
    EXPECT_EQ(copy.a, 1);
    EXPECT_EQ(copy.b, 7);
}

TEST(UnsafeConverterTest, NameBeatsAliasAndEveryFieldIsReached) {
    // The alias "n" stands first in the text and still loses, so precedence comes from the kind of
    // match and not from the order of members.
    const auto both = Json::Deserialize<std::shared_ptr<Aliased>>(R"({"n":1,"value":2})");
    EXPECT_EQ(both->value, 2);
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Aliased>>(R"({"n":1})")->value, 1);

    // "x" is a's alias and x's name; it counts once, so b is still read.
    const auto shared = Json::Deserialize<std::shared_ptr<Aliased>>(R"({"x":1,"b":2})");
    EXPECT_EQ(shared->a, 1);
    EXPECT_EQ(shared->x, 1);
    EXPECT_EQ(shared->b, 2);

    // The member is named exactly like the field, so only JsonIgnore keeps the 3 from becoming 9.
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Aliased>>(R"({"hidden":9})")->hidden, 3);
}

// Either missing condition gives an empty handle quietly, without an exception or a half-made
// record.
TEST(UnsafeConverterTest, RecordsNeedTheMarkAndAFactory) {
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<NoFactory>>(R"({"value":1})"), nullptr);
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Plain>>(R"({"a":3})"), nullptr);
}

TEST(UnsafeConverterTest, CustomConstructionPassesTheNamedFieldsThenSetsTheRest) {
    // One argument arrives by name and one by alias. The score of 2.5 cannot pass through the
    // constructor, so it shows that the remaining fields are read after construction.
    const auto badge = Json::Deserialize<std::shared_ptr<Badge>>(R"({"id":4,"t":"gold","score":2.5})");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->madeByConstructor);
    EXPECT_EQ(badge->id, 4);
    EXPECT_EQ(badge->title, "gold");
    EXPECT_EQ(badge->score, 2.5);

    // Absent constructor arguments are passed as zero or empty text; the constructor still runs
    // and the record is not refused.
    const auto empty = Json::Deserialize<std::shared_ptr<Badge>>("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->id, 0);
    EXPECT_EQ(empty->title, "");
}

// ---- "__type" ----

TEST(UnsafeConverterTest, TypeMemberChoosesOnlyWithinTheDeclaredFamily) {
    // The handle asked for is to Animal, yet "__type" makes the object a Dog, with inherited and
    // own fields both filled.
    const auto dog = Json::Deserialize<std::shared_ptr<Animal>>(
        R"({"__type":{"n":"Zorv.Tests.JsonRead.Dog"},"name":"rex","barks":3})");
    const auto asDog = std::dynamic_pointer_cast<Dog>(dog);
    ASSERT_NE(asDog, nullptr);
    EXPECT_EQ(asDog->name, "rex");
    EXPECT_EQ(asDog->barks, 3);

    // Two different outcomes of a "__type" that does not select Dog. If it has text under "n" that
    // leads to no type in the family, the declared Animal is read instead. If it has no such text,
    // because it is empty, a number or has a null "n", the whole record reads as none. Letter case
    // counts here, so the lower-case name falls back to Animal.
    const struct {
        const char* typeMember;
        bool none;
    } cases[] = {
        {R"({"n":"Zorv.Tests.JsonRead.Stone"})", false},
        {R"({"n":"Zorv.Tests.JsonRead.Nothing"})", false},
        {R"({"n":"zorv.tests.jsonread.dog"})", false},
        {R"({"n":"System.String"})", false},
        {R"({"a":"Tests.JsonRead"})", true},
        {R"({"n":null})", true},
        {R"({})", true},
        {R"(5)", true},
        {R"({"n":"Zorv.Tests.JsonRead.Dog","a":"No.Such.Module"})", false},
    };
    for (const auto& c : cases) {
        const auto read = Json::Deserialize<std::shared_ptr<Animal>>(std::string("{\"__type\":") +
                                                                     c.typeMember + ",\"name\":\"x\"}");
        EXPECT_EQ(read == nullptr, c.none) << c.typeMember;
        if (read) {
            EXPECT_EQ(std::dynamic_pointer_cast<Dog>(read), nullptr) << c.typeMember;
            EXPECT_EQ(read->name, "x") << c.typeMember;
        }
    }
    // A module given under "a" that does contain the type is accepted; the last case above names
    // an unknown module and loses the Dog.
    const auto qualified = Json::Deserialize<std::shared_ptr<Animal>>(
        R"({"__type":{"n":"Zorv.Tests.JsonRead.Dog","a":"Tests.JsonRead"}})");
    EXPECT_NE(std::dynamic_pointer_cast<Dog>(qualified), nullptr);
}

TEST(UnsafeConverterTest, DerivedRecordsInFieldsElementsAndAnyFields) {
    // In the list only the second element names a type, so each element is decided separately. The
    // null keeps its place as an empty handle, hence three entries.
    const auto kennel = Json::Deserialize<std::shared_ptr<Kennel>>(
        R"({"resident":{"__type":{"n":"Zorv.Tests.JsonRead.Dog"},"barks":1},)"
        R"("all":[{"name":"a"},{"__type":{"n":"Zorv.Tests.JsonRead.Dog"},"barks":2},null],)"
        R"("anything":{"__type":{"n":"Zorv.Tests.JsonRead.Dog"},"barks":5}})");
    ASSERT_NE(std::dynamic_pointer_cast<Dog>(kennel->resident), nullptr);
    ASSERT_EQ(kennel->all.size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<Dog>(kennel->all[0]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Dog>(kennel->all[1])->barks, 2);
    EXPECT_EQ(kennel->all[2], nullptr);
    // An Any field keeps the raw tree, "__type" and all, so writing it again gives the same text.
    ASSERT_TRUE(kennel->anything.Is<JsonObject>());
    // The two members are "__type" and "barks".
    EXPECT_EQ(kennel->anything.Unbox<JsonObject>().DictValue()->Count(), 2);
}

// Without a declared type the value keeps its JSON kind: an integer is boxed as 64-bit, so
// unboxing needs std::int64_t and not int, a real as double, and an array stays a JsonObject.
TEST(UnsafeConverterTest, AnyTakesTheRawValue) {
    const System::Object integer = Json::Deserialize<System::Object>("12");
    EXPECT_EQ(integer.Unbox<std::int64_t>(), 12);
    EXPECT_EQ(Json::Deserialize<System::Object>("1.5").Unbox<double>(), 1.5);
    EXPECT_EQ(Json::Deserialize<System::Object>("\"s\"").Unbox<std::string>(), "s");
    EXPECT_TRUE(Json::Deserialize<System::Object>("true").Unbox<bool>());
    EXPECT_TRUE(Json::Deserialize<System::Object>("null").IsNull());
    EXPECT_EQ(Json::Deserialize<System::Object>("[1,2]").Unbox<JsonObject>().ArrayValue()->size(), 2u);
    EXPECT_EQ(Json::Deserialize<JsonObject>("[1,2]").Kind(), JsonObject::ValueKind::Array);
}

// ---- dates ----

TEST(UnsafeConverterTest, DatesReadTickExactOrByTheirFormat) {
    // The extra 4321 ticks are under half a millisecond, so a path that went through whole seconds
    // or milliseconds would lose them and fail the comparison.
    const System::DateTime when(
        System::DateTime(2024, 3, 5, 6, 7, 8, System::DateTimeKind::Utc).Ticks() + 4321,
        System::DateTimeKind::Utc);
    // ToBinary packs the kind together with the ticks, which is why Utc can be checked after
    // reading. The same number is tried quoted and bare.
    const std::string binary = std::to_string(when.ToBinary());
    const auto quoted = Json::Deserialize<std::shared_ptr<Dated>>("{\"when\":\"" + binary + "\"}");
    EXPECT_EQ(quoted->when.Ticks(), when.Ticks());
    EXPECT_EQ(quoted->when.Kind(), System::DateTimeKind::Utc);
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Dated>>("{\"when\":" + binary + "}")->when.Ticks(),
              when.Ticks());

    const auto formatted = Json::Deserialize<std::shared_ptr<Dated>>(R"({"day":"20240305"})");
    EXPECT_EQ(formatted->day, System::DateTime(2024, 3, 5));
    // A field with a JsonDate takes only text in exactly that format. A common date layout, empty
    // text, a number and an array all give MinValue, and the number is not tried as a binary
    // value.
    const struct { const char* member; } badDays[] = {{"\"2024-03-05\""}, {"\"\""}, {"5"}, {"[1]"}};
    for (const auto& c : badDays) {
        const auto read =
            Json::Deserialize<std::shared_ptr<Dated>>(std::string("{\"day\":") + c.member + "}");
        EXPECT_EQ(read->day, System::DateTime::MinValue) << c.member;
    }
    // A binary value that names no time reads as none, never as an error.
    const auto invalid = Json::Deserialize<std::shared_ptr<Dated>>(R"({"when":"4611686018427387903"})");
    EXPECT_EQ(invalid->when, System::DateTime());
}

// ---- containers ----

TEST(UnsafeConverterTest, ListsSetsStacksAndQueuesInArrayOrder) {
    EXPECT_EQ(Json::Deserialize<std::vector<std::string>>(R"(["a","b"])"),
              (std::vector<std::string>{"a", "b"}));
    // Unreadable elements turn into 0 and are not dropped, so positions in the list match
    // positions in the array.
    EXPECT_EQ(Json::Deserialize<std::vector<int>>(R"([1,"2",null,2.5,"x"])"),
              (std::vector<int>{1, 2, 0, 2, 0}));
    // A value of the wrong kind gives an empty list. Containers are not value types to Execute, so
    // null does not throw either.
    EXPECT_TRUE(Json::Deserialize<std::vector<int>>(R"({"a":1})").empty());
    EXPECT_TRUE(Json::Deserialize<std::vector<int>>("null").empty());
    // Adding a repeated element to a set is harmless; the duplicate simply disappears.
    EXPECT_EQ(Json::Deserialize<System::HashSet<std::string>>(R"(["a","a"])").Count(), 1);
    EXPECT_EQ(Json::Deserialize<std::set<int>>("[3,1,3]"), (std::set<int>{1, 3}));
    // Elements are pushed in array order, so the last one ends on top of the stack, while the
    // queue hands out the first one first.
    auto stack = Json::Deserialize<System::Stack<int>>("[1,2,3]");
    EXPECT_EQ(stack.Pop(), 3);
    auto queue = Json::Deserialize<System::Queue<int>>("[1,2,3]");
    EXPECT_EQ(queue.Dequeue(), 1);
    const auto nested =
        Json::Deserialize<std::vector<std::vector<Point>>>(R"([[{"x":1}],[],[{"x":2},{"x":3}]])");
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[2][1].x, 3);
}

TEST(UnsafeConverterTest, MapsNeedTextKeys) {
    // A repeated key overwrites the value but keeps its first place: "b" ends as 3 and still comes
    // before "a".
    const auto map = Json::Deserialize<System::Dictionary<std::string, int>>(R"({"b":1,"a":2,"b":3})");
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Get("b"), 3);
    EXPECT_EQ(map.Keys().begin()->data(), std::string("b"));
    // std::map orders by key, so "a" comes first although the text starts with "z".
    const auto sorted = Json::Deserialize<std::map<std::string, std::vector<int>>>(R"({"z":[1],"a":[]})");
    EXPECT_EQ(sorted.begin()->first, "a");
    EXPECT_EQ((Json::Deserialize<System::Dictionary<std::string, int>>("[1]").Count()), 0);

    using IntKeyed = System::Dictionary<std::int32_t, std::string>;
    // The key type is objected to only when there is an entry to convert, so an empty object is
    // accepted for any key type used here.
    EXPECT_TRUE(Json::Deserialize<IntKeyed>("{}").Count() == 0);
    EXPECT_THROW(Json::Deserialize<IntKeyed>(R"({"1":"a"})"), System::NotSupportedException);
    // EXPECT_THROW above proves that the exception comes but does not expose it, so the call is
    // repeated to read its message.
    try {
        Json::Deserialize<IntKeyed>(R"({"1":"a"})");
    } catch (const System::NotSupportedException& error) {
        EXPECT_EQ(error.Message(), "Only dictionaries with string keys are supported.");
    }
}

// Named map types are read through a handle, unlike the plain dictionaries above, but follow the
// same rules for values and keys: the number 5 becomes the text "5", and integer keys are refused
// once there is an entry.
TEST(UnsafeConverterTest, NamedMapsReadAsTheirBaseMap) {
    const auto table = Json::Deserialize<std::shared_ptr<Internal::StrStrDict>>(R"({"a":"x","b":5})");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 2);
    EXPECT_EQ(table->Get("a"), "x");
    EXPECT_EQ(table->Get("b"), "5");
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Internal::IntStrDict>>("{}")->Count(), 0);
    EXPECT_THROW(Json::Deserialize<std::shared_ptr<Internal::IntStrDict>>(R"({"1":"a"})"),
                 System::NotSupportedException);
}

// Items are matched by position. Missing ones stay zero or empty, extra ones are ignored, and a
// value that is not an array gives an all-zero tuple.
TEST(UnsafeConverterTest, TuplesTakeEachItemByItsOwnType) {
    using Triple = std::tuple<int, std::string, double>;
    EXPECT_EQ(Json::Deserialize<Triple>(R"([1,"b",2.5])"), Triple(1, "b", 2.5));
    EXPECT_EQ(Json::Deserialize<Triple>(R"([1])"), Triple(1, "", 0.0));
    EXPECT_EQ(Json::Deserialize<Triple>(R"([1,"b",2.5,9])"), Triple(1, "b", 2.5));
    EXPECT_EQ(Json::Deserialize<Triple>(R"({"a":1})"), Triple(0, "", 0.0));
}

TEST(UnsafeConverterTest, RectangularArraysTakeTheirLengthsFromTheFirstRow) {
    using Matrix = Array<int, 2>;
    // Items are stored row by row, so with two columns (2, 1) is item 2 * 2 + 1 = 5, which holds
    // 6.
    const Matrix square = Json::Deserialize<Matrix>("[[1,2],[3,4],[5,6]]");
    EXPECT_EQ(square.GetLength(0), 3u);
    EXPECT_EQ(square.GetLength(1), 2u);
    EXPECT_EQ(square(2, 1), 6);
    EXPECT_EQ(square.Items(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The first row fixes one column for the whole array, so the 3 in the second row is dropped
    // without an error.
    const Matrix longer = Json::Deserialize<Matrix>("[[1],[2,3]]");
    EXPECT_EQ(longer.GetLength(1), 1u);
    EXPECT_EQ(longer.Items(), (std::vector<int>{1, 2}));
    // Lengths come from the outer array and its first row alone. In "[[],[1]]" that row is empty,
    // so the result has two rows and no columns, and the 1 has nowhere to go.
    const struct {
        const char* json;
        std::size_t rows;
        std::size_t columns;
    } empty[] = {{"[]", 0, 0}, {"{}", 0, 0}, {"null", 0, 0}, {"[[],[]]", 2, 0}, {"[[],[1]]", 2, 0}};
    for (const auto& c : empty) {
        const Matrix read = Json::Deserialize<Matrix>(c.json);
        EXPECT_EQ(read.GetLength(0), c.rows) << c.json;
        EXPECT_EQ(read.GetLength(1), c.columns) << c.json;
    }
    // The opposite of a row that is too long: a later row that is shorter, or not an array at all,
    // cannot supply an expected element and throws.
    for (const char* ragged : {"[[1,2],[3]]", "[[1,2],5]", "[[1,2],null]"}) {
        EXPECT_THROW(Json::Deserialize<Matrix>(ragged), System::IndexOutOfRangeException) << ragged;
    }

    using Cube = Array<std::string, 3>;
    // The first plane and its first row fix the size at 2 by 2 by 2, so "x" is dropped. Element
    // (1, 1, 0) is item (1 * 2 + 1) * 2 + 0 = 6, which is "g".
    const Cube cube = Json::Deserialize<Cube>(R"([[["a","b"],["c","d"]],[["e","f"],["g","h","x"]]])");
    EXPECT_EQ(cube.GetLength(2), 2u);
    EXPECT_EQ(cube(1, 1, 0), "g");
    EXPECT_EQ(Json::Deserialize<Cube>("[[]]").GetLength(1), 0u);
    // The same strictness applies to middle dimensions: the second plane has one row where the
    // first had two.
    EXPECT_THROW(Json::Deserialize<Cube>(R"([[["a"],["b"]],[["c"]]])"), System::IndexOutOfRangeException);

    EXPECT_EQ(Json::Serialize(square), "[[1,2],[3,4],[5,6]]");
    EXPECT_EQ(Json::Deserialize<Cube>(Json::Serialize(cube)), cube);
}

TEST(UnsafeConverterTest, WrittenFormsReadBack) {
    // Reading pushes in array order, so the written form has to list the bottom of the stack
    // first. Writing in pop order would reverse the stack on each round trip.
    System::Stack<int> stack;
    for (int value : {1, 2, 3}) stack.Push(value);
    auto read = Json::Deserialize<System::Stack<int>>(Json::Serialize(stack));
    EXPECT_EQ(read.Pop(), 3);
    EXPECT_EQ(read.Pop(), 2);

    Internal::StrStrDict table;
    table.Set("a", "x");
    const std::string written = Json::Serialize(table);
    EXPECT_EQ(written, R"({"a":"x"})");
    EXPECT_EQ(Json::Deserialize<std::shared_ptr<Internal::StrStrDict>>(written)->Get("a"), "x");

    // Enum keys are refused in both directions although an enum has a name that could serve as
    // text, and again only when the dictionary has entries.
    System::Dictionary<ReadMode, int> byMode;
    byMode.Set(ReadMode::Blitz, 1);
    EXPECT_THROW(Json::Serialize(byMode), System::NotSupportedException);
    EXPECT_THROW((Json::Deserialize<System::Dictionary<ReadMode, int>>(R"({"Blitz":1})")),
                 System::NotSupportedException);
    EXPECT_EQ((Json::Deserialize<System::Dictionary<ReadMode, int>>("{}").Count()), 0);
}

// ---- engine values, versions, type references, trees ----

TEST(UnsafeConverterTest, ColoursFromHexOrNames) {
    const Engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // Hex digits may come with or without "#", in groups of three, six or eight, and names ignore
    // letter case. Anything else gives zero in all four channels, including alpha. It does not
    // throw as a bad enum name does, so the caller gets a value even from nonsense.
    const struct {
        const char* json;
        Engine::Color expected;
    } cases[] = {
        {"\"red\"", red},
        {"\"#F00\"", red},
        {"\"FF0000\"", red},
        {"\"#FF0000FF\"", red},
        {"\"RED\"", red},
        {"\"nonsense\"", Engine::Color{0, 0, 0, 0}},
        {"\"#12345\"", Engine::Color{0, 0, 0, 0}},
        {"[1,0,0]", Engine::Color{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Engine::Color read = Json::Deserialize<Engine::Color>(c.json);
        EXPECT_EQ(read.r, c.expected.r) << c.json;
        EXPECT_EQ(read.g, c.expected.g) << c.json;
        EXPECT_EQ(read.b, c.expected.b) << c.json;
        EXPECT_EQ(read.a, c.expected.a) << c.json;
    }
    // The fourth pair of digits is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(Json::Deserialize<Engine::Color>("\"#ff000080\"").a, 128.0f / 255.0f, 1e-6f);
}

TEST(UnsafeConverterTest, VectorsRectsAndQuaternionsFromArrays) {
    // Components are taken by position, with missing ones zero and extra ones ignored; a value
    // that is not an array leaves them all zero.
    const Engine::Vector3 v3 = Json::Deserialize<Engine::Vector3>("[1,2.5]");
    EXPECT_EQ(v3.x, 1.0f);
    EXPECT_EQ(v3.y, 2.5f);
    EXPECT_EQ(v3.z, 0.0f);
    const Engine::Vector2 v2 = Json::Deserialize<Engine::Vector2>("[1,2,3]");
    EXPECT_EQ(v2.y, 2.0f);
    EXPECT_EQ(Json::Deserialize<Engine::Vector4>("7").w, 0.0f);
    EXPECT_EQ(Json::Deserialize<Engine::Rect>("[1,2,3,4]").height, 4.0f);
    EXPECT_EQ(Json::Deserialize<Engine::Vector2Int>("[1.9,\"3\"]").y, 3);
    EXPECT_EQ(Json::Deserialize<Engine::Vector3Int>("[1,2,3]").z, 3);

    // Three numbers are angles in degrees. A turn of 90 about y gives sin 45 = cos 45 = 0.70711 in
    // y and w.
    const Engine::Quaternion quarter = Json::Deserialize<Engine::Quaternion>("[0,90,0]");
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.y, 0.70711f, 1e-5f);
    EXPECT_NEAR(quarter.z, 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.w, 0.70711f, 1e-5f);
    // Four numbers are the components themselves, taken without conversion, which is why exact
    // equality holds.
    const Engine::Quaternion direct = Json::Deserialize<Engine::Quaternion>("[0.1,0.2,0.3,0.4]");
    EXPECT_EQ(direct.z, 0.3f);
    // Any other length or kind gives the identity rotation, w = 1, and not the zeros the vectors
    // fall back to.
    for (const char* json : {"[]", "[1,2]", "[1,2,3,4,5]", "\"q\""}) {
        const Engine::Quaternion identity = Json::Deserialize<Engine::Quaternion>(json);
        EXPECT_EQ(identity.w, 1.0f) << json;
        EXPECT_EQ(identity.x, 0.0f) << json;
    }
}

TEST(UnsafeConverterTest, VersionsTypeReferencesOptionalsAndTrees) {
    // The type reference is found in spite of its lower-case spelling, whereas "__type" demands
    // exact case.
    const auto typed = Json::Deserialize<std::shared_ptr<Typed>>(
        R"({"kind":"zorv.tests.jsonread.dog","maybe":3,"note":null,"tree":{"k":[1]},"version":"1.2.3"})");
    EXPECT_EQ(typed->kind, &System::TypeOf<Dog>());
    EXPECT_EQ(typed->maybe, 3);
    EXPECT_EQ(typed->note, std::nullopt);
    EXPECT_EQ(typed->tree.DictValue()->Get("k").ArrayValue()->size(), 1u);
    EXPECT_EQ(typed->version, System::Version(1, 2, 3));

    // Two to four parts are needed, so "1" fails and gives 0.0, as does text that is not numeric.
    // The bare number 1.5 is accepted and gives major 1, minor 5.
    const struct {
        const char* json;
        System::Version expected;
    } versions[] = {{"\"1.2\"", System::Version(1, 2)}, {"\"1.2.3.4\"", System::Version(1, 2, 3, 4)},
                    {"\"1\"", System::Version(0, 0)},   {"\"x.y\"", System::Version(0, 0)},
                    {"1.5", System::Version(1, 5)},     {"[1]", System::Version(0, 0)}};
    for (const auto& c : versions)
        EXPECT_EQ(Json::Deserialize<System::Version>(c.json), c.expected) << c.json;

    // Both failures stay inside their own fields; the record itself is still produced.
    const auto unknown = Json::Deserialize<std::shared_ptr<Typed>>(R"({"kind":"No.Such.Type","maybe":"x"})");
    EXPECT_EQ(unknown->kind, nullptr);
    EXPECT_EQ(unknown->maybe, std::nullopt);
}

// ---- errors from the text ----

TEST(UnsafeConverterTest, DeepRecordsReadUpToTheTreeLimit) {
    // Builds the text from outside in: nested(2) gives {"next":{"next":null}}, which reads as two
    // links, the null being the end of the chain.
    const auto nested = [](int depth) {
        std::string text;
        for (int level = 0; level < depth; ++level) text += "{\"next\":";
        text += "null";
        for (int level = 0; level < depth; ++level) text += "}";
        return text;
    };
    auto link = Json::Deserialize<std::shared_ptr<Link>>(nested(500));
    int depth = 0;
    // Moving link forward drops the only handle to the node just counted, so the chain is freed
    // one node at a time and not by deep recursion.
    for (; link != nullptr; link = link->next) ++depth;
    EXPECT_EQ(depth, 500);
    // The depth limit answers with an ordinary exception, so hostile or accidental nesting does
    // not exhaust the stack.
    EXPECT_THROW(Json::Deserialize<std::shared_ptr<Link>>(nested(10000)), System::FormatException);
}

TEST(UnsafeConverterTest, TruncatedTextStillFails) {
    for (const char* json : {"{\"a\":", "[1, ", "{\"b\":\"\\u12\"}"}) {
        EXPECT_THROW(Json::Deserialize<std::shared_ptr<Defaults>>(json), System::FormatException) << json;
    }
}

// Covers the sources that need no writing first: a tree goes straight to the converter, and a
// string is parsed as JSON text, not treated as a text value to be quoted.
TEST(UnsafeConverterTest, ConvertToTakesTreesAndText) {
    const JsonObject tree = Json::Deserialize(R"({"a":9})");
    EXPECT_EQ(Json::ConvertTo<std::shared_ptr<Defaults>>(tree)->a, 9);
    EXPECT_EQ(Json::ConvertTo<std::shared_ptr<Defaults>>(std::string(R"({"b":1})"))->b, 1);
    EXPECT_EQ(Json::ConvertTo<int>(JsonObject(std::int64_t{4})), 4);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
