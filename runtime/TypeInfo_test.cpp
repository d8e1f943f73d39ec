/*
 * Registers a small family of sample types in three named modules and checks what TypeInfo reports
 * about them: names, kinds, ancestry, lookup, member selection, creation and annotations. The
 * sample classes come first, then the registration bodies that describe their bases, fields and
 * constructors, then the module declarations; the tests reach the same data through TypeOf or by
 * name. Expected results depend on details of the samples: field order, access levels, nonzero
 * initializers and the order of module references. Changing one of these usually means changing
 * the expected lists and values in the tests as well.
 */
#include "runtime/TypeInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/FieldInfo.h"
#include "runtime/Module.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests {

// Serves two purposes: it is attached to DerivedRecord as an annotation, and it has no
// registration of its own, so a lookup by its type_index must give null.
struct Marker {
    std::string text;
};

class IGreeter {
    RT_INTERFACE(IGreeter);

public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

// Extends IGreeter so that an interface can be reached indirectly: DerivedRecord registers only
// INamed, and IGreeter has to follow from INamed's own registration.
class INamed : public IGreeter {
    RT_INTERFACE(INamed);
};

// Holds one instance field per access level plus a public static one, which lets a subclass query
// show what is inherited: the private field stays out, and the static one appears only when the
// hierarchy is flattened.
class BaseRecord {
    RT_CLASS(BaseRecord);

public:
    virtual ~BaseRecord() = default;
    int basePublic = 1;
    static inline int baseStatic = 4;

protected:
    int baseProtected = 2;

private:
    int basePrivate = 3;
};

// Has a base with fields and an interface that extends another one. Its three own fields (public,
// private, private static) separate the flag combinations in the GetFields cases.
class DerivedRecord : public BaseRecord, public INamed {
    RT_CLASS(DerivedRecord);

public:
    std::string Greet() const override { return "hello " + name; }
    std::string name = "x";

private:
    int _secret = 9;
    static inline int sCount = 0;
};

class Outer {
    RT_CLASS(Outer);

public:
    class Inner {
        RT_CLASS(Inner);
    };
};

struct Nested {
    RT_STRUCT(Nested);
    double ratio = 0.5;
    bool enabled = true;
};

// Gives the fields values that are neither zero nor empty, so a cleared instance can be told from
// one whose C++ initializers ran. A new field needs such a value too, or a check on it would prove
// nothing.
struct Settings {
    RT_STRUCT(Settings);
    int volume = 5;
    std::string label = "default";
    std::vector<int> levels{1, 2};
    std::optional<int> limit = 3;
    std::shared_ptr<BaseRecord> owner = std::make_shared<BaseRecord>();
    Nested nested;
};

// Keeps its constructors out of the public section, so creation must fail by default and succeed
// with nonPublic set. The starting value 11 shows that the parameterless constructor ran, as
// opposed to the one taking an int.
class Hidden {
    RT_CLASS(Hidden);
    Hidden() = default;
    explicit Hidden(int start) : value(start) {}

public:
    static std::shared_ptr<Hidden> Make() { return std::shared_ptr<Hidden>(new Hidden()); }
    int value = 11;
};

// Is abstract through the pure virtual Area alone; its constructors are public. That separates
// "cannot be created because abstract" from "has no usable constructor", which Hidden covers.
class Shape {
    RT_CLASS(Shape);

public:
    Shape() = default;
    // Inside each pair of parentheses the name means the parameter, while the name before them
    // means the member, so sides(sides) copies the argument into the field.
    Shape(int sides, std::string name) : sides(sides), name(std::move(name)) {}
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    int sides = 0;
    std::string name;
};

class Square : public Shape {
    RT_CLASS(Square);

public:
    Square() : Shape(4, "square") {}
    // Fixes the side count at 4 and forwards only the name to Shape, so the registered parameters
    // are the edge length and the name. Arguments 3 and "box" give side 3 and an area of 9.
    Square(int side, std::string name) : Shape(4, std::move(name)), side(side) {}
    double Area() const override { return side * side; }
    // The initializer 1 tells two creation paths apart: the parameterless constructor leaves 1,
    // while the two-parameter constructor given a null first argument stores 0.
    int side = 1;
};

// Mentions itself directly and as a list element, so describing its fields asks for Node's own
// TypeInfo while that type is still being described.
class Node {
    RT_CLASS(Node);

public:
    std::shared_ptr<Node> parent;
    std::vector<std::shared_ptr<Node>> children;
};

// Is registered under the full name "Zorv.Tests.Outer", the same as Outer but in Tests.Android.
// The C++ name plays no part in lookups by name.
class Platform {
    RT_CLASS(Platform);
};

template <class T>
class Holder {
    RT_CLASS(Holder);

public:
    T value{};
    std::vector<T> history;
};

// A template has no single full name to register, so the two registration functions are written
// out by hand instead of using RT_DEFINE_TYPE. The definition's name and the argument type are
// passed separately; Holder<std::string> becomes "Zorv.Tests.Holder`1[System.String]".
template <class T>
const System::TypeInfo& Holder<T>::RtTypeInfo() {
    return System::DeclareGenericType<Holder<T>, T>("Zorv.Tests.Holder`1", "Tests.Core");
}

// Runs per instantiation, so the type of both fields follows T. The order of the two lines is the
// order GetFields returns.
template <class T>
void Holder<T>::RtDescribe(System::TypeBuilder<Holder<T>>& type) {
    RT_FIELD(value);
    RT_FIELD(history);
}

// Only ever reached through a container of itself (see ContainersOfATypeCanBeBuiltBeforeTheType).
class Tree {
    RT_CLASS(Tree);

public:
    std::vector<std::shared_ptr<Tree>> children;
    // Nests two containers around the class, which makes the field's type name depend on composing
    // both: a Nullable`1 of a Tuple`2 of Int32 and Tree.
    std::optional<std::tuple<int, std::shared_ptr<Tree>>> link;
};

RT_DEFINE_TYPE(IGreeter, "Zorv.Tests.IGreeter", "Tests.Core") {}
// Records that INamed extends IGreeter. The C++ inheritance is not enough: without this line
// DerivedRecord would not list IGreeter among its interfaces.
RT_DEFINE_TYPE(INamed, "Zorv.Tests.INamed", "Tests.Core") { type.Interface<IGreeter>(); }
// Access has to be stated for non-public fields, because a C++ member pointer carries no access
// level. A field without such a call counts as public, as basePublic and baseStatic do.
RT_DEFINE_TYPE(BaseRecord, "Zorv.Tests.BaseRecord", "Tests.Core") {
    RT_FIELD(basePublic);
    RT_FIELD(baseProtected).Protected();
    RT_FIELD(basePrivate).Private();
    type.Field<&BaseRecord::baseStatic>("baseStatic");
}
// The two Marker annotations are of the same type on purpose: a single lookup must return "first",
// and the list must keep the order of these calls. The fields are likewise reported as name,
// _secret, sCount.
RT_DEFINE_TYPE(DerivedRecord, "Zorv.Tests.DerivedRecord", "Tests.Core") {
    type.Base<BaseRecord>().Interface<INamed>().Attribute(Marker{"first"}).Attribute(Marker{"second"});
    RT_FIELD(name);
    RT_FIELD(_secret).Private();
    type.Field<&DerivedRecord::sCount>("sCount").Private();
}
RT_DEFINE_TYPE(Outer, "Zorv.Tests.Outer", "Tests.Core") {}
RT_DEFINE_TYPE(Outer::Inner, "Zorv.Tests.Outer+Inner", "Tests.Core") {}
RT_DEFINE_TYPE(Nested, "Zorv.Tests.Nested", "Tests.Core") {
    RT_FIELD(ratio);
    RT_FIELD(enabled);
}
RT_DEFINE_TYPE(Settings, "Zorv.Tests.Settings", "Tests.Core") {
    RT_FIELD(volume);
    RT_FIELD(label);
    RT_FIELD(levels);
    RT_FIELD(limit);
    RT_FIELD(owner);
    RT_FIELD(nested);
}
RT_DEFINE_TYPE(Hidden, "Zorv.Tests.Hidden", "Tests.Core") {
    // Only the constructor with a parameter is registered here. The parameterless one is found
    // without being named, yet it does not appear in GetConstructors, whose expected size is 1.
    type.Constructor<int>({"start"});
    RT_FIELD(value);
}
RT_DEFINE_TYPE(Shape, "Zorv.Tests.Shape", "Tests.Core") {
    RT_FIELD(sides);
    RT_FIELD(name);
}
RT_DEFINE_TYPE(Square, "Zorv.Tests.Square", "Tests.Core") {
    type.Base<Shape>();
    // Parameter names are supplied as text because C++ does not expose them; they must stay in the
    // same order as the types. The test reads back "side" for the first one.
    type.Constructor<int, std::string>({"side", "name"});
    RT_FIELD(side);
}
RT_DEFINE_TYPE(Node, "Zorv.Tests.Node", "Tests.Core") {
    RT_FIELD(parent);
    RT_FIELD(children);
}
RT_DEFINE_TYPE(Tree, "Zorv.Tests.Tree", "Tests.Core") {
    RT_FIELD(children);
    RT_FIELD(link);
}
// The same full name in another module: lookups pick the module by reference order.
RT_DEFINE_TYPE(Platform, "Zorv.Tests.Outer", "Tests.Android") {}

// The first name is the module being declared and the rest are its references, in search order.
// Tests.Game lists Tests.Android before Tests.Core, which decides which of the two
// Zorv.Tests.Outer types it finds; swapping them would change that result.
const System::ModuleDeclaration kCoreModule("Tests.Core", "Tests.Shared");
const System::ModuleDeclaration kAndroidModule("Tests.Android", "Tests.Core");
const System::ModuleDeclaration kGameModule("Tests.Game", "Tests.Android", "Tests.Core");

}  // namespace Zorv::Tests

