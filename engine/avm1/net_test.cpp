/*
 * Tests the networking and host-bridge builtins by driving them only through the Vm's public calls
 * and reading the results back as script values. The NetTest fixture gives each test a fresh
 * recording host and Vm, plus small helpers for strings, method calls by name and arrays built
 * element by element. The cases check the XML that ExternalInterface writes and reads back, the
 * status codes that NetConnection reports through onStatus, FileReference browsing and its type
 * list, and how ContextMenu and ContextMenuItem set defaults and copy.
 */
#include <gtest/gtest.h>

#include "engine/avm1/builtins.h"
#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

class NetTest : public ::testing::Test {
protected:
    test::RecordingHost host;
    Vm vm{host, nullptr, 8};

    Value S(const char* s) { return Value::String(s); }
    // The class is looked up again from its package on every use, so no test has to keep a
    // reference to it.
    Value ExternalInterface() { return Value::Obj(vm.Get(Package(vm, "flash.external"), "ExternalInterface").AsObject()); }
    Value Call(const Value& target, const char* method, std::vector<Value> args) {
        return vm.CallMethod(target, method, args);
    }
    ArrayObject* Array(std::initializer_list<Value> items) {
        ArrayObject* a = vm.NewArray();
        for (const Value& v : items) a->Push(v);
        return a;
    }
};

TEST_F(NetTest, ExternalInterfaceEncodesValuesAsItsXml) {
    Object* obj = vm.NewObject();
    vm.Set(obj, "k", S("<&>"));
    // Each value is paired with the exact text _toXML should give: an empty string encodes as the
    // word null, quotes and apostrophes become entities, array elements become properties numbered
    // from 0, and a native function encodes as null.
    const struct {
        Value value;
        const char* xml;
    } cases[] = {
        {Value(), "<undefined/>"},
        {Value::Null(), "<null/>"},
        {Value::Bool(false), "<false/>"},
        {Value::Number(-2.5), "<number>-2.5</number>"},
        {S(""), "<string>null</string>"},
        {S("a'b\""), "<string>a&apos;b&quot;</string>"},
        {Value::Obj(Array({Value::Bool(true), S("x")})),
         "<array><property id=\"0\"><true/></property><property id=\"1\"><string>x</string></property></array>"},
        {Value::Obj(obj), "<object><property id=\"k\"><string>&lt;&amp;&gt;</string></property></object>"},
        {Value::Obj(vm.NewNative([](Vm&, CallContext&) { return Value(); })), "<null/>"},
    };
    for (const auto& c : cases) EXPECT_EQ(vm.ToString(Call(ExternalInterface(), "_toXML", {c.value})), c.xml);
    // Called with no arguments, _escapeXML returns null rather than an empty string.
    EXPECT_TRUE(Call(ExternalInterface(), "_escapeXML", {}).IsNull());
    // The first array element is taken as the function name, so only the 1 that follows is
    // encoded.
    EXPECT_EQ(vm.ToString(Call(ExternalInterface(), "_argumentsToXML", {Value::Obj(Array({S("fn"), Value::Number(1)}))})),
              "<arguments><number>1</number></arguments>");  // the function name is left out
    EXPECT_FALSE(vm.ToBool(vm.GetValueMember(ExternalInterface(), "available")));

    // And back: the XML the encoder writes decodes to the same values.
    Value doc = vm.Construct(vm.Get(vm.Global(), "XML").AsObject(),
                             std::vector<Value>{Call(ExternalInterface(), "_toXML", {Value::Obj(obj)})});
    // The XML class parses the encoder's text, its firstChild is the object element, and _toAS
    // turns it back into an object whose k has its entities decoded.
    Value decoded = Call(ExternalInterface(), "_toAS", {vm.GetValueMember(doc, "firstChild")});
    EXPECT_EQ(vm.ToString(vm.GetValueMember(decoded, "k")), "<&>");
}

// _toAS reads only nodeName and firstChild, so a plain object with those two fields stands in for
// a parsed node.
TEST_F(NetTest, ExternalInterfaceDecodesAnyObjectShapedLikeANode) {
    auto boxed = [&](const char* text) {
        return vm.Construct(vm.Get(vm.Global(), "String").AsObject(), std::vector<Value>{S(text)});
    };
    // nodeName is compared as == compares, so a boxed "null" matches but "Null" does not; a number
    // keeps a leading space and becomes NaN with a trailing one.
    const struct {
        Value name, firstChild;
        const char* decoded;  // as text, then its type
        const char* type;
    } cases[] = {
        {S("null"), Value(), "null", "null"},
        {boxed("null"), Value(), "null", "null"},  // compared as == compares
        {S("Null"), Value(), "undefined", "undefined"},
        {S("true"), S("false"), "true", "boolean"},
        {S("string"), Value(), "undefined", "string"},  // the first child's text
        {S("string"), boxed("boxed"), "boxed", "string"},
        {S("string"), S("a &amp; b"), "a & b", "string"},
        {S("number"), S(" -2.1"), "-2.1", "number"},
        {S("number"), S("-2.1 "), "NaN", "number"},
        {S("number"), boxed("5"), "5", "number"},
    };
    for (const auto& c : cases) {
        Object* node = vm.NewObject();
        vm.Set(node, "nodeName", c.name);
        vm.Set(node, "firstChild", c.firstChild);
        Value decoded = Call(ExternalInterface(), "_toAS", {Value::Obj(node)});
        // The node name is streamed into the failure message so that a failing row can be found.
        EXPECT_EQ(vm.ToString(decoded), c.decoded) << vm.ToString(c.name);
        EXPECT_EQ(vm.TypeOf(decoded), c.type) << vm.ToString(c.name);
    }
}

