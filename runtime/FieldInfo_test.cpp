/*
 * Exercises field access through the type registry, using small types registered here. Record
 * supplies a field for many kinds of storage, Owner and its relatives test inheritance, and Cell
 * tests struct targets. The tests look a field up by name, write through one route and read
 * through another or straight from the C++ object, which shows that the routes share storage.
 * Failure cases check which exception is thrown and that the stored value is left alone.
 */
#include "runtime/FieldInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Fields {

struct JsonAlias {
    std::string name;
};
struct JsonIgnore {};

// The two values differ from zero and from each other, so a read through the underlying integer
// shows which member was stored.
enum class Level : std::uint8_t { Low = 1, High = 9 };
RT_ENUM(Level);

class Owner {
    RT_CLASS(Owner);

public:
    virtual ~Owner() = default;
    std::string id = "owner";
};

class SpecialOwner : public Owner {
    RT_CLASS(SpecialOwner);
};

// Shares no base with Owner, so it serves as the wrong target and the wrong value.
class Unrelated {
    RT_CLASS(Unrelated);
};

// The initial values matter: the mismatch test expects count to be still 3 after its failed
// writes.
class Record {
    RT_CLASS(Record);

public:
    int count = 3;
    std::string title = "t";
    std::shared_ptr<Owner> owner;
    std::optional<double> weight;
    Level level = Level::Low;
    System::Object anything;
    const System::TypeInfo* kind = nullptr;
    static inline int sInstances = 0;

private:
    std::vector<std::string> _tags{"a"};
};

struct Cell {
    RT_STRUCT(Cell);
    int row = 1;
    int column = 2;
};

RT_DEFINE_ENUM(Level, "Zorv.Tests.Fields.Level", "Tests.Fields") {
    RT_ENUM_MEMBER(Low);
    RT_ENUM_MEMBER(High);
}
RT_DEFINE_TYPE(Owner, "Zorv.Tests.Fields.Owner", "Tests.Fields") { RT_FIELD(id); }
// Registers the inheritance as well as the type; later tests pass a SpecialOwner where an Owner is
// declared.
RT_DEFINE_TYPE(SpecialOwner, "Zorv.Tests.Fields.SpecialOwner", "Tests.Fields") { type.Base<Owner>(); }
RT_DEFINE_TYPE(Unrelated, "Zorv.Tests.Fields.Unrelated", "Tests.Fields") {}
RT_DEFINE_TYPE(Record, "Zorv.Tests.Fields.Record", "Tests.Fields") {
    // Two annotations of one type, which the test expects back in this order.
    RT_FIELD(count).Attribute(JsonAlias{"c"}).Attribute(JsonAlias{"n"});
    RT_FIELD(title).Attribute(JsonIgnore{});
    RT_FIELD(owner);
    RT_FIELD(weight);
    RT_FIELD(level);
    RT_FIELD(anything);
    RT_FIELD(kind);
    type.Field<&Record::sInstances>("sInstances");
    RT_FIELD(_tags).Private();
}
RT_DEFINE_TYPE(Cell, "Zorv.Tests.Fields.Cell", "Tests.Fields") {
    RT_FIELD(row);
    RT_FIELD(column);
}

}  // namespace Zorv::Tests::Fields

