// The classes that would talk to a network, a host page or the disk, as a player without any
// of them answers scripts: ExternalInterface's helpers, the AMF form that NetConnection,
// SharedObject and LocalConnection give values, and sockets that reach nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

constexpr uint8_t kDoAction = 12;

// obj.name, with obj on the stack.
Asm& Member(Asm& code, const std::string& name) {
  return code.str(name).act(Op::GetMember);
}

// flash.external.ExternalInterface on the stack.
Asm ExternalInterface() {
  Asm code = Asm().var("flash");
  Member(code, "external");
  Member(code, "ExternalInterface");
  return code;
}

// Calls method of the object that objectCode pushes with the arguments args pushes (pushed
// last to first), leaving the result.
Asm CallMethod(const Asm& objectCode, const std::string& method, const Asm& args, int count) {
  return Asm().add(args).num(count).add(objectCode).str(method).act(Op::CallMethod);
}

// { name: value, ... } of string values.
Asm ObjectOf(const std::vector<std::pair<std::string, std::string>>& fields) {
  Asm code;
  for (const auto& [name, value] : fields) code.str(name).str(value);
  return code.num(static_cast<int32_t>(fields.size())).act(Op::InitObject);
}

Asm Trace(const std::string& text) {
  return Asm().str(text).act(Op::Trace);
}

class NetworkClassesTest : public PlayerTest {
 protected:
  Lines Run(int version, const Asm& script, int ticks = 1, int64_t budget = 0) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.frameCount(1);
    for (const auto& [code, body] : library) movie.tag(code, body);
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Engine()->SetScriptStepBudget(budget);
    player.Restart();
    for (int t = 1; t < ticks; ++t) player.Tick();
    return lines;
  }

  // Tags placed before the script (code, body).
  std::vector<std::pair<uint16_t, ByteVec>> library;
};

struct HelperCase {
  const char* method;
  Asm args;
  int count;
  std::string expected;
};

TEST_F(NetworkClassesTest, ExternalInterfaceHelpersAnswerAsThePlayersOwn) {
  const HelperCase cases[] = {
      {"_escapeXML", Asm().str("a<b>&'\""), 1, "a&lt;b&gt;&amp;&apos;&quot;"},
      {"_escapeXML", Asm().str(""), 1, "null"},
      {"_escapeXML", Asm(), 0, "null"},
      {"_unescapeXML", Asm().str("&amp;gt;&Lt;&#x20;&quot;"), 1, "&gt;&Lt;&#x20;\""},
      {"_jsQuoteString", Asm().str("\\\"'"), 1, "\\\\\"'"},
      {"_toXML", Asm().push(Values().f64(-2.5)), 1, "<number>-2.5</number>"},
      {"_toXML", Asm().str("<&>"), 1, "<string>&lt;&amp;&gt;</string>"},
      {"_toXML", ObjectOf({{"x", "y"}}), 1,
       "<object><property id=\"x\"><string>y</string></property></object>"},
      // Anything with a length is written as an array, element by element.
      {"_toXML", ObjectOf({{"length", "2"}}), 1,
       "<array><property id=\"0\"><undefined/></property><property id=\"1\"><undefined/>"
       "</property></array>"},
      // The first argument is the name of the function called and is left out.
      {"_argumentsToXML", Asm().str("c").str("b").str("a").num(3).act(Op::InitArray), 1,
       "<arguments><string>b</string><string>c</string></arguments>"},
      {"_toAS", ObjectOf({{"nodeName", "number"}, {"firstChild", " -6"}}), 1, "-6"},
      {"_toAS", ObjectOf({{"nodeName", "number"}, {"firstChild", "-6 "}}), 1, "NaN"},
      {"_toAS", ObjectOf({{"nodeName", "Null"}}), 1, "undefined"},
      {"_toAS", ObjectOf({{"nodeName", "string"}}), 1, "undefined"},
  };
  for (const HelperCase& c : cases) {
    const Asm script = CallMethod(ExternalInterface(), c.method, c.args, c.count).act(Op::Trace);
    EXPECT_EQ(Run(8, script), Lines{c.expected}) << c.method;
  }
}