namespace System {
namespace {

using namespace Zorv::Tests;

// Reduces members to their names so that a comparison covers both the selection and its order, and
// a failure prints readable lists.
std::vector<std::string> FieldNames(std::span<const FieldInfo* const> fields) {
    std::vector<std::string> names;
    for (const FieldInfo* field : fields) names.push_back(field->Name());
    return names;
}

TEST(TypeInfoTest, FullNamesAreWrittenAsThePlatformWritesThem) {
    struct Case {
        // Held by reference because TypeInfo cannot be copied and its address is its identity.
        const TypeInfo& type;
        const char* fullName;
        const char* name;
        const char* nameSpace;
    };
    const Case cases[] = {
        {TypeOf<int>(), "System.Int32", "Int32", "System"},
        {TypeOf<std::uint8_t>(), "System.Byte", "Byte", "System"},
        {TypeOf<bool>(), "System.Boolean", "Boolean", "System"},
        {TypeOf<double>(), "System.Double", "Double", "System"},
        {TypeOf<float>(), "System.Single", "Single", "System"},
        {TypeOf<std::string>(), "System.String", "String", "System"},
        {TypeOf<Object>(), "System.Object", "Object", "System"},
        {TypeOf<const TypeInfo*>(), "System.Type", "Type", "System"},
        {TypeOf<Outer::Inner>(), "Zorv.Tests.Outer+Inner", "Inner", "Zorv.Tests"},
        {TypeOf<std::shared_ptr<DerivedRecord>>(), "Zorv.Tests.DerivedRecord", "DerivedRecord", "Zorv.Tests"},
        {TypeOf<std::vector<std::string>>(), "System.Collections.Generic.List`1[System.String]", "List`1",
         "System.Collections.Generic"},
        {TypeOf<std::map<std::string, int>>(),
         "System.Collections.Generic.SortedDictionary`2[System.String,System.Int32]", "SortedDictionary`2",
         "System.Collections.Generic"},
        {TypeOf<std::set<std::int64_t>>(), "System.Collections.Generic.SortedSet`1[System.Int64]",
         "SortedSet`1", "System.Collections.Generic"},
        {TypeOf<std::tuple<int, std::string>>(), "System.Tuple`2[System.Int32,System.String]", "Tuple`2",
         "System"},
        {TypeOf<std::optional<int>>(), "System.Nullable`1[System.Int32]", "Nullable`1", "System"},
        {TypeOf<std::vector<std::shared_ptr<Outer::Inner>>>(),
         "System.Collections.Generic.List`1[Zorv.Tests.Outer+Inner]", "List`1", "System.Collections.Generic"},
        {TypeOf<std::vector<std::vector<int>>>(),
         "System.Collections.Generic.List`1[System.Collections.Generic.List`1[System.Int32]]", "List`1",
         "System.Collections.Generic"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.FullName(), c.fullName);
        EXPECT_EQ(c.type.ToString(), c.fullName);
        EXPECT_EQ(c.type.Name(), c.name) << c.fullName;
        EXPECT_EQ(c.type.Namespace(), c.nameSpace) << c.fullName;
    }
    EXPECT_TRUE(TypeOf<Outer::Inner>().IsNested());
    // The full name of this list contains a "+", but only inside the generic argument. Nesting
    // must be judged from the outer name, otherwise List`1[Zorv.Tests.Outer+Inner] would count as
    // nested.
    EXPECT_FALSE(TypeOf<std::vector<std::shared_ptr<Outer::Inner>>>().IsNested());
    EXPECT_EQ(TypeOf<DerivedRecord>().AssemblyQualifiedName(), "Zorv.Tests.DerivedRecord, Tests.Core");
    EXPECT_EQ(TypeOf<int>().GetModule().Name(), "mscorlib");
}

TEST(TypeInfoTest, KindsDescribeHowValuesAreHeld) {
    EXPECT_EQ(TypeOf<DerivedRecord>().Kind(), TypeKind::Class);
    EXPECT_TRUE(TypeOf<DerivedRecord>().IsClass());
    EXPECT_EQ(TypeOf<Settings>().Kind(), TypeKind::Struct);
    EXPECT_TRUE(TypeOf<Settings>().IsValueType());
    EXPECT_TRUE(TypeOf<IGreeter>().IsInterface());
    EXPECT_TRUE(TypeOf<IGreeter>().IsAbstract());
    EXPECT_TRUE(TypeOf<Shape>().IsAbstract());
    EXPECT_FALSE(TypeOf<Square>().IsAbstract());
    EXPECT_TRUE(TypeOf<int>().IsPrimitive());
    EXPECT_TRUE(TypeOf<int>().IsValueType());
    // Text has its own kind yet counts as a class, as String does on the platform, even though C++
    // holds it by value. Code that branches on Kind() == Class therefore does not cover strings.
    EXPECT_EQ(TypeOf<std::string>().Kind(), TypeKind::Text);
    EXPECT_TRUE(TypeOf<std::string>().IsClass());
    EXPECT_FALSE(TypeOf<std::string>().IsValueType());
    EXPECT_TRUE(TypeOf<std::optional<int>>().IsValueType());
    EXPECT_FALSE(TypeOf<std::vector<int>>().IsValueType());
}

TEST(TypeInfoTest, BasesAndInterfacesDecideAssignability) {
    const TypeInfo& derived = TypeOf<DerivedRecord>();
    const TypeInfo& base = TypeOf<BaseRecord>();
    ASSERT_EQ(derived.BaseType(), &base);
    EXPECT_EQ(base.BaseType(), &TypeOf<Object>());
    EXPECT_EQ(TypeOf<Object>().BaseType(), nullptr);
    EXPECT_EQ(TypeOf<IGreeter>().BaseType(), nullptr);
    EXPECT_EQ(TypeOf<Settings>().BaseType()->FullName(), "System.ValueType");
    EXPECT_EQ(TypeOf<int>().BaseType()->FullName(), "System.ValueType");

    std::vector<const TypeInfo*> interfaces = derived.GetInterfaces();
    // The size is asserted first because the next lines index into the vector. The interface named
    // by the registration comes before the one it extends.
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0], &TypeOf<INamed>());
    EXPECT_EQ(interfaces[1], &TypeOf<IGreeter>());

