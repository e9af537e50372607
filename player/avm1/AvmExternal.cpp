// flash.external.ExternalInterface without a host page: it is not available and calls reach
// nothing, but its helpers that turn values into the XML of the browser protocol and back are
// plain functions that scripts use, and they answer as the player's own do.
#include <string>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// Values nest no deeper than this in either direction; cycles end here too.
constexpr int kMaxNesting = 256;

// The helpers' loops count against the scripts' step budget, a step a value.
void Charge(AvmMachine& m) {
  // The halt comes before the throw, so the scripts are already stopped when the exception leaves
  // the helper. It unwinds through the recursion of the writer and the reader below, which catch
  // nothing.
  if (!m.Step()) {
    m.Halt();
    throw ScriptAbort{"a script ran too long: the movie's scripts are stopped"};
  }
}

// Makes one pass over the input and never looks again at what it has written. A less-than sign
// thus becomes its entity once, and the ampersand of that entity is not escaped a second time,
// whatever the table's order.
std::string Replaced(const std::string& s, const std::pair<char, const char*>* table, size_t n) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const char* with = nullptr;
    for (size_t i = 0; i < n && !with; ++i) {
      if (table[i].first == c) with = table[i].second;
    }
    if (with) {
      out += with;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapeXml(const std::string& s) {
  static const std::pair<char, const char*> kEntities[] = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};
  return Replaced(s, kEntities, std::size(kEntities));
}

// Only the five entities the escaping writes, spelled exactly so, come back.
std::string UnescapeXml(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(s.size());
  // Reads left to right and steps past each entity it replaces, so a result is never unescaped
  // twice: "&amp;lt;" gives "&lt;" and not a less-than sign.
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        // compare stops at the end of the text, so an entity cut short there does not match and
        // its ampersand is copied as it stands.
        if (s.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += c;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

// The text helpers answer null for no text at all: no argument or an empty one.
Value TextHelper(AvmMachine& m, Args& a, std::string (*fn)(const std::string&)) {
  // An argument that is there but undefined is not caught here: it goes through ToString first,
  // and only an empty result gives null.
  if (a.empty()) return Value::Null();
  const std::string s = m.ToString(a[0]);
  if (s.empty()) return Value::Null();
  return Value(fn(s));
}

Value EscapeXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  return TextHelper(m, a, EscapeXml);
}
Value UnescapeXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  return TextHelper(m, a, UnescapeXml);
}
Value JsQuoteStringFn(AvmMachine& m, AvmObject*, Args& a) {
  return TextHelper(m, a, [](const std::string& s) {
    static const std::pair<char, const char*> kQuote[] = {{'"', "\\\""}};
    return Replaced(s, kQuote, 1);
  });
}

// ---- values to XML ----

class XmlWriter {
 public:
  explicit XmlWriter(AvmMachine& m) : m_(m) {}

  std::string Value_(const Value& v) {
    switch (v.kind) {
      case Kind::String: {
        // The escaping goes through TextHelper, as for a script's own call, so for an empty string
        // ToString is handed a null rather than text.
        Args text{v};
        return "<string>" + m_.ToString(TextHelper(m_, text, EscapeXml)) + "</string>";
      }
      case Kind::Undefined:
        return "<undefined/>";
      case Kind::Number:
        return "<number>" + NumberToString(v.n) + "</number>";
      case Kind::Null:
        return "<null/>";
      case Kind::Boolean:
        return v.b ? "<true/>" : "<false/>";
      case Kind::Object:
        break;
    }
    // Objects whose typeof is something else, such as functions, are written as null.
    if (m_.TypeOf(v) != "object") return "<null/>";
    // A length that is not undefined is what makes an array here, so a plain object with a
    // property of that name is written as one too.
    if (!m_.GetOf(v.o, "length").IsUndefined()) return Array(v);
    return Object(v);
  }

