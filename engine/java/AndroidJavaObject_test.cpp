/*
 * Tests the bridge end to end against a small set of fake Java classes written as C++ lambdas. The
 * fixture registers them before each test and clears the registry afterwards, because the registry
 * is static state shared by the whole process. Calls start at AndroidJavaObject or
 * AndroidJavaClass, are matched by name and kind, and land in the lambdas; the Caller class goes
 * the other way and invokes proxies that the test passes in. Failures are mostly checked by their
 * full Java text.
 */
#include "engine/java/AndroidJavaObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/AndroidJavaProxy.h"
#include "engine/java/AndroidJavaRunnable.h"
#include "engine/java/JavaClassRegistry.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// The C++ state behind a fake Java object; the registered lambdas receive it as their first
// parameter, which is not one of the Java arguments.
struct Counter : JavaInstance {
    explicit Counter(std::int32_t start) : value(start) {}
    std::int32_t value;
};

// A proxy of the test interface: records what Java handed it.
class Listener : public AndroidJavaProxy {
public:
    // The parameter types of each lambda become the kinds a call must match, so onResult accepts a
    // string followed by an int and nothing else.
    Listener() : AndroidJavaProxy("com.zorv.test.Caller$Listener") {
        AddMethod("onResult", [this](std::string text, std::int32_t code) {
            received.push_back(text + "/" + std::to_string(code));
        });
        AddMethod("onObject", [this](AndroidJavaObject object) { objectClass = object.ClassName(); });
        // Returns std::int64_t, so the reply travels back as a long and the caller has to read it
        // as one.
        AddMethod("ask", [](std::int64_t value) { return value * 2; });
    }
    std::vector<std::string> received;
    // Starts as a word no class uses, so a call that never came can be told from a null object,
    // whose class name is "".
    std::string objectClass = "none";
};

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering a name twice throws, so anything left in the registry would break the
        // registrations below.
        JavaClassRegistry::Clear();
        auto base = std::make_shared<JavaClass>("com.zorv.test.Base");
        // Takes a Counter although it is declared on Base, since the object it is called on in
        // these tests is a Counter.
        base->Method("baseName", [](Counter&) { return std::string("base"); });
        JavaClassRegistry::Register(base);

        // The second name is the super class, through which baseName is found on a Counter.
        auto counter = std::make_shared<JavaClass>("com.zorv.test.Counter", "com.zorv.test.Base");
        // The constructors differ in argument count: no arguments start the value at 0, a single
        // int starts it there. The describe overloads differ only in kind and each returns a text
        // naming the one that ran. LIMIT has a getter but no setter, which makes it final, while
        // label has both.
        counter->Constructor([] { return std::make_shared<Counter>(0); })
            .Constructor([](std::int32_t start) { return std::make_shared<Counter>(start); })
            .Method("add", [](Counter& self, std::int32_t amount) { return self.value += amount; })
            .Method("describe", [](Counter&, std::int32_t) { return std::string("int"); })
            .Method("describe", [](Counter&, std::int64_t) { return std::string("long"); })
            .Method("describe", [](Counter&, std::string) { return std::string("String"); })
            .Method("describe",
                    [](Counter&, std::vector<std::uint8_t> bytes) {
                        return "byte[" + std::to_string(bytes.size()) + "]";
                    })
            .Method("describe", [](Counter&, AndroidJavaObject) { return std::string("object"); })
            .Method("fail",
                    [](Counter&) -> std::int32_t {
                        throw AndroidJavaException("java.lang.IllegalStateException", "broken");
                    })
            .Method("crash", [](Counter&) { throw System::InvalidOperationException("inside"); })
            .Field("value", [](Counter& self) { return self.value; })
            .StaticMethod("twice", [](double value) { return value * 2; })
            .StaticMethod("sum",
                          [](std::vector<std::int64_t> values) {
                              std::int64_t total = 0;
                              for (std::int64_t value : values) total += value;
                              return total;
                          })
            .StaticField("LIMIT", [] { return 99; })
            .StaticField(
                "label", [this] { return _label; }, [this](std::string label) { _label = label; });
        JavaClassRegistry::Register(counter);

        auto caller = std::make_shared<JavaClass>("com.zorv.test.Caller");
        caller
            ->StaticMethod("notify",
                           [](std::shared_ptr<AndroidJavaProxy> listener, std::string text) {
                               // The fixed 7 lets the test see that both arguments arrive in
                               // order: "done" is recorded as "done/7".
                               listener->Invoke("onResult", {text, std::int32_t{7}});
                           })
            .StaticMethod("handOver",
                          [](std::shared_ptr<AndroidJavaProxy> listener) {
                              // Makes the object on the Java side, so the proxy gets one that no
                              // AndroidJavaObject constructor produced.
                              listener->Invoke("onObject", {ToJavaValue(JavaClassRegistry::Make<Counter>(
                                                               "com.zorv.test.Counter", 5))});
                          })
            .StaticMethod("ask", [](std::shared_ptr<AndroidJavaProxy> listener) {
                // AsLong does not convert from other kinds, so this also checks that the proxy
                // answered with a long.
                return listener->Invoke("ask", {std::int64_t{21}}).AsLong();
            });
        JavaClassRegistry::Register(caller);
    }
    // The label lambdas capture the fixture, so they must leave the registry before the fixture is
    // destroyed.
    void TearDown() override { JavaClassRegistry::Clear(); }

    // Returns the message of the Java exception the call throws. Other exception types are not
    // caught and fail the test, and a call that succeeds gives a text that matches no expected
    // message.
    static std::string JavaText(const std::function<void()>& call) {
        try {
            call();
        } catch (const AndroidJavaException& error) {
            return error.Message();
        }
        return "no exception";
    }

    // Storage for the static field label, kept in the fixture so that a test can check a write
    // without going through the bridge.
    std::string _label = "start";
};