    EXPECT_TRUE(base.IsAssignableFrom(derived));
    EXPECT_FALSE(derived.IsAssignableFrom(base));
    EXPECT_TRUE(TypeOf<IGreeter>().IsAssignableFrom(derived));
    EXPECT_TRUE(TypeOf<INamed>().IsAssignableFrom(derived));
    EXPECT_FALSE(TypeOf<IGreeter>().IsAssignableFrom(base));
    EXPECT_TRUE(TypeOf<Object>().IsAssignableFrom(derived));
    EXPECT_TRUE(TypeOf<Object>().IsAssignableFrom(TypeOf<int>()));
    // Assignability is about type identity and ancestry, not numeric conversion: an Int32 does not
    // fit an Int64 although its value would. Nullable`1 does accept its element type.
    EXPECT_FALSE(TypeOf<std::int64_t>().IsAssignableFrom(TypeOf<int>()));
    EXPECT_TRUE(TypeOf<std::optional<int>>().IsAssignableFrom(TypeOf<int>()));
    EXPECT_TRUE(derived.IsSubclassOf(base));
    // A type is not a subclass of itself, which is where IsSubclassOf differs from
    // IsAssignableFrom.
    EXPECT_FALSE(derived.IsSubclassOf(derived));
}

TEST(TypeInfoTest, ConstructedGenericsKnowDefinitionAndArguments) {
    const TypeInfo& list = TypeOf<std::vector<std::string>>();
    ASSERT_TRUE(list.IsGenericType());
    const TypeInfo* definition = list.GetGenericTypeDefinition();
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->FullName(), "System.Collections.Generic.List`1");
    EXPECT_TRUE(definition->IsGenericTypeDefinition());
    // Lists of different element types share one definition object, so comparing definitions by
    // address is enough to recognise a list.
    EXPECT_EQ(TypeOf<std::vector<int>>().GetGenericTypeDefinition(), definition);
    ASSERT_EQ(list.GetGenericArguments().size(), 1u);
    EXPECT_EQ(list.GetGenericArguments()[0], &TypeOf<std::string>());
    std::span<const TypeInfo* const> pair = TypeOf<std::map<std::string, double>>().GetGenericArguments();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[1], &TypeOf<double>());
    // An open definition has no element type to build with. The failure is an ArgumentException,
    // unlike the MissingMethodException thrown for abstract types and interfaces.
    EXPECT_THROW(definition->CreateInstance(), ArgumentException);
    EXPECT_EQ(TypeInfo::GetType("System.Collections.Generic.List`1"), definition);
}