  std::string Array(const Value& v) {
    std::string out = "<array>";
    const size_t n = Count(v);
    // Room is tested before each element, not within one, so the text can pass the limit by the
    // last element added. The closing tag is added in any case, so a shortened list still ends
    // properly.
    for (size_t i = 0; i < n && Room(out); ++i) {
      out += "<property id=\"" + std::to_string(i) + "\">" + Nested(Element(v, i)) + "</property>";
    }
    return out + "</array>";
  }

  // The first element is the name of the function called; the rest are its arguments.
  std::string Arguments(const Value& v) {
    std::string out = "<arguments>";
    const size_t n = Count(v);
    for (size_t i = 1; i < n && Room(out); ++i) out += Nested(Element(v, i));
    return out + "</arguments>";
  }

  std::string Object(const Value& v) {
    std::string out = "<object>";
    // A script can call _objectToXML with any value; one that is not an object gives an empty
    // object element.
    if (v.IsObject()) {
      for (const std::string& name : m_.EnumNames(v.o)) {
        if (!Room(out)) break;
        out += "<property id=\"" + name + "\">" + Nested(m_.GetOf(v.o, name)) + "</property>";
      }
    }
    return out + "</object>";
  }

 private:
  size_t Count(const Value& v) {
    const double n = m_.ToNumber(m_.Get(v, "length"));
    // Written as a negation so that NaN ends here along with zero and negative lengths.
    if (!(n > 0)) return 0;
    // The cap is tested before the cast, since a length too large for size_t could not be
    // converted. A fraction is cut off: 2.7 counts as 2.
    return n > AvmMachine::kMaxElements ? AvmMachine::kMaxElements : static_cast<size_t>(n);
  }
  Value Element(const Value& v, size_t i) { return m_.Get(v, std::to_string(i)); }
  bool Room(const std::string& out) const { return out.size() < AvmMachine::kMaxString; }

  // The way down for elements, arguments and properties. Both limits are needed: an object holding
  // itself ends at 256 levels, but one holding itself twice doubles the work at each level, and
  // only the charge stops that in time.
  std::string Nested(const Value& v) {
    Charge(m_);
    if (depth_ >= kMaxNesting) {
      m_.Warn("ExternalInterface: values nested too deeply to write");
      return "<null/>";
    }
    ++depth_;
    std::string s = Value_(v);
    --depth_;
    return s;
  }

  AvmMachine& m_;
  // Levels now open above the value being written. Each helper call builds its own writer, so a
  // count left raised by an exception is not carried into the next call.
  int depth_ = 0;
};

Value ToXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  return Value(XmlWriter(m).Value_(Arg(a, 0)));
}
Value ArrayToXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  // Goes straight to Array without looking at the kind of value, so one with no usable length
  // gives an empty array element.
  return Value(XmlWriter(m).Array(Arg(a, 0)));
}
Value ArgumentsToXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  return Value(XmlWriter(m).Arguments(Arg(a, 0)));
}
Value ObjectToXmlFn(AvmMachine& m, AvmObject*, Args& a) {
  return Value(XmlWriter(m).Object(Arg(a, 0)));
}

// ---- XML to values ----

class XmlReader {
 public:
  explicit XmlReader(AvmMachine& m) : m_(m) {}

  // Turns one element into a value, chosen by its node name; an unknown name gives undefined. Only
  // arrays and objects add a level, and they hand the new depth on to the values inside them.
  Value Value_(const Value& node, int depth = 0) {
    if (depth >= kMaxNesting) {
      m_.Warn("ExternalInterface: XML nested too deeply to read");
      return {};
    }
    const Value name = m_.Get(node, "nodeName");
    const auto is = [&](const char* kind) { return m_.LooseEquals(name, Value(kind)); };
    // The child is a node, so its text is taken first and the number is then read from that text.
    if (is("number")) return Value(m_.ToNumber(Value(m_.ToString(m_.Get(node, "firstChild")))));
    if (is("string")) return Value(m_.ToString(m_.Get(node, "firstChild")));
    if (is("false")) return Value(false);
    if (is("true")) return Value(true);
    if (is("null")) return Value::Null();
    if (is("undefined")) return {};
    if (is("array")) return Array(node, depth + 1);
    if (is("object")) return Object(node, depth + 1);
    return {};
  }