// Each row makes one failing call and compares the whole message. Wrong kind, wrong count, wrong
// result kind and a static mismatch all give the same NoSuchMethodError text as a missing method.
// A Java exception thrown by a method arrives unchanged, while an engine exception is turned into
// a RuntimeException that keeps its message.
TEST_F(JavaBridgeTest, FailedLookupsGiveJavaTexts) {
    AndroidJavaObject counter("com.zorv.test.Counter");
    const struct {
        const char* label;
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {"unknown class", [] { AndroidJavaObject("com.x.Y"); }, "java.lang.ClassNotFoundException: com.x.Y"},
        {"unknown class reference", [] { AndroidJavaClass("android.os.Build$VERSION"); },
         "java.lang.ClassNotFoundException: android.os.Build$VERSION"},
        {"unknown method", [&] { counter.Call("reset"); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.reset"},
        {"wrong kind", [&] { counter.Call<std::int32_t>("add", 1.5f); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.add"},
        {"wrong count", [&] { counter.Call<std::int32_t>("add", 1, 2); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.add"},
        {"wrong result kind", [&] { counter.Call<std::string>("add", 1); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.add"},
        {"static called on the object", [&] { counter.Call<double>("twice", 1.0); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.twice"},
        {"instance method called statically", [&] { counter.CallStatic<std::int32_t>("add", 1); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.add"},
        {"no constructor for the kinds", [] { AndroidJavaObject("com.zorv.test.Counter", "ten"); },
         "java.lang.NoSuchMethodError: com.zorv.test.Counter.<init>"},
        {"unknown field", [&] { counter.Get<std::int32_t>("size"); },
         "java.lang.NoSuchFieldError: com.zorv.test.Counter.size"},
        {"field of another kind", [&] { counter.Get<float>("value"); },
         "java.lang.NoSuchFieldError: com.zorv.test.Counter.value"},
        {"final field set", [&] { counter.SetStatic("LIMIT", 3); },
         "java.lang.IllegalAccessException: com.zorv.test.Counter.LIMIT"},
        {"thrown by the method", [&] { counter.Call<std::int32_t>("fail"); },
         "java.lang.IllegalStateException: broken"},
        {"engine failure inside", [&] { counter.Call("crash"); }, "java.lang.RuntimeException: inside"},
        {"proxy without the method",
         [] {
             // The error names the interface the proxy was built with, not the C++ class.
             Listener listener;
             listener.Invoke("onCancel", {});
         },
         "java.lang.NoSuchMethodError: com.zorv.test.Caller$Listener.onCancel"},
    };
    // The label identifies the failing row, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) EXPECT_EQ(JavaText(c.call), c.expected) << c.label;
}

TEST_F(JavaBridgeTest, OverloadsResolveByKind) {
    AndroidJavaObject counter("com.zorv.test.Counter", 3);
    EXPECT_EQ(counter.Call<std::string>("describe", 1), "int");
    // The cast matters: a plain 1 is an int and would select the other overload, as the line above
    // shows.
    EXPECT_EQ(counter.Call<std::string>("describe", std::int64_t{1}), "long");
    EXPECT_EQ(counter.Call<std::string>("describe", "text"), "String");
    EXPECT_EQ(counter.Call<std::string>("describe", std::vector<std::uint8_t>{1, 2, 3}), "byte[3]");
    EXPECT_EQ(counter.Call<std::string>("describe", counter), "object");
    // Null fits every reference kind; the first declared of them wins.
    EXPECT_EQ(counter.Call<std::string>("describe", nullptr), "String");
    // A list built at run time resolves by the kinds of its values, just like typed arguments.
    EXPECT_EQ(counter.CallArgs<std::string>("describe", {JavaValue(std::int64_t{4})}), "long");
}

TEST_F(JavaBridgeTest, CallsFieldsAndStaticsReachTheirObject) {
    AndroidJavaObject counter("com.zorv.test.Counter", 3);
    // Copies the handle, not the Java object, so the addition made through counter (3 + 4 = 7) is
    // visible through this one.
    AndroidJavaObject same = counter;
    EXPECT_EQ(counter.Call<std::int32_t>("add", 4), 7);
    EXPECT_EQ(same.Get<std::int32_t>("value"), 7);
    EXPECT_EQ(counter.Call<std::string>("baseName"), "base");  // from the super class
    EXPECT_EQ(counter.ClassName(), "com.zorv.test.Counter");

    AndroidJavaClass type("com.zorv.test.Counter");
    EXPECT_EQ(type.CallStatic<double>("twice", 2.25), 4.5);
    EXPECT_EQ(type.CallStatic<std::int64_t>("sum", std::vector<std::int64_t>{1, 2, 40}), 43);
    EXPECT_EQ(type.GetStatic<std::int32_t>("LIMIT"), 99);
    type.SetStatic("label", std::string("changed"));
    // Reads the fixture's member directly, which proves the setter ran.
    EXPECT_EQ(_label, "changed");
    EXPECT_EQ(counter.GetStatic<std::string>("label"), "changed");  // statics through an object
    // A class reference has no object to add to, so the call is refused although the method
    // exists.
    EXPECT_EQ(JavaText([&] { type.Call<std::int32_t>("add", 1); }),
              "java.lang.NoSuchMethodError: com.zorv.test.Counter.add");
}

TEST_F(JavaBridgeTest, DisposeReleasesEveryCopy) {
    AndroidJavaObject counter("com.zorv.test.Counter");
    AndroidJavaObject copy = counter;
    counter.Dispose();
    // The second call finds the block already emptied and must neither throw nor change anything.
    counter.Dispose();
    EXPECT_TRUE(copy.IsNull());
    EXPECT_THROW(copy.Call<std::int32_t>("add", 1), System::NullReferenceException);
    // A handle that was never set fails like a disposed one, with the engine's exception rather
    // than a Java one.
    EXPECT_THROW(AndroidJavaObject().Get<std::int32_t>("value"), System::NullReferenceException);
    // Asking for the name is allowed on a disposed handle and does not throw.
    EXPECT_EQ(copy.ClassName(), "");
}

TEST_F(JavaBridgeTest, JavaInvokesProxies) {
    // Held by shared_ptr because that is the form in which a proxy passes to Java; the test keeps
    // its own pointer to inspect what was recorded.
    auto listener = std::make_shared<Listener>();
    AndroidJavaClass caller("com.zorv.test.Caller");
    caller.CallStatic("notify", listener, "done");
    caller.CallStatic("handOver", listener);
    EXPECT_EQ(listener->received, std::vector<std::string>{"done/7"});
    EXPECT_EQ(listener->objectClass, "com.zorv.test.Counter");
    // 21 goes out through the proxy and comes back doubled.
    EXPECT_EQ(caller.CallStatic<std::int64_t>("ask", listener), 42);

    bool ran = false;
    auto runnable = std::make_shared<AndroidJavaRunnable>(System::Action<>([&ran] { ran = true; }));
    // Runs the action directly on this thread, so the flag can be checked on the next line without
    // waiting.
    runnable->Invoke("run", {});
    EXPECT_TRUE(ran);
    EXPECT_EQ(runnable->InterfaceName(), "java.lang.Runnable");
    // A proxy is not an object: the kinds differ.
    EXPECT_EQ(
        JavaText([&] { AndroidJavaObject("com.zorv.test.Counter").Call<std::string>("describe", listener); }),
        "java.lang.NoSuchMethodError: com.zorv.test.Counter.describe");
}

TEST_F(JavaBridgeTest, AnEmptyRegistryKnowsNoClass) {
    // Removes what SetUp registered, which is why even the Counter class is unknown below.
    JavaClassRegistry::Clear();
    EXPECT_TRUE(JavaClassRegistry::IsEmpty());
    for (const char* name :
         {"com.orvel.engine.Player", "android.os.Build$VERSION", "com.zorv.test.Counter"}) {
        // The braces are needed: with parentheses the statement would declare a variable called
        // name instead of constructing a class reference from it.
        EXPECT_EQ(JavaText([&] { AndroidJavaClass{name}; }),
                  std::string("java.lang.ClassNotFoundException: ") + name);
    }
}

TEST_F(JavaBridgeTest, ADuplicateClassIsRefused) {
    // SetUp has already registered this name. The refusal is an engine exception, as it concerns
    // the registration and not a Java call.
    EXPECT_THROW(JavaClassRegistry::Register(std::make_shared<JavaClass>("com.zorv.test.Caller")),
                 System::ArgumentException);
}

TEST_F(JavaBridgeTest, ValuesReadOnlyAsTheirKind) {
    // An int is not widened to long, so reading a value as another number kind throws.
    EXPECT_THROW(JavaValue(3).AsLong(), System::InvalidCastException);
    // Null is the exception to strict reading: as a string it gives empty text.
    EXPECT_TRUE(JavaValue().AsString().empty());
    EXPECT_EQ(JavaValue(std::vector<std::int32_t>{0, 40}).ToString(), "[0, 40]");
    // A typed null pointer loses its type and becomes plain null, so it can fit any reference
    // parameter.
    EXPECT_EQ(JavaValue(static_cast<const char*>(nullptr)).Kind(), JavaKind::Null);
    EXPECT_EQ(JavaValue(std::shared_ptr<JavaInstance>()).Kind(), JavaKind::Null);
}

}  // namespace
}  // namespace Engine