TEST(TypeInfoTest, CreatesByAssemblyQualifiedAndPlainName) {
    const TypeInfo* qualified = TypeInfo::GetType(
        "Zorv.Tests.DerivedRecord, Tests.Core, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    ASSERT_EQ(qualified, &TypeOf<DerivedRecord>());
    Object created = qualified->CreateInstance();
    ASSERT_TRUE(created.Is<DerivedRecord>());
    // The value "x" comes from the member initializer, so it shows that creation ran the C++
    // constructor instead of zeroing the fields.
    EXPECT_EQ(created.As<DerivedRecord>()->name, "x");

    // Module names ignore case, as the platform's assembly names do.
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord, tests.core"), qualified);
    // The module must match.
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord, Tests.Android"), nullptr);
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord, Tests.Missing"), nullptr);

    // A plain name searches the calling module, then mscorlib.
    const std::vector<const Module*> all = Module::All();
    EXPECT_NE(std::find(all.begin(), all.end(), &Module::Get("Tests.Core")), all.end());
    const Module& core = Module::Get("Tests.Core");
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord", &core), qualified);
    // Without a calling module only mscorlib is searched, so the same name that resolved with
    // Tests.Core gives null here.
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord"), nullptr);
    // Tests.Android references Tests.Core, but GetType does not follow references; it looks in the
    // calling module itself and then in mscorlib. Module::FindType is the lookup that walks the
    // references.
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.DerivedRecord", &Module::Get("Tests.Android")), nullptr);
    EXPECT_EQ(TypeInfo::GetType("System.Int32", &core), &TypeOf<int>());
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.Outer", &Module::Get("Tests.Android")), &TypeOf<Platform>());
    EXPECT_EQ(TypeInfo::GetType("zorv.tests.derivedrecord", &core), nullptr);
    EXPECT_EQ(TypeInfo::GetType("zorv.tests.derivedrecord", &core, true), qualified);

    Object hidden = TypeInfo::GetType("Zorv.Tests.Hidden", &core)->CreateInstance(true);
    EXPECT_EQ(hidden.As<Hidden>()->value, 11);
}

TEST(TypeInfoTest, GenericNamesResolveWithPlainOrQualifiedArguments) {
    const TypeInfo& list = TypeOf<std::vector<std::string>>();
    const TypeInfo& map = TypeOf<std::map<std::string, int>>();
    EXPECT_EQ(TypeInfo::GetType("System.Collections.Generic.List`1[System.String]"), &list);
    EXPECT_EQ(
        TypeInfo::GetType("System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
                          "Culture=neutral, PublicKeyToken=b77a5c561934e089]], mscorlib"),
        &list);
    // Double brackets keep the comma inside a qualified argument apart from the comma between
    // arguments. Here the outer pair holds two arguments, each with its own module name.
    EXPECT_EQ(TypeInfo::GetType("System.Collections.Generic.SortedDictionary`2[[System.String, mscorlib],"
                                "[System.Int32, mscorlib]]"),
              &map);
    EXPECT_EQ(TypeInfo::GetType("System.Collections.Generic.SortedDictionary`2[System.String, System.Int32]"),
              &map);
}

TEST(TypeInfoTest, UnknownAndMalformedNamesGiveNull) {
    const char* names[] = {
        "",
        " ",
        ",",
        "System.Int32,",
        "System.Int32, ",
        "System.Int32, mscorlib, Version",
        "System.Int32, Version=1.0",
        ", mscorlib",
        "System.Collections.Generic.List`1[",
        "System.Collections.Generic.List`1[]",
        "System.Collections.Generic.List`1[[System.String, mscorlib]",
        "System.Collections.Generic.List`1[System.String]]",
        "System.Collections.Generic.List`1[[[[[[[[[[[[[[[[[[[[[[[[[[System.String]]]]]]]]]]]]]]]]]]]]]]]]]]",
        "System.Int32[]",
        "]",
        "System.NoSuchType",
        "Zorv.Tests.Outer+Missing",
        "System.Int32, mscorlib, Version=4.0.0.0, [x]",
    };
    // Tries the strictest and the most lenient form of the call, so null cannot be explained by
    // letter case or by the lack of a calling module. The message names the input that failed.
    for (const char* name : names) {
        EXPECT_EQ(TypeInfo::GetType(name), nullptr) << name;
        EXPECT_EQ(TypeInfo::GetType(name, &Module::Get("Tests.Core"), true), nullptr) << name;
    }
    // These two mark the accepted side of the boundary: a module name in another case and spaces
    // around the whole name still resolve.
    EXPECT_EQ(TypeInfo::GetType("System.Int32, MSCORLIB, Version=4.0.0.0"), &TypeOf<int>());
    EXPECT_EQ(TypeInfo::GetType("  System.Int32  "), &TypeOf<int>());
}

TEST(TypeInfoTest, ModulesSearchThemselvesThenReferencesInOrder) {
    const Module& game = Module::Get("Tests.Game");
    std::vector<const Module*> references = game.References();
    // Two references were declared, but three are reported: mscorlib is added at the end, so it is
    // searched last.
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0]->Name(), "Tests.Android");
    EXPECT_EQ(references[1]->Name(), "Tests.Core");
    EXPECT_EQ(references[2]->Name(), "mscorlib");

    // GetType on a module covers its own types only, while FindType continues through the
    // references. Tests.Game holds no DerivedRecord itself and finds it in Tests.Core, its second
    // reference.
    EXPECT_EQ(game.GetType("Zorv.Tests.DerivedRecord"), nullptr);
    EXPECT_EQ(game.FindType("Zorv.Tests.DerivedRecord"), &TypeOf<DerivedRecord>());
    EXPECT_EQ(game.FindType("ZORV.TESTS.DERIVEDRECORD", true), &TypeOf<DerivedRecord>());
    EXPECT_EQ(game.FindType("ZORV.TESTS.DERIVEDRECORD", false), nullptr);
    // Tests.Android comes before Tests.Core, and both hold a Zorv.Tests.Outer.
    EXPECT_EQ(game.FindType("zorv.tests.outer", true), &TypeOf<Platform>());
    EXPECT_EQ(Module::Get("Tests.Core").FindType("Zorv.Tests.Outer"), &TypeOf<Outer>());
    EXPECT_EQ(game.FindType("system.string", true), &TypeOf<std::string>());
    EXPECT_EQ(game.FindType("Zorv.Tests.Missing", true), nullptr);
}

