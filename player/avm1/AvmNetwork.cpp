// The classes that would reach a server, as a player with no network answers them:
// NetConnection writes its remoting calls to the trace log as the request it would send,
// XMLSocket and NetStream tell their scripts after the frame that nothing answered, and
// FileReference's file dialog is cancelled at once.
#include <cmath>
#include <cstdio>
#include <string>

#include "player/avm1/AvmAmf.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr const char* kEvents = "network.events";
constexpr size_t kMaxEvents = 256;
constexpr size_t kMaxHeaders = 64;
// A request's values past this size are written undefined: its text in the log stays sane.
constexpr size_t kMaxRequest = 1u << 22;

Value Nothing(AvmMachine&, AvmObject*, Args&) {
  return {};
}
Value False(AvmMachine&, AvmObject*, Args&) {
  return Value(false);
}

Value Construct(AvmMachine&, AvmObject* self, Args&) {
  return Value(self);
}

AvmObject* MakeClass(AvmMachine& m, AvmObject* package, const char* name, NativeFn construct) {
  AvmObject* proto = m.NewPlain();
  AvmObject* ctor = m.NewNative(Nothing);
  ctor->construct = construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(package, name, Value(ctor));
  return proto;
}

void Getter(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.flags = PropFlag::DontEnum;
}

Value State(const AvmObject* self, const char* key) {
  if (!self) return {};
  const auto it = self->internal.find(key);
  return it == self->internal.end() ? Value() : it->second;
}

// ---- what happens after the frame ----

// Calls method of target with the arguments once the frame's scripts are done.
void Later(AvmMachine& m, AvmObject* target, const char* method, Args args) {
  Value& slot = m.Global()->internal[kEvents];
  if (!slot.IsObject()) slot = Value(m.NewArray());
  if (slot.o->elements.size() >= kMaxEvents) return;
  std::vector<Value> event{Value(target), Value(method)};
  event.insert(event.end(), args.begin(), args.end());
  slot.o->elements.push_back(Value(m.NewArray(std::move(event))));
}

AvmObject* StatusInfo(AvmMachine& m, const char* code, const char* level) {
  AvmObject* info = m.NewPlain();
  m.SetOf(info, "code", Value(code));
  m.SetOf(info, "level", Value(level));
  return info;
}

// ---- NetConnection ----

bool IsHttp(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

Value NcConnect(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return Value(false);
  const Value url = Arg(a, 0);
  self->internal["uri"] = url;
  // Without a server (null) the connection is there at once; remoting over HTTP connects
  // only when it calls.
  if (url.IsNull()) {
    self->internal["connected"] = Value(true);
    Later(m, self, "onStatus", {Value(StatusInfo(m, "NetConnection.Connect.Success", "status"))});
    return Value(true);
  }
  self->internal["connected"] = Value(false);
  if (IsHttp(m.ToString(url))) return Value(true);
  m.Warn("no network or file access from scripts: \"" + m.ToString(url) + "\" not connected");
  Later(m, self, "onStatus", {Value(StatusInfo(m, "NetConnection.Connect.Failed", "error"))});
  return Value(false);
}

Value NcClose(AvmMachine&, AvmObject* self, Args&) {
  if (self) self->internal["connected"] = Value(false);
  return {};
}

Value NcIsConnected(AvmMachine&, AvmObject* self, Args&) {
  const Value connected = State(self, "connected");
  return Value(connected.kind == Kind::Boolean && connected.b);
}

Value NcUri(AvmMachine&, AvmObject* self, Args&) {
  return State(self, "uri");
}

Value NcAddHeader(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || a.empty()) return {};
  Value& headers = self->internal["headers"];
  if (!headers.IsObject()) headers = Value(m.NewArray());
  auto& list = headers.o->elements;
  const std::string name = m.ToString(a[0]);
  // A header added again replaces the one of its name.
  for (size_t i = 0; i + 2 < list.size(); i += 3) {
    if (list[i].s != name) continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
               list.begin() + static_cast<std::ptrdiff_t>(i + 3));
    break;
  }
  if (list.size() / 3 >= kMaxHeaders) return {};
  list.insert(list.end(), {Value(name), Value(m.ToBoolean(Arg(a, 1))), Arg(a, 2)});
  return {};
}