TEST_F(NetworkClassesTest, ExternalInterfaceIsNotAvailableAndWritesCyclesBounded) {
  // var o = {}; o.self = o; trace(_toXML(o).length > 0); trace(available)
  Asm script = Asm().str("o").num(0).act(Op::InitObject).act(Op::DefineLocal);
  script.var("o").str("self").var("o").act(Op::SetMember);
  script.add(CallMethod(ExternalInterface(), "_toXML", Asm().var("o"), 1));
  Member(script, "length").num(0).act(Op::Greater).act(Op::Trace);
  Member(script.add(ExternalInterface()), "available").act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"true", "false"}));
}

TEST_F(NetworkClassesTest, HelpersOfHugeValuesRunWithinTheStepBudget) {
  // trace("before"); _arrayToXML({length: 1e9}); trace("after"), and the same for a call
  const Asm huge = Asm().str("length").push(Values().f64(1e9)).num(1).act(Op::InitObject);
  const Asm toXml = CallMethod(ExternalInterface(), "_arrayToXML", huge, 1);
  const Asm script = Trace("before").add(toXml).act(Op::Pop).add(Trace("after"));
  EXPECT_EQ(Run(8, script, 1, 100000), Lines{"before"});
}

TEST_F(NetworkClassesTest, SuperOfABuiltInClassMakesTheObjectOneOfItsKind) {
  // var o = {}; o.__proto__ = { __proto__: Array.prototype, __constructor__: Array,
  //   init: function () { super(); } }; o.init(); o[2] = 1; trace(o.length)
  Asm init = Asm().function("", {}, "initEnd");
  init.num(0).var("super").push(Values().undef()).act(Op::CallMethod).act(Op::Pop);
  init.label("initEnd");
  Asm proto = Asm().str("__proto__").var("Array");
  Member(proto, "prototype").str("__constructor__").var("Array").str("init").add(init);
  proto.num(3).act(Op::InitObject);
  Asm script = Asm().str("o").num(0).act(Op::InitObject).act(Op::DefineLocal);
  script.var("o").str("__proto__").add(proto).act(Op::SetMember);
  script.add(CallMethod(Asm().var("o"), "init", Asm(), 0)).act(Op::Pop);
  script.var("o").num(2).num(1).act(Op::SetMember);
  Member(script.var("o"), "length").act(Op::Trace);
  EXPECT_EQ(Run(8, script), Lines{"3"});
}

// The trace lines of nc.call("f", {}, v) on a connection to an HTTP address, v set up first.
Asm CallWithValue(const Asm& setup) {
  Asm script = Asm().add(setup);
  script.str("nc").num(0).str("NetConnection").act(Op::NewObject).act(Op::DefineLocal);
  script.add(CallMethod(Asm().var("nc"), "connect", Asm().str("http://h/"), 1)).act(Op::Pop);
  const Asm args = Asm().var("v").num(0).act(Op::InitObject).str("f");
  return script.add(CallMethod(Asm().var("nc"), "call", args, 3)).act(Op::Pop);
}

// The request's lines in the trace log for a call of f with one argument written as value.
Lines Fetch(const std::vector<uint8_t>& value) {
  std::vector<uint8_t> body = {0, 0, 0, 0, 0, 1, 0, 1, 'f', 0, 2, '/', '1'};
  const uint32_t length = static_cast<uint32_t>(value.size() + 5);
  for (int shift = 24; shift >= 0; shift -= 8)
    body.push_back(static_cast<uint8_t>(length >> shift));
  body.insert(body.end(), {0x0A, 0, 0, 0, 1});
  body.insert(body.end(), value.begin(), value.end());
  std::string hex = "[";
  for (size_t i = 0; i < body.size(); ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", body[i]);
    hex += (i ? ", " : "") + std::string(digits);
  }
  return {"Navigator::fetch:", "  URL: http://h/", "  Method: POST",
          "  Mime-Type: application/x-amf", "  Body: " + hex + "]"};
}

Asm SetV(const Asm& value) {
  return Asm().str("v").add(value).act(Op::DefineLocal);
}

struct AmfCase {
  const char* name;
  Asm setup;  // defines v
  std::vector<uint8_t> amf;
};

