/*
 * Exercises Object from boxing through casts to identity, using a small family of types registered
 * here: an interface, a base, a class deriving from both, an unregistered subclass, a struct and
 * an enum. Registration supplies the TypeInfo that GetType, Is and As work with, so the tests
 * compare types by TypeInfo address. Failed casts go through CastMessage, which turns the
 * exception into text that can be compared.
 */
#include "runtime/Object.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Boxing {

class IAnimal {
    RT_INTERFACE(IAnimal);

public:
    virtual ~IAnimal() = default;
    virtual std::string Sound() const = 0;
};

class Animal {
    RT_CLASS(Animal);

public:
    virtual ~Animal() = default;
    std::string name = "animal";
};

// With two polymorphic bases the IAnimal part lies at a different address from the Animal part, so
// a cast to IAnimal must adjust the pointer and not merely reinterpret it.
class Dog : public Animal, public IAnimal {
    RT_CLASS(Dog);

public:
    std::string Sound() const override { return "woof"; }
};

// Derived in C++ but not registered: boxes as its nearest registered static type.
class Puppy : public Dog {};

struct Point {
    RT_STRUCT(Point);
    int x = 0;
    int y = 0;
};

enum class Color : std::int32_t { Red = 1, Green = 2 };
RT_ENUM(Color);

RT_DEFINE_TYPE(IAnimal, "Zorv.Tests.Boxing.IAnimal", "Tests.Boxing") {}
RT_DEFINE_TYPE(Animal, "Zorv.Tests.Boxing.Animal", "Tests.Boxing") { RT_FIELD(name); }
// Object casts through TypeInfo, so the base and the interface are declared here as well as in the
// C++ class.
RT_DEFINE_TYPE(Dog, "Zorv.Tests.Boxing.Dog", "Tests.Boxing") { type.Base<Animal>().Interface<IAnimal>(); }
RT_DEFINE_TYPE(Point, "Zorv.Tests.Boxing.Point", "Tests.Boxing") {
    RT_FIELD(x);
    RT_FIELD(y);
}
RT_DEFINE_ENUM(Color, "Zorv.Tests.Boxing.Color", "Tests.Boxing") {
    RT_ENUM_MEMBER(Red);
    RT_ENUM_MEMBER(Green);
}

}  // namespace Zorv::Tests::Boxing