// The close before any connect reports nothing, connecting again reports Closed before a new
// Success, and a connect to a remote URL returns false and adds no status code.
TEST_F(NetTest, NetConnectionConnectsOnlyLocally) {
    Object* nc = vm.Construct(vm.Get(vm.Global(), "NetConnection").AsObject(), {}).AsObject();
    std::vector<std::string> codes;
    vm.Set(nc, "onStatus", Value::Obj(vm.NewNative([&codes](Vm& v, CallContext& c) {
        codes.push_back(v.ToString(v.GetValueMember(c.Arg(0), "code")));
        return Value();
    })));
    Value self = Value::Obj(nc);
    Call(self, "close", {});
    Call(self, "connect", {Value::Null()});
    Call(self, "connect", {Value::Null()});
    Call(self, "close", {});
    EXPECT_FALSE(vm.ToBool(Call(self, "connect", {S("rtmp://example.org/app")})));
    EXPECT_EQ(codes, (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.Closed",
                                               "NetConnection.Connect.Success", "NetConnection.Connect.Closed"}));
}

TEST_F(NetTest, ARemotingConnectionReplacesSilentlyAndClosesWithAnEmptyStatus) {
    Object* nc = vm.Construct(vm.Get(vm.Global(), "NetConnection").AsObject(), {}).AsObject();
    std::vector<std::string> events;
    vm.Set(nc, "onStatus", Value::Obj(vm.NewNative([&events](Vm& v, CallContext& c) {
        events.push_back(c.args.empty() ? "(none)" : v.ToString(v.GetValueMember(c.Arg(0), "code")));
        return Value();
    })));
    Value self = Value::Obj(nc);
    Call(self, "connect", {Value::Null()});
    Call(self, "connect", {S("http://example.org/gateway")});
    // After the gateway URL replaces the local connection, isConnected reads false.
    EXPECT_FALSE(vm.ToBool(vm.Get(nc, "isConnected")));
    // The first close calls onStatus with no argument at all, which is logged as "(none)"; the
    // second close adds nothing.
    Call(self, "close", {});
    Call(self, "close", {});
    EXPECT_EQ(events, (std::vector<std::string>{"NetConnection.Connect.Success", "NetConnection.Connect.Closed",
                                                "(none)"}));
}

TEST_F(NetTest, FileBrowsingEndsCancelledAndChecksTheTypeList) {
    Object* ref = vm.Construct(vm.Get(Package(vm, "flash.net"), "FileReference").AsObject(), {}).AsObject();
    int cancels = 0;
    Object* listener = vm.NewObject();
    vm.Set(listener, "onCancel", Value::Obj(vm.NewNative([&cancels](Vm&, CallContext&) {
        ++cancels;
        return Value();
    })));
    Value self = Value::Obj(ref);
    Call(self, "addListener", {Value::Obj(listener)});
    Object* badType = vm.NewObject();
    vm.Set(badType, "description", S("Text"));
    // An empty type list and a type with only a description both make browse return false without
    // firing onCancel.
    EXPECT_FALSE(vm.ToBool(Call(self, "browse", {Value::Obj(Array({}))})));
    EXPECT_FALSE(vm.ToBool(Call(self, "browse", {Value::Obj(Array({Value::Obj(badType)}))})));
    EXPECT_EQ(cancels, 0);
    // browse with no arguments returns true and ends by calling the listener's onCancel once.
    EXPECT_TRUE(vm.ToBool(Call(self, "browse", {})));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(vm.ToBool(Call(self, "download", {S("http://example.org/a.txt")})));
}

TEST_F(NetTest, ContextMenuItemDefaultsAndCopies) {
    // An undefined and a null for the flags still give separatorBefore false and enabled true.
    Value item = vm.Construct(vm.Get(vm.Global(), "ContextMenuItem").AsObject(), std::vector<Value>{S("Play"), Value(), Value::Null()});
    EXPECT_EQ(vm.ToString(vm.GetValueMember(item, "separatorBefore")), "false");
    EXPECT_EQ(vm.ToString(vm.GetValueMember(item, "enabled")), "true");
    Value menu = vm.Construct(vm.Get(vm.Global(), "ContextMenu").AsObject(), {});
    Call(vm.GetValueMember(menu, "customItems"), "push", {item});
    Value copy = Call(menu, "copy", {});
    Value copied = vm.GetValueMember(vm.GetValueMember(copy, "customItems"), "0");
    EXPECT_EQ(vm.ToString(vm.GetValueMember(copied, "caption")), "Play");
    // copy copies the custom items too: the copied item has the same caption but is a different
    // object.
    EXPECT_FALSE(Vm::StrictEquals(copied, item));
    Call(menu, "hideBuiltInItems", {});
    EXPECT_EQ(vm.ToString(vm.GetValueMember(vm.GetValueMember(menu, "builtInItems"), "zoom")), "false");
}

}  // namespace
}  // namespace velmora::avm1