  Value Array(const Value& node, int depth = 0) {
    AvmObject* out = m_.NewArray();
    ForEachChild(node, [&](const Value& child) {
      // The id decides where a value goes, not its position among the children: a lone child with
      // id 2 sets property 2. When an id occurs twice, the later child wins.
      m_.SetOf(out, m_.ToString(Id(child)), Value_(m_.Get(child, "firstChild"), depth));
    });
    return Value(out);
  }

  Value Arguments(const Value& node, int depth = 0) {
    AvmObject* out = m_.NewArray();
    ForEachChild(node, [&](const Value& child) {
      if (out->elements.size() < AvmMachine::kMaxElements)
        out->elements.push_back(Value_(child, depth));
    });
    return Value(out);
  }

  Value Object(const Value& node, int depth = 0) {
    AvmObject* out = m_.NewPlain();
    ForEachChild(node, [&](const Value& child) {
      m_.SetOf(out, m_.ToString(Id(child)), Value_(m_.Get(child, "firstChild"), depth));
    });
    return Value(out);
  }

 private:
  Value Id(const Value& child) { return m_.Get(m_.Get(child, "attributes"), "id"); }

  template <typename Fn>
  void ForEachChild(const Value& node, Fn&& fn) {
    // The nodes are read through ordinary property access, so a plain object with a childNodes
    // list works as well as parsed XML.
    const Value children = m_.Get(node, "childNodes");
    if (!children.IsObject()) return;
    const double n = m_.ToNumber(m_.GetOf(children.o, "length"));
    // The count stays a double, so no cast can overflow, and a NaN length runs the loop no times.
    for (double i = 0; i < n && i < AvmMachine::kMaxElements; ++i) {
      // Charged before the child is read, so long flat lists use up the budget as deep ones do.
      Charge(m_);
      fn(m_.GetOf(children.o, NumberToString(i)));
    }
  }

  AvmMachine& m_;
};

Value ToAsFn(AvmMachine& m, AvmObject*, Args& a) {
  return XmlReader(m).Value_(Arg(a, 0));
}
Value ArrayToAsFn(AvmMachine& m, AvmObject*, Args& a) {
  return XmlReader(m).Array(Arg(a, 0));
}
Value ArgumentsToAsFn(AvmMachine& m, AvmObject*, Args& a) {
  return XmlReader(m).Arguments(Arg(a, 0));
}
Value ObjectToAsFn(AvmMachine& m, AvmObject*, Args& a) {
  return XmlReader(m).Object(Arg(a, 0));
}

// ---- the host calls, which reach no host ----

Value NoHost(AvmMachine&, AvmObject*, Args&) {
  // What call returns to the script, whatever function it names.
  return Value::Null();
}
Value Refused(AvmMachine&, AvmObject*, Args&) {
  return Value(false);
}

}  // namespace

// ExternalInterface is a plain object and not a class. The functions put on it do not use the
// object they are called on, so scripts may also store one and call it by itself.
void InstallExternalInterface(AvmMachine& m) {
  AvmObject* ei = m.NewPlain();
  m.Define(m.Package("flash.external"), "ExternalInterface", Value(ei));
  m.Define(ei, "available", Value(false));
  const std::pair<const char*, NativeFn> fns[] = {
      {"call", NoHost},
      {"addCallback", Refused},
      {"_escapeXML", EscapeXmlFn},
      {"_unescapeXML", UnescapeXmlFn},
      {"_jsQuoteString", JsQuoteStringFn},
      {"_toXML", ToXmlFn},
      {"_arrayToXML", ArrayToXmlFn},
      {"_argumentsToXML", ArgumentsToXmlFn},
      {"_objectToXML", ObjectToXmlFn},
      {"_toAS", ToAsFn},
      {"_arrayToAS", ArrayToAsFn},
      {"_argumentsToAS", ArgumentsToAsFn},
      {"_objectToAS", ObjectToAsFn},
  };
  for (const auto& [name, fn] : fns) m.DefineNative(ei, name, fn);
}

}  // namespace trevanne::avm1