std::string HexList(const std::vector<uint8_t>& bytes) {
  std::string out = "[";
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i) out += ", ";
    out += hex;
  }
  return out + "]";
}

// The remoting request of one call: its headers, then one message of the arguments.
std::vector<uint8_t> Request(AvmMachine& m, AvmObject* self, const std::string& command,
                             const std::string& responseUri, const std::vector<Value>& args) {
  AmfWriter out(m);
  out.WriteU16(0);
  const Value headers = State(self, "headers");
  // A copy: writing a value may run a script that adds headers.
  const std::vector<Value> list = headers.IsObject() ? headers.o->elements : std::vector<Value>();
  out.WriteU16(static_cast<uint32_t>(list.size() / 3));
  for (size_t i = 0; i + 2 < list.size(); i += 3) {
    AmfWriter value(m);
    value.Write(list[i + 2]);
    out.WriteName(list[i].s);
    out.WriteU8(list[i + 1].b ? 1 : 0);
    out.WriteU32(static_cast<uint32_t>(value.Bytes().size()));
    for (uint8_t b : value.Bytes()) out.WriteU8(b);
  }
  out.WriteU16(1);
  out.WriteName(command);
  out.WriteName(responseUri);
  AmfWriter body(m);
  body.SetLimit(kMaxRequest);
  body.CountReference();
  body.WriteArguments(args);
  out.WriteU32(static_cast<uint32_t>(body.Bytes().size()));
  std::vector<uint8_t> bytes = out.Bytes();
  bytes.insert(bytes.end(), body.Bytes().begin(), body.Bytes().end());
  return bytes;
}

void LogFetch(AvmMachine& m, const std::string& url, const std::string& mimeType,
              const std::string& body) {
  m.Trace("Navigator::fetch:");
  m.Trace("  URL: " + url);
  m.Trace("  Method: POST");
  m.Trace("  Mime-Type: " + mimeType);
  m.Trace("  Body: " + body);
}

Value NcCall(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || a.empty()) return {};
  const Value uri = State(self, "uri");
  if (!uri.IsString() || !IsHttp(uri.s)) return {};
  const Value responder = Arg(a, 1);
  std::string responseUri = "null";
  if (responder.IsObject()) {
    const double calls = State(self, "calls").IsNumber() ? State(self, "calls").n + 1 : 1;
    self->internal["calls"] = Value(calls);
    responseUri = "/" + NumberToString(calls);
  }
  const std::vector<Value> args(a.begin() + (a.size() > 2 ? 2 : a.size()), a.end());
  const std::vector<uint8_t> request = Request(m, self, m.ToString(a[0]), responseUri, args);
  m.Warn("no network or file access from scripts: \"" + uri.s + "\" not called");
  LogFetch(m, uri.s, "application/x-amf", HexList(request));
  return {};
}

void InstallNetConnection(AvmMachine& m) {
  AvmObject* proto = MakeClass(m, m.Global(), "NetConnection", Construct);
  m.DefineNative(proto, "connect", NcConnect, 1);
  m.DefineNative(proto, "close", NcClose);
  m.DefineNative(proto, "call", NcCall, 2);
  m.DefineNative(proto, "addHeader", NcAddHeader, 3);
  Getter(m, proto, "isConnected", NcIsConnected);
  Getter(m, proto, "uri", NcUri);
}

// ---- NetStream ----

Value NsPlay(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  m.Warn("no network or file access from scripts: \"" + m.ToString(Arg(a, 0)) + "\" not played");
  Later(m, self, "onStatus", {Value(StatusInfo(m, "NetStream.Play.StreamNotFound", "error"))});
  return {};
}