// Uses the type by text only, so no symbol here pulls in the object file that registers it. A
// linker may drop such a file from a static library, and the lookup would then return null.
TEST(TypeInfoTest, FindsATypeRegisteredInAFileNothingReferences) {
    const TypeInfo* probe = TypeInfo::GetType("System.Runtime.LinkageProbe, Runtime.Probe");
    ASSERT_NE(probe, nullptr);
    Object instance = probe->CreateInstance();
    EXPECT_EQ(probe->GetField("value")->GetValue(instance).As<int>(), 7);
}

TEST(TypeInfoTest, FindsTypesByTheirCppType) {
    EXPECT_EQ(FindTypeByTypeIndex(typeid(DerivedRecord)), &TypeOf<DerivedRecord>());
    EXPECT_EQ(FindTypeByTypeIndex(typeid(int)), &TypeOf<int>());
    EXPECT_EQ(FindTypeByTypeIndex(typeid(Marker)), nullptr);
    (void)TypeOf<std::vector<double>>();
    EXPECT_EQ(FindTypeByTypeIndex(typeid(std::vector<double>)), &TypeOf<std::vector<double>>());
}

TEST(TypeInfoTest, GetFieldsFollowsThePlatformsBindingRule) {
    const TypeInfo& derived = TypeOf<DerivedRecord>();
    struct Case {
        // Kept as a plain int so that the table can use the platform's numeric flags: Instance 4,
        // Static 8, Public 16, NonPublic 32, and so on.
        int flags;
        std::vector<std::string> names;
    };
    // The flags add up: 60 is 4+8+16+32, so it takes own fields of either access, static or not,
    // plus inherited non-private instance ones. Adding DeclaredOnly (2) gives 62 and drops the
    // inherited ones; adding FlattenHierarchy (64) gives 124 and brings in baseStatic. 48 lacks
    // Instance and Static, and 12 lacks Public and NonPublic, so both match nothing.
    const Case cases[] = {
        // The codec's selection: own fields of every kind, then the base's non-private instance fields.
        {60, {"name", "_secret", "sCount", "basePublic", "baseProtected"}},
        // The admin scan's: declared only.
        {62, {"name", "_secret", "sCount"}},
        {20, {"name", "basePublic"}},
        {36, {"_secret", "baseProtected"}},
        {40, {"sCount"}},
        {124, {"name", "_secret", "sCount", "basePublic", "baseProtected", "baseStatic"}},
        {48, {}},
        {12, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldNames(derived.GetFields(static_cast<BindingFlags>(c.flags))), c.names) << c.flags;
    }
    EXPECT_EQ(derived.GetField("_secret"), nullptr);
    // 36 is Instance plus NonPublic; the default lookup above leaves private fields out.
    ASSERT_NE(derived.GetField("_secret", static_cast<BindingFlags>(36)), nullptr);
    EXPECT_EQ(derived.GetField("NAME"), nullptr);
    ASSERT_NE(derived.GetField("NAME", kDefaultLookup | BindingFlags::IgnoreCase), nullptr);
    // An inherited field still reports the class that declared it, not the type it was looked up
    // through.
    EXPECT_EQ(&derived.GetField("basePublic")->DeclaringType(), &TypeOf<BaseRecord>());
}