TEST_F(NetworkClassesTest, RemotingCallsWriteTheirValuesAsAmf) {
  const Asm function = Asm().function("C", {}, "cEnd").label("cEnd");
  const Asm registered =
      CallMethod(Asm().var("Object"), "registerClass", Asm().var("C").str("T"), 2).act(Op::Pop);
  const AmfCase cases[] = {
      {"string", SetV(Asm().str("a")), {0x02, 0, 1, 'a'}},
      {"number", SetV(Asm().num(1)), {0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"dense array",
       SetV(Asm().str("a").num(1).act(Op::InitArray)),
       {0x0A, 0, 0, 0, 1, 0x02, 0, 1, 'a'}},
      // A named property makes it associative; its place among the elements is kept.
      {"named array",
       SetV(Asm().str("a").num(1).act(Op::InitArray)).var("v").str("k").str("b").act(Op::SetMember),
       {0x08, 0, 0, 0, 1, 0, 1, '0', 0x02, 0, 1, 'a', 0, 1, 'k', 0x02, 0, 1, 'b', 0, 0, 0x09}},
      // Functions inside an object stay behind.
      {"object",
       SetV(Asm().str("k").function("", {}, "kEnd").label("kEnd").num(1).act(Op::InitObject)),
       {0x03, 0, 0, 0x09}},
      {"cycle",
       SetV(Asm().num(0).act(Op::InitObject)).var("v").str("s").var("v").act(Op::SetMember),
       {0x03, 0, 1, 's', 0x07, 0, 1, 0, 0, 0x09}},
      {"registered class",
       Asm().add(function).add(registered).add(SetV(Asm().num(0).str("C").act(Op::NewObject))),
       {0x10, 0, 1, 'T', 0, 0, 0x09}},
  };
  for (const AmfCase& c : cases) EXPECT_EQ(Run(8, CallWithValue(c.setup)), Fetch(c.amf)) << c.name;
}

TEST_F(NetworkClassesTest, SocketsAndFileDialogsTellTheirScriptsAfterTheFrame) {
  // s = new XMLSocket(); s.onConnect = function (ok) { trace(ok); }; trace(s.connect(null, 80));
  Asm script = Asm().str("s").num(0).str("XMLSocket").act(Op::NewObject).act(Op::DefineLocal);
  script.var("s").str("onConnect").function("", {"ok"}, "onEnd").var("ok").act(Op::Trace);
  script.label("onEnd").act(Op::SetMember);
  script.add(CallMethod(Asm().var("s"), "connect", Asm().num(80).push(Values().null()), 2));
  script.act(Op::Trace);
  // f = new flash.net.FileReference(); f.addListener({ onCancel: ... }); f.browse();
  Asm fileClass = Asm().var("flash");
  Member(fileClass, "net").str("FileReference").act(Op::NewMethod);
  script.str("f").num(0).add(fileClass).act(Op::DefineLocal);
  Asm listener = Asm().str("onCancel").function("", {}, "cancelEnd").add(Asm().str("cancelled"));
  listener.act(Op::Trace).label("cancelEnd").num(1).act(Op::InitObject);
  script.add(CallMethod(Asm().var("f"), "addListener", listener, 1)).act(Op::Pop);
  script.add(CallMethod(Asm().var("f"), "browse", Asm(), 0)).act(Op::Trace);
  script.add(Asm().str("frame end")).act(Op::Trace);
  EXPECT_EQ(Run(8, script, 2), (Lines{"Navigator::connect_socket", "    Host: localhost; Port: 80",
                                      "true", "true", "frame end", "false", "cancelled"}));
}

TEST_F(NetworkClassesTest, SharedObjectsMeasureTheFileTheyWouldWrite) {
  // so = SharedObject.getLocal("n"); trace(so.getSize()); so.data.a = [1]; trace(so.getSize())
  Asm script = Asm().str("so");
  script.add(CallMethod(Asm().var("SharedObject"), "getLocal", Asm().str("n"), 1));
  script.act(Op::DefineLocal);
  const Asm size = CallMethod(Asm().var("so"), "getSize", Asm(), 0).act(Op::Trace);
  script.add(size);
  Member(script.var("so"), "data").str("a").num(1).num(1).act(Op::InitArray).act(Op::SetMember);
  script.add(size);
  // A header of 23 bytes for the name "n", then a = [1] kept as an associative array.
  EXPECT_EQ(Run(8, script), (Lines{"0", "47"}));
}

TEST_F(NetworkClassesTest, SharedObjectDataThatGrowsWhileMeasuredIsReadAsItWas) {
  // so = SharedObject.getLocal("n"); o.toString = function () { for (i = 0; i < 1000; i++)
  // so.data["p" + i] = 1; return "v"; }; x = new XML("<a b='1'/>");
  // x.firstChild.attributes.b = o; so.data.x = x; so.data.y = 1; trace(typeof so.getSize());
  Asm script = Asm().str("so");
  script.add(CallMethod(Asm().var("SharedObject"), "getLocal", Asm().str("n"), 1));
  script.act(Op::SetVariable).str("o").num(0).act(Op::InitObject).act(Op::SetVariable);
  script.var("o").str("toString").function("", {}, "toStringEnd");
  script.str("i").num(0).act(Op::SetVariable).label("loop");
  script.var("i").num(1000).act(Op::Less2).act(Op::Not).branchIf("done");
  Member(script.var("so"), "data").str("p").var("i").act(Op::Add2).num(1).act(Op::SetMember);
  script.str("i").var("i").act(Op::Increment).act(Op::SetVariable).jump("loop").label("done");
  script.str("v").act(Op::Return).label("toStringEnd").act(Op::SetMember);
  script.str("x").add(Asm().str("<a b='1'/>").num(1).str("XML").act(Op::NewObject));
  script.act(Op::SetVariable);
  Member(Member(script.var("x"), "firstChild"), "attributes").str("b").var("o");
  script.act(Op::SetMember);
  Member(script.var("so"), "data").str("x").var("x").act(Op::SetMember);
  Member(script.var("so"), "data").str("y").num(1).act(Op::SetMember);
  script.add(CallMethod(Asm().var("so"), "getSize", Asm(), 0)).act(Op::TypeOf).act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"number"}));
}

