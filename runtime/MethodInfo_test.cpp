/*
 * Exercises calling C++ methods and properties by name through reflection. Counter and
 * FancyCounter are registered with RT_DEFINE_TYPE, which puts their members behind TypeOf. The
 * method tests fetch a MethodInfo through MethodOf and invoke it with boxed Object arguments, then
 * check both the returned Object and the fields of the real Counter. The property test does the
 * same through PropertyInfo, with typed and boxed access. Tests that need an instance create their
 * own, so no counter state passes between them.
 */
#include "runtime/MethodInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/PropertyInfo.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Methods {

struct Command {
    std::string name;
};

class Counter {
    RT_CLASS(Counter);

public:
    virtual ~Counter() = default;
    // Returns the new running total, so Invoke has a non-void result to box, and stores the reason
    // so a test can see what the second argument became.
    int Add(int amount, const std::string& reason) {
        total += amount;
        lastReason = reason;
        return total;
    }
    void Reset() { total = 0; }
    std::string Describe() const { return "total " + std::to_string(total); }
    void Fail() { throw System::InvalidOperationException("broken"); }
    static int Twice(int value) { return value * 2; }
    void Attach(std::shared_ptr<Counter> other) { attached = std::move(other); }

    int Total() const { return total; }
    void SetTotal(int value) { total = value; }
    const std::string& Label() const { return label; }
    static int Version() { return 3; }

    int total = 0;
    std::string lastReason;
    std::string label = "counter";
    std::shared_ptr<Counter> attached;

private:
    // Registered as Private below: GetMethod("Secret") with default flags gives null, while
    // MethodOf finds it by asking for NonPublic too.
    int Secret() const { return 42; }
};

// Declares no members of its own, so Add and the properties found on its TypeInfo can only come
// from Counter.
class FancyCounter : public Counter {
    RT_CLASS(FancyCounter);
};

RT_DEFINE_TYPE(Counter, "Zorv.Tests.Methods.Counter", "Tests.Methods") {
    // The order of the two Attribute calls matters: GetAttributes<Command> is expected to give
    // "add" before "plus".
    RT_METHOD_INFO(Add, "amount", "reason").Attribute(Command{"add"}).Attribute(Command{"plus"});
    RT_METHOD_INFO(Reset);
    RT_METHOD_INFO(Describe);
    RT_METHOD_INFO(Fail);
    RT_METHOD_INFO(Twice, "value");
    RT_METHOD_INFO(Attach, "other");
    RT_METHOD_INFO(Secret).Private();
    RT_PROPERTY_RW(Total, SetTotal);
    RT_PROPERTY(Label);
    RT_PROPERTY(Version);
}
// Base<Counter>() links the two types; the inherited method and property lookups below depend on
// it.
RT_DEFINE_TYPE(FancyCounter, "Zorv.Tests.Methods.FancyCounter", "Tests.Methods") { type.Base<Counter>(); }

}  // namespace Zorv::Tests::Methods

namespace System {
namespace {

using namespace Zorv::Tests::Methods;

// Asks for all four binding flags so that static Twice and non-public Secret are found as well as
// the public instance methods. A name that isn't registered throws here, so callers can use the
// reference without a null check.
const MethodInfo& MethodOf(std::string_view name) {
    const MethodInfo* method = TypeOf<Counter>().GetMethod(
        name, BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic);
    if (method == nullptr) throw KeyNotFoundException(std::string(name));
    return *method;
}

TEST(MethodInfoTest, DescribesParametersReturnTypeAndAnnotations) {
    const MethodInfo& add = MethodOf("Add");
    ASSERT_EQ(add.GetParameters().size(), 2u);
    EXPECT_EQ(add.GetParameters()[0].Name(), "amount");
    EXPECT_EQ(&add.GetParameters()[0].ParameterType(), &TypeOf<int>());
    EXPECT_EQ(add.GetParameters()[1].Name(), "reason");
    EXPECT_EQ(&add.GetParameters()[1].ParameterType(), &TypeOf<std::string>());
    EXPECT_EQ(add.GetParameters()[1].Position(), 1);
    EXPECT_EQ(&add.ReturnType(), &TypeOf<int>());
    EXPECT_EQ(MethodOf("Reset").ReturnType().FullName(), "System.Void");
    EXPECT_TRUE(MethodOf("Twice").IsStatic());
    EXPECT_TRUE(MethodOf("Secret").IsPrivate());
    EXPECT_EQ(TypeOf<Counter>().GetMethod("Secret"), nullptr);

    std::vector<const Command*> commands = add.GetAttributes<Command>();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]->name, "add");
    EXPECT_EQ(commands[1]->name, "plus");
}