TEST(TypeInfoTest, CreateDefaultClearsEveryFieldWhateverTheInitializersSay) {
    Object created = TypeOf<Settings>().CreateDefault();
    const Settings& settings = created.Unbox<Settings>();
    EXPECT_EQ(settings.volume, 0);
    EXPECT_EQ(settings.label, "");
    EXPECT_TRUE(settings.levels.empty());
    EXPECT_FALSE(settings.limit.has_value());
    EXPECT_EQ(settings.owner, nullptr);
    // Clearing reaches into a nested struct, so ratio goes from 0.5 to 0 even though Nested has
    // initializers of its own.
    EXPECT_EQ(settings.nested.ratio, 0.0);
    EXPECT_FALSE(settings.nested.enabled);

    // A struct's parameterless creation is the platform's: zero, too.
    EXPECT_EQ(TypeOf<Settings>().CreateInstance().Unbox<Settings>().volume, 0);
    EXPECT_EQ(TypeOf<int>().CreateDefault().As<int>(), 0);
    EXPECT_EQ(TypeOf<std::string>().CreateDefault().As<std::string>(), "");
    // The zero of a Nullable`1 is "no value", and that boxes to a null Object, not to a box
    // holding an empty optional.
    EXPECT_TRUE(TypeOf<std::optional<int>>().CreateDefault().IsNull());

    // A class runs its constructor for CreateInstance and is cleared for CreateDefault, bases included.
    EXPECT_EQ(TypeOf<DerivedRecord>().CreateInstance().As<DerivedRecord>()->basePublic, 1);
    std::shared_ptr<DerivedRecord> cleared = TypeOf<DerivedRecord>().CreateDefault().As<DerivedRecord>();
    EXPECT_EQ(cleared->name, "");
    // basePublic belongs to BaseRecord and starts at 1, so a 0 here shows that base fields are
    // cleared along with the type's own.
    EXPECT_EQ(cleared->basePublic, 0);
}