TEST_F(NetworkClassesTest, LocalConnectionMessagesArriveAsCopies) {
  // lc.m = function (d) { trace(d.x === d.y); trace(typeof d.f); trace(d.a.k); trace(d.c.c ===
  // d.c); }
  Asm receiver = Asm().function("", {"d"}, "mEnd");
  Member(receiver.var("d"), "x");
  Member(receiver.var("d"), "y").act(Op::StrictEquals).act(Op::Trace);
  Member(receiver.var("d"), "f").act(Op::TypeOf).act(Op::Trace);
  Member(Member(receiver.var("d"), "a"), "k").act(Op::Trace);
  Member(Member(receiver.var("d"), "c"), "c");
  Member(receiver.var("d"), "c").act(Op::StrictEquals).act(Op::Trace);
  receiver.label("mEnd");
  Asm script = Asm().str("lc").num(0).str("LocalConnection").act(Op::NewObject);
  script.act(Op::DefineLocal).var("lc").str("m").add(receiver).act(Op::SetMember);
  script.add(CallMethod(Asm().var("lc"), "connect", Asm().str("c"), 1)).act(Op::Pop);
  // o = {}; a = []; a.k = "named"; c = {}; c.c = c; d = { x: o, y: o, f: function, a: a, c: c }
  script.add(SetV(Asm().num(0).act(Op::InitObject)));
  script.str("a").num(0).act(Op::InitArray).act(Op::DefineLocal);
  script.var("a").str("k").str("named").act(Op::SetMember);
  script.str("c").num(0).act(Op::InitObject).act(Op::DefineLocal);
  script.var("c").str("c").var("c").act(Op::SetMember);
  Asm message = Asm().str("x").var("v").str("y").var("v").str("f");
  message.function("", {}, "fEnd").label("fEnd").str("a").var("a").str("c").var("c");
  message.num(5).act(Op::InitObject).str("m").str("c");
  const Asm sender = Asm().num(0).str("LocalConnection").act(Op::NewObject);
  script.add(CallMethod(sender, "send", message, 3)).act(Op::Pop);
  EXPECT_EQ(Run(8, script, 2), (Lines{"false", "undefined", "named", "true"}));
}