namespace System {
namespace {

using namespace Zorv::Tests::Fields;

// Asks for static, instance, public and private fields alike, so a test need not know which kind
// it wants. A misspelt name throws instead of leading to a null dereference.
const FieldInfo& FieldOf(const TypeInfo& type, std::string_view name) {
    const FieldInfo* field = type.GetField(
        name, BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic);
    if (field == nullptr) throw KeyNotFoundException(std::string(name));
    return *field;
}

TEST(FieldInfoTest, DescribesTypeVisibilityAndAnnotations) {
    const TypeInfo& record = TypeOf<Record>();
    // Comparing addresses checks that both sides yield the same TypeInfo object, not merely an
    // equal name.
    EXPECT_EQ(&FieldOf(record, "count").FieldType(), &TypeOf<int>());
    // The field is a shared_ptr, but its registered type is the class it points to.
    EXPECT_EQ(&FieldOf(record, "owner").FieldType(), &TypeOf<Owner>());
    EXPECT_EQ(FieldOf(record, "weight").FieldType().FullName(), "System.Nullable`1[System.Double]");
    EXPECT_EQ(FieldOf(record, "anything").FieldType().FullName(), "System.Object");
    EXPECT_EQ(FieldOf(record, "kind").FieldType().FullName(), "System.Type");
    EXPECT_TRUE(FieldOf(record, "sInstances").IsStatic());
    EXPECT_TRUE(FieldOf(record, "_tags").IsPrivate());
    EXPECT_TRUE(FieldOf(record, "count").IsPublic());
    EXPECT_EQ(&FieldOf(record, "count").DeclaringType(), &record);

    std::vector<const JsonAlias*> aliases = FieldOf(record, "count").GetAttributes<JsonAlias>();
    ASSERT_EQ(aliases.size(), 2u);
    EXPECT_EQ(aliases[0]->name, "c");
    EXPECT_EQ(aliases[1]->name, "n");
    EXPECT_TRUE(FieldOf(record, "title").IsDefined<JsonIgnore>());
    EXPECT_EQ(FieldOf(record, "title").GetAttribute<JsonAlias>(), nullptr);
}

TEST(FieldInfoTest, TypedAndBoxedAccessReadAndWriteTheSameStorage) {
    auto record = std::make_shared<Record>();
    // The Object shares the instance with record, so writes through target are visible in record
    // directly.
    Object target(record);
    const TypeInfo& type = TypeOf<Record>();

    FieldOf(type, "count").Set<int>(target, 8);
    EXPECT_EQ(record->count, 8);
    EXPECT_EQ(FieldOf(type, "count").GetValue(target).As<int>(), 8);
    FieldOf(type, "title").SetValue(target, Object("new"));
    EXPECT_EQ(FieldOf(type, "title").Get<std::string>(record), "new");
    FieldOf(type, "level").SetValue(target, Object(Level::High));
    EXPECT_EQ(record->level, Level::High);
    // An enum field reads and writes through its underlying integer too.
    EXPECT_EQ(FieldOf(type, "level").Get<std::uint8_t>(target), 9);
    FieldOf(type, "level").Set<std::uint8_t>(target, 1);
    EXPECT_EQ(record->level, Level::Low);

    FieldOf(type, "weight").SetValue(target, Object(2.5));
    EXPECT_EQ(record->weight, 2.5);
    // A filled optional boxes as its plain value type, and an empty one boxes as null, as the
    // lines below show.
    EXPECT_EQ(FieldOf(type, "weight").GetValue(target).GetType(), &TypeOf<double>());
    FieldOf(type, "weight").SetValue(target, Object());
    EXPECT_FALSE(record->weight.has_value());
    EXPECT_TRUE(FieldOf(type, "weight").GetValue(target).IsNull());

    FieldOf(type, "anything").SetValue(target, Object(5));
    EXPECT_EQ(record->anything.As<int>(), 5);
    // An Object field reports the type of its content, not System.Object.
    EXPECT_EQ(FieldOf(type, "anything").GetValue(target).GetType(), &TypeOf<int>());

    FieldOf(type, "kind").SetValue(target, Object(&TypeOf<Cell>()));
    EXPECT_EQ(record->kind, &TypeOf<Cell>());

    FieldOf(type, "_tags").SetValue(target, Object(std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(FieldOf(type, "_tags").Get<std::vector<std::string>>(target).size(), 2u);
}

TEST(FieldInfoTest, ReferenceFieldsTakeDerivedInstancesAndNull) {
    auto record = std::make_shared<Record>();
    const FieldInfo& owner = FieldOf(TypeOf<Record>(), "owner");
    auto special = std::make_shared<SpecialOwner>();
    owner.SetValue(record, Object(special));
    EXPECT_EQ(record->owner.get(), special.get());
    EXPECT_EQ(owner.GetValue(record).GetType(), &TypeOf<SpecialOwner>());
    // Reading as the derived pointer works because the stored object really is a SpecialOwner.
    EXPECT_EQ(owner.Get<std::shared_ptr<SpecialOwner>>(record).get(), special.get());
    // The pointer type differs from the field's own shared_ptr<Owner>, so Set takes the boxed path
    // instead of assigning directly.
    owner.Set<std::shared_ptr<SpecialOwner>>(record, std::make_shared<SpecialOwner>());
    // The local still holds the first object, so the new one cannot reuse its address.
    EXPECT_NE(record->owner.get(), special.get());
    owner.SetValue(record, Object());
    EXPECT_EQ(record->owner, nullptr);
    EXPECT_THROW(owner.SetValue(record, Object(std::make_shared<Unrelated>())), InvalidCastException);
}

TEST(FieldInfoTest, MismatchesThrowInvalidCast) {
    auto record = std::make_shared<Record>();
    const FieldInfo& count = FieldOf(TypeOf<Record>(), "count");
    try {
        // Text is not parsed: the string "9" is a String, and an Int32 field refuses it.
        count.SetValue(record, Object("9"));
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE();
    } catch (const InvalidCastException& error) {
        EXPECT_EQ(error.Message(), "Unable to cast object of type 'System.String' to type 'System.Int32'.");
    }
    EXPECT_THROW(count.Get<std::string>(record), InvalidCastException);
    // Numeric types are not converted either, even though 1.0 would fit an int exactly.
    EXPECT_THROW(count.Set<double>(record, 1.0), InvalidCastException);
    // The three failed accesses must leave the initial value in place.
    EXPECT_EQ(record->count, 3);
    // Null into a value field stores zero, as the platform does.
    count.SetValue(record, Object());
    EXPECT_EQ(record->count, 0);
}

TEST(FieldInfoTest, TargetsAreCheckedAgainstTheDeclaringType) {
    const FieldInfo& id = FieldOf(TypeOf<Owner>(), "id");
    auto special = std::make_shared<SpecialOwner>();
    // A field declared on the base accepts a derived target and writes into its Owner part.
    id.Set<std::string>(special, "derived");
    EXPECT_EQ(special->id, "derived");
    try {
        id.GetValue(Object(std::make_shared<Unrelated>()));
        ADD_FAILURE();
    } catch (const ArgumentException& error) {
        EXPECT_EQ(
            error.Message(),
            "Field 'id' defined on type 'Zorv.Tests.Fields.Owner' is not a field on the target object which "
            "is of type 'Zorv.Tests.Fields.Unrelated'.");
    }
    EXPECT_THROW(id.GetValue(Object()), NullReferenceException);

    // Static fields ignore the target.
    const FieldInfo& instances = FieldOf(TypeOf<Record>(), "sInstances");
    instances.Set<int>(nullptr, 4);
    EXPECT_EQ(Record::sInstances, 4);
    EXPECT_EQ(instances.GetValue(Object(std::make_shared<Unrelated>())).As<int>(), 4);
    // The static outlives this test, so its starting value is put back for others in the same
    // process.
    Record::sInstances = 0;
}

TEST(FieldInfoTest, StructFieldsWorkOnBoxesAndOnPlainValues) {
    const FieldInfo& row = FieldOf(TypeOf<Cell>(), "row");
    Object boxed(Cell{});
    // The write must land in the boxed struct itself; changing a copy would leave row at 1.
    row.SetValue(boxed, Object(5));
    EXPECT_EQ(boxed.Unbox<Cell>().row, 5);

    Cell cell;
    // A plain struct is passed without boxing, and the caller's own variable changes from 1 to 6.
    row.Set<int>(cell, 6);
    EXPECT_EQ(cell.row, 6);
    EXPECT_EQ(row.GetValue(cell).As<int>(), 6);
}

}  // namespace
}  // namespace System