namespace System {
namespace {

using namespace Zorv::Tests::Boxing;

// Returns the message of an InvalidCastException, or a fixed text when nothing is thrown, so a
// missing throw shows up as a string mismatch. Other exception types pass through and fail the
// test.
std::string CastMessage(const std::function<void()>& cast) {
    try {
        cast();
    } catch (const InvalidCastException& error) {
        return error.Message();
    }
    return "no exception";
}

TEST(ObjectTest, ValuesBoxWithTheirExactType) {
    struct Case {
        Object boxed;
        const TypeInfo& type;
    };
    const Case cases[] = {
        {Object(42), TypeOf<int>()},
        {Object(std::int64_t{42}), TypeOf<std::int64_t>()},
        {Object(2.5), TypeOf<double>()},
        {Object(true), TypeOf<bool>()},
        {Object("text"), TypeOf<std::string>()},
        {Object(std::string("text")), TypeOf<std::string>()},
        {Object(Color::Green), TypeOf<Color>()},
        {Object(Point{1, 2}), TypeOf<Point>()},
        {Object(std::vector<int>{1, 2}), TypeOf<std::vector<int>>()},
        {Object(&TypeOf<int>()), TypeOf<const TypeInfo*>()},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.boxed.IsNull());
        // Comparing addresses demands the exact type: a literal 42 must not be recorded as Int64,
        // nor Color as its underlying integer.
        EXPECT_EQ(c.boxed.GetType(), &c.type) << c.type.FullName();
    }
    EXPECT_EQ(Object(42).As<int>(), 42);
    EXPECT_EQ(Object("text").As<std::string>(), "text");
    EXPECT_EQ(Object(Point{1, 2}).As<Point>().y, 2);
    EXPECT_EQ(Object(&TypeOf<int>()).As<const TypeInfo*>(), &TypeOf<int>());
    EXPECT_TRUE(Object(42).Is<int>());
    EXPECT_FALSE(Object(42).Is<std::int64_t>());
    EXPECT_TRUE(Object(42).Is<Object>());
}

TEST(ObjectTest, MismatchedCastsThrowWithBothNames) {
    EXPECT_EQ(CastMessage([] { Object(42).As<std::int64_t>(); }),
              "Unable to cast object of type 'System.Int32' to type 'System.Int64'.");
    EXPECT_EQ(CastMessage([] { Object("1").As<int>(); }),
              "Unable to cast object of type 'System.String' to type 'System.Int32'.");
    // The instance really is an Animal, so the downcast has no Dog to find. A Dog held through an
    // Animal pointer would succeed.
    EXPECT_EQ(CastMessage([] { Object(std::make_shared<Animal>()).As<Dog>(); }),
              "Unable to cast object of type 'Zorv.Tests.Boxing.Animal' to type 'Zorv.Tests.Boxing.Dog'.");
    EXPECT_EQ(CastMessage([] { Object(Point{}).As<Animal>(); }),
              "Unable to cast object of type 'Zorv.Tests.Boxing.Point' to type 'Zorv.Tests.Boxing.Animal'.");
    // Unbox compares the type address directly and never tries a base or interface, yet reports
    // through the same helper as As.
    EXPECT_EQ(CastMessage([] { Object(std::make_shared<Dog>()).Unbox<Point>(); }),
              "Unable to cast object of type 'Zorv.Tests.Boxing.Dog' to type 'Zorv.Tests.Boxing.Point'.");
}

TEST(ObjectTest, NullObjectBehavesAsThePlatformsNull) {
    Object null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(static_cast<bool>(null));
    EXPECT_EQ(null.GetType(), nullptr);
    EXPECT_EQ(null.Data(), nullptr);
    // The null check comes before any type test, so null is not even an Object here, although
    // As<Object> would return it unchanged.
    EXPECT_FALSE(null.Is<Object>());
    EXPECT_FALSE(null.Is<Animal>());
    // Null has three outcomes by target: a class gives a null pointer, an optional gives an empty
    // one, and a plain value type throws because it has no way to express null.
    EXPECT_EQ(null.As<Animal>(), nullptr);
    EXPECT_EQ(null.As<std::optional<int>>(), std::nullopt);
    EXPECT_THROW(null.As<int>(), NullReferenceException);
    EXPECT_TRUE(Object(std::shared_ptr<Dog>()).IsNull());
    EXPECT_TRUE(Object(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(Object(std::optional<int>()).IsNull());
    // A filled optional is unwrapped before boxing, so the box holds int and the optional leaves
    // no trace in its type.
    EXPECT_EQ(Object(std::optional<int>(5)).GetType(), &TypeOf<int>());
    Object moved = Object(5);
    Object target = std::move(moved);
    EXPECT_TRUE(moved.IsNull());  // NOLINT(bugprone-use-after-move): moved-from is null by design
    EXPECT_EQ(target.As<int>(), 5);
}

TEST(ObjectTest, ClassesBoxWithTheirRegisteredDynamicType) {
    // The static type is Animal, but typeid reports Dog and the registry lookup finds it, so the
    // box records Dog.
    std::shared_ptr<Animal> asBase = std::make_shared<Dog>();
    Object boxed(asBase);
    EXPECT_EQ(boxed.GetType(), &TypeOf<Dog>());
    EXPECT_TRUE(boxed.Is<Animal>());
    EXPECT_TRUE(boxed.Is<IAnimal>());
    EXPECT_EQ(boxed.As<IAnimal>()->Sound(), "woof");
    EXPECT_EQ(boxed.As<Animal>().get(), asBase.get());
    EXPECT_EQ(boxed.As<std::shared_ptr<Dog>>().get(), asBase.get());

    // The lookup for Puppy finds nothing, so the pointer's static type decides. Held as
    // shared_ptr<Animal>, the same object would box as Animal.
    Object puppy(std::shared_ptr<Dog>(std::make_shared<Puppy>()));
    EXPECT_EQ(puppy.GetType(), &TypeOf<Dog>());
    EXPECT_EQ(puppy.As<IAnimal>()->Sound(), "woof");

    Object same = boxed;
    EXPECT_TRUE(Object::ReferenceEquals(boxed, same));
    EXPECT_FALSE(Object::ReferenceEquals(boxed, Object(std::make_shared<Dog>())));
    // Small integers live inside each Object with no shared box, so equal values still have no
    // common identity.
    EXPECT_FALSE(Object::ReferenceEquals(Object(1), Object(1)));
}

TEST(ObjectTest, StructsAreCopiedInAndCopiesShareTheBox) {
    Point point{1, 2};
    Object boxed(point);
    point.x = 10;
    EXPECT_EQ(boxed.Unbox<Point>().x, 1);

    Object shared = boxed;
    // The change reaches the other Object only because both hold the same _ref. A Point of two
    // ints would fit the 8 inline bytes by size, but inline storage would give each Object its own
    // copy and break these expectations.
    boxed.Unbox<Point>().x = 7;
    EXPECT_EQ(shared.Unbox<Point>().x, 7);
    EXPECT_TRUE(Object::ReferenceEquals(boxed, shared));
    // As returns a value type by copy, so setting copy.x to 0 leaves the box at 7; only Unbox
    // gives access to the box itself.
    Point copy = boxed.As<Point>();
    copy.x = 0;
    EXPECT_EQ(boxed.Unbox<Point>().x, 7);
    EXPECT_EQ(copy.y, 2);
}

TEST(ObjectTest, EnumsUnboxAsTheirUnderlyingIntegerAndBack) {
    // The exact-type shortcut in AsValue misses here, so the target type's Unbox converts Green to
    // 2. Is has no such step and stays exact.
    EXPECT_EQ(Object(Color::Green).As<std::int32_t>(), 2);
    EXPECT_EQ(Object(std::int32_t{1}).As<Color>(), Color::Red);
    EXPECT_FALSE(Object(Color::Green).Is<std::int32_t>());
    // Only the underlying type is accepted: Color is based on int32_t, so a request for the wider
    // int64_t is refused, even though 2 would fit.
    EXPECT_THROW(Object(Color::Green).As<std::int64_t>(), InvalidCastException);
}

}  // namespace
}  // namespace System