TEST_F(NetworkClassesTest, XmlIdMapsGatherWhatEveryParseFound) {
  // x = new XML("<a id='p'><b id='q'/></a>"); x.parseXML("<c id='r'/>");
  // trace(x.idMap.p.nodeName); trace(x.idMap.r.nodeName); trace(x.idMap === x.idMap)
  Asm script = Asm().str("x").str("<a id='p'><b id='q'/></a>").num(1).str("XML");
  script.act(Op::NewObject).act(Op::DefineLocal);
  script.add(CallMethod(Asm().var("x"), "parseXML", Asm().str("<c id='r'/>"), 1)).act(Op::Pop);
  for (const char* id : {"p", "r"}) {
    Member(Member(Member(script.var("x"), "idMap"), id), "nodeName").act(Op::Trace);
  }
  Member(script.var("x"), "idMap");
  Member(script.var("x"), "idMap").act(Op::StrictEquals).act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"a", "c", "true"}));
}

// for (k in value) trace(k), the value on the stack.
Asm& TraceNames(Asm& code) {
  code.act(Op::EnumerateValue).label("loop").act(Op::StoreRegister, {0});
  code.push(Values().null()).act(Op::Equals2).branchIf("done");
  return code.push(Values().reg(0)).act(Op::Trace).jump("loop").label("done");
}

TEST_F(NetworkClassesTest, ArrayElementsEnumerateNewestFirstInTheOrderTheyWereMade) {
  // a = []; a[5] = 5; a[2] = 2; a[3] = undefined; for (k in a) trace(k);
  Asm script = Asm().str("a").num(0).act(Op::InitArray).act(Op::DefineLocal);
  for (int i : {5, 2}) script.var("a").num(i).num(i).act(Op::SetMember);
  script.var("a").num(3).push(Values().undef()).act(Op::SetMember);
  TraceNames(script.var("a"));
  EXPECT_EQ(Run(8, script), (Lines{"3", "2", "5"}));
}

TEST_F(NetworkClassesTest, XmlCountsNoBytesBeforeALoadAndNoneOfAnUnknownSize) {
  // x = new XML(); trace(x.getBytesLoaded()); x.load("a.xml"); trace(x.getBytesLoaded());
  // trace(x._bytesLoaded); trace(x.getBytesTotal())
  Asm script = Asm().str("x").num(0).str("XML").act(Op::NewObject).act(Op::DefineLocal);
  script.add(CallMethod(Asm().var("x"), "getBytesLoaded", Asm(), 0)).act(Op::Trace);
  script.add(CallMethod(Asm().var("x"), "load", Asm().str("a.xml"), 1)).act(Op::Pop);
  script.add(CallMethod(Asm().var("x"), "getBytesLoaded", Asm(), 0)).act(Op::Trace);
  Member(script.var("x"), "_bytesLoaded").act(Op::Trace);
  script.add(CallMethod(Asm().var("x"), "getBytesTotal", Asm(), 0)).act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"undefined", "0", "0", "undefined"}));
}

TEST_F(NetworkClassesTest, LibrarySoundsPlaySilentlyForTheirDuration) {
  // An uncompressed 8-bit mono sound of 11025 samples at 11 kHz (a second), exported as "s".
  library = {{14, Bytes().u16(1).u8(0x04).u32(11025).u8(0x80).u8(0x80).vec()},
             {56, ExportAssetsBody({{1, "s"}})}};
  // s = new Sound(); trace(s.getDuration()); s.attachSound("s"); trace(s.duration);
  // s.onSoundComplete = function () { trace(s.getPosition()); }; s.start(); trace(s.position)
  Asm script = Asm().str("s").num(0).str("Sound").act(Op::NewObject).act(Op::DefineLocal);
  script.add(CallMethod(Asm().var("s"), "getDuration", Asm(), 0)).act(Op::Trace);
  script.add(CallMethod(Asm().var("s"), "attachSound", Asm().str("s"), 1)).act(Op::Pop);
  Member(script.var("s"), "duration").act(Op::Trace);
  script.var("s").str("onSoundComplete").function("", {}, "doneEnd");
  script.add(CallMethod(Asm().var("s"), "getPosition", Asm(), 0)).act(Op::Trace);
  script.label("doneEnd").act(Op::SetMember);
  script.add(CallMethod(Asm().var("s"), "start", Asm(), 0)).act(Op::Pop);
  Member(script.var("s"), "position").act(Op::Trace);
  // At 12 frames a second the second is over by the thirteenth frame.
  EXPECT_EQ(Run(8, script, 11), (Lines{"undefined", "1000", "0"}));
  EXPECT_EQ(Run(8, script, 14), (Lines{"undefined", "1000", "0", "1000"}));
}

}  // namespace
}  // namespace trevanne::test