Value NsZero(AvmMachine&, AvmObject*, Args&) {
  return Value(0);
}

void InstallNetStream(AvmMachine& m) {
  AvmObject* proto = MakeClass(m, m.Global(), "NetStream", Construct);
  m.DefineNative(proto, "play", NsPlay, 1);
  for (const char* name : {"pause", "seek", "close", "setBufferTime", "attachAudio"})
    m.DefineNative(proto, name, Nothing);
  for (const char* name : {"time", "bytesLoaded", "bytesTotal", "bufferLength", "bufferTime",
                           "currentFps", "liveDelay"})
    Getter(m, proto, name, NsZero);
}

// ---- XMLSocket ----

Value SocketConnect(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return Value(false);
  // No host is the movie's own, which for a movie on disk is this machine.
  const Value host = Arg(a, 0);
  const std::string name = host.IsNullish() ? "localhost" : m.ToString(host);
  const double port = m.ToNumber(Arg(a, 1));
  m.Trace("Navigator::connect_socket");
  m.Trace("    Host: " + name + "; Port: " + NumberToString(ToInt32(port)));
  m.Warn("no network or file access from scripts: \"" + name + "\" not connected");
  Later(m, self, "onConnect", {Value(false)});
  return Value(true);
}

// The socket's own handler of text received: the text parsed as XML goes to onXML.
Value SocketOnData(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  Args text{Arg(a, 0)};
  const Value xml = m.Construct(m.GetOf(m.Global(), "XML"), text);
  m.CallMethod(Value(self), "onXML", {xml});
  return {};
}

void InstallXmlSocket(AvmMachine& m) {
  AvmObject* proto = MakeClass(m, m.Global(), "XMLSocket", Construct);
  m.DefineNative(proto, "connect", SocketConnect, 2);
  m.DefineNative(proto, "send", Nothing, 1);
  m.DefineNative(proto, "close", Nothing);
  m.DefineNative(proto, "onData", SocketOnData, 1);
}

// ---- FileReference ----

Value FileConstruct(AvmMachine& m, AvmObject* self, Args&) {
  m.Define(self, "_listeners", Value(m.NewArray()));
  return Value(self);
}

Value FileBrowse(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return Value(false);
  // There is nobody to choose a file: the dialog is cancelled.
  Later(m, self, "broadcastMessage", {Value("onCancel"), Value(self)});
  return Value(true);
}

void InstallFileReference(AvmMachine& m) {
  AvmObject* proto = MakeClass(m, m.Package("flash.net"), "FileReference", FileConstruct);
  const Value broadcaster = m.GetOf(m.Global(), "AsBroadcaster");
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
    m.Define(proto, name, m.Get(broadcaster, name));
  m.DefineNative(proto, "browse", FileBrowse);
  m.DefineNative(proto, "upload", False, 1);
  m.DefineNative(proto, "download", False, 1);
  m.DefineNative(proto, "cancel", Nothing);
}

}  // namespace

void InstallNetwork(AvmMachine& m) {
  InstallNetConnection(m);
  InstallNetStream(m);
  InstallXmlSocket(m);
  InstallFileReference(m);
}

void DeliverNetworkEvents(AvmMachine& m) {
  auto found = m.Global()->internal.find(kEvents);
  if (found == m.Global()->internal.end() || !found->second.IsObject()) return;
  // What the handlers start now is told after the next frame.
  const std::vector<Value> events = std::exchange(found->second.o->elements, {});
  for (const Value& event : events) {
    if (!event.IsObject() || event.o->elements.size() < 2) continue;
    const std::vector<Value>& parts = event.o->elements;
    try {
      m.CallMethod(parts[0], m.ToString(parts[1]), Args(parts.begin() + 2, parts.end()));
    } catch (const ScriptThrow&) {
      // Nobody catches what a handler throws.
    } catch (const ScriptAbort& abort) {
      m.Warn(abort.reason);
    }
  }
}

}  // namespace trevanne::avm1