TEST(TypeInfoTest, CreationFailuresAreReported) {
    struct Case {
        const TypeInfo& type;
        const char* message;
    };
    const Case cases[] = {
        {TypeOf<Shape>(), "Cannot create an abstract class."},
        {TypeOf<IGreeter>(), "Cannot create an instance of an interface."},
        {TypeOf<Hidden>(), "No parameterless constructor defined for type 'Zorv.Tests.Hidden'."},
        {TypeOf<std::string>(), "No parameterless constructor defined for type 'System.String'."},
    };
    for (const Case& c : cases) {
        try {
            c.type.CreateInstance();
            // Reached only if creation returned normally. Without this line a case that stopped
            // throwing would pass unnoticed, since the message check sits in the handler.
            ADD_FAILURE() << c.type.FullName();
        } catch (const MissingMethodException& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    EXPECT_FALSE(TypeOf<Hidden>().HasDefaultConstructor());
    EXPECT_TRUE(TypeOf<Hidden>().HasDefaultConstructor(true));
    EXPECT_TRUE(TypeOf<Square>().HasDefaultConstructor());
    // Setting nonPublic lifts the access rule but not abstractness: Shape has a public
    // parameterless constructor and still reports none.
    EXPECT_FALSE(TypeOf<Shape>().HasDefaultConstructor(true));
}

TEST(TypeInfoTest, ConstructorsWithParametersArePickedByArguments) {
    const TypeInfo& square = TypeOf<Square>();
    // The parameterless constructor is not part of this list; HasDefaultConstructor and
    // CreateInstance deal with it separately.
    ASSERT_EQ(square.GetConstructors().size(), 1u);
    std::span<const ParameterInfo> parameters = square.GetConstructors()[0]->GetParameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].Name(), "side");
    EXPECT_EQ(&parameters[1].ParameterType(), &TypeOf<std::string>());

    Object built = square.CreateInstance({Object(3), Object("box")});
    std::shared_ptr<Square> typed = built.As<Square>();
    EXPECT_EQ(typed->side, 3);
    EXPECT_EQ(typed->name, "box");
    EXPECT_EQ(typed->Area(), 9.0);
    // Null fits any parameter; a value parameter receives zero.
    EXPECT_EQ(square.CreateInstance({Object(), Object()}).As<Square>()->side, 0);
    // The empty span is spelled out because bare braces could also initialise the bool or the
    // initializer_list parameter of the other overloads. No arguments means the parameterless
    // constructor, so side keeps its initializer 1.
    EXPECT_EQ(square.CreateInstance(std::span<const Object>()).As<Square>()->side, 1);

    try {
        // The text "3" is not converted to an int; arguments are matched by type, so no
        // constructor fits.
        square.CreateInstance({Object("3"), Object("box")});
        ADD_FAILURE();
    } catch (const MissingMethodException& error) {
        EXPECT_EQ(error.Message(), "Constructor on type 'Zorv.Tests.Square' not found.");
    }
    // Invoking a chosen constructor with too few arguments is an ArgumentException.
    // MissingMethodException is reserved for the search that finds no match.
    EXPECT_THROW(square.GetConstructors()[0]->Invoke({Object(1)}), ArgumentException);

    // A constructor only the registration can reach is non-public and needs nonPublic.
    const TypeInfo& hidden = TypeOf<Hidden>();
    ASSERT_EQ(hidden.GetConstructors().size(), 1u);
    EXPECT_FALSE(hidden.GetConstructors()[0]->IsPublic());
    EXPECT_THROW(hidden.CreateInstance({Object(5)}), MissingMethodException);
    EXPECT_EQ(hidden.CreateInstance({Object(5)}, true).As<Hidden>()->value, 5);
}