TEST(MethodInfoTest, InvokeCallsWithBoxedArgumentsAndBoxesTheResult) {
    auto counter = std::make_shared<Counter>();
    Object result = MethodOf("Add").Invoke(counter, {Object(5), Object("bonus")});
    EXPECT_EQ(result.As<int>(), 5);
    EXPECT_EQ(counter->lastReason, "bonus");
    EXPECT_EQ(MethodOf("Describe").Invoke(counter, {}).As<std::string>(), "total 5");
    EXPECT_TRUE(MethodOf("Reset").Invoke(counter, {}).IsNull());
    EXPECT_EQ(counter->total, 0);
    // Static methods take no target, so null is accepted here, while Reset with a null target
    // throws in the next test.
    EXPECT_EQ(MethodOf("Twice").Invoke(nullptr, {Object(21)}).As<int>(), 42);
    EXPECT_EQ(MethodOf("Secret").Invoke(counter, {}).As<int>(), 42);

    // Inherited methods run on derived instances; reference parameters take derived instances and null.
    auto fancy = std::make_shared<FancyCounter>();
    MethodOf("Attach").Invoke(counter, {Object(fancy)});
    EXPECT_EQ(counter->attached.get(), fancy.get());
    // An empty Object arrives as a null shared_ptr, which replaces the fancy counter attached just
    // above.
    MethodOf("Attach").Invoke(counter, {Object()});
    EXPECT_EQ(counter->attached, nullptr);
    // Null for the const std::string& parameter reaches Add as an empty string. The total goes
    // from 0 to 2 on fancy alone.
    MethodOf("Add").Invoke(fancy, {Object(2), Object()});
    EXPECT_EQ(fancy->total, 2);
    EXPECT_EQ(fancy->lastReason, "");
    ASSERT_NE(TypeOf<FancyCounter>().GetMethod("Add"), nullptr);
}

TEST(MethodInfoTest, WrongArgumentsAndTargetsAreRejected) {
    auto counter = std::make_shared<Counter>();
    struct Case {
        const char* label;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"wrong type",
         [&] {
             MethodOf("Add").Invoke(counter, {Object("5"), Object("x")});
         },
         "Object of type 'System.String' cannot be converted to type 'System.Int32'."},
        {"wrong class", [&] { MethodOf("Attach").Invoke(counter, {Object(5)}); },
         "Object of type 'System.Int32' cannot be converted to type 'Zorv.Tests.Methods.Counter'."},
        {"too few", [&] { MethodOf("Add").Invoke(counter, {Object(5)}); }, "Parameter count mismatch."},
        {"too many", [&] { MethodOf("Reset").Invoke(counter, {Object(5)}); }, "Parameter count mismatch."},
        {"other target", [&] { MethodOf("Reset").Invoke(Object(5), {}); },
         "Object does not match target type."},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE is reached only when the call returns normally. An exception that isn't an
        // ArgumentException isn't caught here, so it ends the loop and fails the test.
        try {
            c.call();
            ADD_FAILURE() << c.label;
        } catch (const ArgumentException& error) {
            EXPECT_EQ(error.Message(), c.message) << c.label;
        }
    }
    // The rejected calls must not have run the body of Add: the "too few" case, for example, would
    // otherwise have left 5 here.
    EXPECT_EQ(counter->total, 0);
    EXPECT_THROW(MethodOf("Reset").Invoke(nullptr, {}), NullReferenceException);
    // The method's own exception reaches the caller unchanged.
    EXPECT_THROW(MethodOf("Fail").Invoke(counter, {}), InvalidOperationException);
}

TEST(PropertyInfoTest, PropertiesReadAndWriteThroughTheirFunctions) {
    auto counter = std::make_shared<Counter>();
    const TypeInfo& type = TypeOf<Counter>();
    const PropertyInfo* total = type.GetProperty("Total");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->CanRead());
    EXPECT_TRUE(total->CanWrite());
    EXPECT_EQ(&total->PropertyType(), &TypeOf<int>());
    total->Set<int>(counter, 12);
    EXPECT_EQ(counter->total, 12);
    total->SetValue(counter, Object(13));
    EXPECT_EQ(total->Get<int>(counter), 13);
    EXPECT_EQ(total->GetValue(counter).As<int>(), 13);
    // A wrong type gives InvalidCastException here, unlike Invoke, which reports a mismatched
    // argument as ArgumentException.
    EXPECT_THROW(total->SetValue(counter, Object("14")), InvalidCastException);
    EXPECT_THROW(total->Get<std::string>(counter), InvalidCastException);

    const PropertyInfo* label = type.GetProperty("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->CanWrite());
    EXPECT_EQ(label->Get<std::string>(counter), "counter");
    try {
        label->SetValue(counter, Object("x"));
        ADD_FAILURE();
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Property set method not found.");
    }

    const PropertyInfo* version = type.GetProperty("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->IsStatic());
    EXPECT_EQ(version->GetValue(nullptr).As<int>(), 3);
    // Total needs an instance, so the null target that Version accepts is an error here.
    EXPECT_THROW(total->GetValue(nullptr), NullReferenceException);
    std::span<const PropertyInfo* const> inherited = TypeOf<FancyCounter>().GetProperties();
    ASSERT_EQ(inherited.size(), 2u);  // the static Version needs FlattenHierarchy
    EXPECT_EQ(inherited[0]->Name(), "Total");
}

}  // namespace
}  // namespace System