TEST(TypeInfoTest, SelfReferencingTypesRegister) {
    const TypeInfo& node = TypeOf<Node>();
    const FieldInfo* parent = node.GetField("parent");
    const FieldInfo* children = node.GetField("children");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(children, nullptr);
    // The field is a shared_ptr<Node>, yet its type is Node's own TypeInfo: the pointer is a
    // storage detail and does not produce a separate type.
    EXPECT_EQ(&parent->FieldType(), &node);
    EXPECT_EQ(children->FieldType().FullName(), "System.Collections.Generic.List`1[Zorv.Tests.Node]");
}

TEST(TypeInfoTest, ContainersOfATypeCanBeBuiltBeforeTheType) {
    // The container is made first; the element's registration body, which names the container again,
    // runs later, on first use of the element's members.
    const TypeInfo& children = TypeOf<std::vector<std::shared_ptr<Tree>>>();
    EXPECT_EQ(children.FullName(), "System.Collections.Generic.List`1[Zorv.Tests.Tree]");
    // Reaches Tree through the list's element type, leaving its fields undescribed until the
    // GetFields call that follows.
    const TypeInfo& tree = children.Container()->ElementType();
    ASSERT_EQ(tree.GetFields().size(), 2u);
    // Compares addresses: the field must lead back to the very list TypeInfo that was made before
    // Tree was described, not to a second one with the same name.
    EXPECT_EQ(&tree.GetFields()[0]->FieldType(), &children);
    EXPECT_EQ(tree.GetFields()[1]->FieldType().FullName(),
              "System.Nullable`1[System.Tuple`2[System.Int32,Zorv.Tests.Tree]]");
}

TEST(TypeInfoTest, ClassTemplatesRegisterTheirInstances) {
    const TypeInfo& holder = TypeOf<Holder<std::string>>();
    EXPECT_EQ(holder.FullName(), "Zorv.Tests.Holder`1[System.String]");
    EXPECT_EQ(holder.Name(), "Holder`1");
    ASSERT_NE(holder.GetGenericTypeDefinition(), nullptr);
    EXPECT_EQ(holder.GetGenericTypeDefinition()->FullName(), "Zorv.Tests.Holder`1");
    EXPECT_EQ(holder.GetGenericArguments()[0], &TypeOf<std::string>());
    EXPECT_EQ(FieldNames(holder.GetFields()), (std::vector<std::string>{"value", "history"}));
    Object created = holder.CreateInstance();
    // Writes through the boxed class instance. The next line reads the value back from the same
    // object, since boxing a class shares the instance.
    holder.GetField("value")->SetValue(created, Object("kept"));
    EXPECT_EQ(created.As<Holder<std::string>>()->value, "kept");
    EXPECT_EQ(TypeInfo::GetType("Zorv.Tests.Holder`1[[System.String, mscorlib]], Tests.Core"), &holder);
    // Instances with different arguments are separate types, even though they share one
    // registration template.
    EXPECT_NE(&TypeOf<Holder<int>>(), &holder);
}

TEST(TypeInfoTest, TypeAnnotationsAreKeptInOrder) {
    const TypeInfo& derived = TypeOf<DerivedRecord>();
    ASSERT_NE(derived.GetAttribute<Marker>(), nullptr);
    EXPECT_EQ(derived.GetAttribute<Marker>()->text, "first");
    std::vector<const Marker*> all = derived.GetAttributes<Marker>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->text, "second");
    EXPECT_TRUE(derived.IsDefined<Marker>());
    // Annotations on a derived class do not show up on its base.
    EXPECT_EQ(TypeOf<BaseRecord>().GetAttribute<Marker>(), nullptr);
}

}  // namespace
}  // namespace System
