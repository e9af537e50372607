// XML and XMLNode: a parser of the subset the player reads, the tree of nodes with their
// links, and the text form the player writes. Loading from the network is refused.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {

namespace {

// The values a script reads as nodeType, the numbers the DOM gives to elements and text nodes.
// NodeConstruct can store other numbers too, and Write treats those like elements.
constexpr int kElement = 1, kText = 3;
// Bounds the recursion of Write and Clone, and the number of elements Run holds open at once.
constexpr size_t kMaxDepth = 256;

// InitNode stores xmlType, so its presence marks a node. The natives test for it because a script
// can call them on an object of another kind.
bool IsNode(const AvmObject* o) {
  return o && o->internal.count("xmlType");
}

// Answers 0 for an object that is no node; InitNode stores the type as a Number value, hence the
// cast.
int TypeOf(const AvmObject* n) {
  auto it = n->internal.find("xmlType");
  return it == n->internal.end() ? 0 : static_cast<int>(it->second.n);
}

// A key never stored reads as null, not undefined, so callers need no separate test for it.
Value Internal(const AvmObject* n, const char* key) {
  auto it = n->internal.find(key);
  return it == n->internal.end() ? Value::Null() : it->second;
}

// Answers nullptr for the root of a tree and for a detached node, whose parent entry is null.
AvmObject* ParentOf(const AvmObject* n) {
  const Value p = Internal(n, "parent");
  return p.IsObject() ? p.o : nullptr;
}

// The prototype is looked up anew for each node, so a script that replaces XMLNode or its
// prototype changes the nodes made afterwards. When either is no object, new nodes fall back to
// the plain object prototype.
AvmObject* NodeProto(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "XMLNode");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  return proto.IsObject() ? proto.o : m.ObjectProto();
}

// The type decides where the text goes: an element keeps it as its name, other types as their
// value, and the unused one stays null. An element given null has no name, which is how a document
// is told from a tag.
void InitNode(AvmMachine& m, AvmObject* n, int type, const Value& text) {
  n->internal["xmlType"] = Value(type);
  n->internal["name"] =
      type == kElement && !text.IsNullish() ? Value(m.ToString(text)) : Value::Null();
  n->internal["value"] =
      type != kElement && !text.IsNullish() ? Value(m.ToString(text)) : Value::Null();
  n->internal["attributes"] = Value(m.NewPlain());
  n->internal["parent"] = Value::Null();
}

// The node starts without a parent; the caller places it with Insert or hands it to the script.
AvmObject* NewNode(AvmMachine& m, int type, const Value& text) {
  AvmObject* n = m.NewObject(NodeProto(m));
  InitNode(m, n, type, text);
  return n;
}

// The array childNodes answers is the same object every time; it shows the children as they
// are after every change of the tree (what a script did to the array itself is then lost).
void SyncChildArray(AvmObject* parent) {
  // The array exists only once a script has read childNodes; until then there is nothing to
  // update.
  auto it = parent->internal.find("childArray");
  if (it != parent->internal.end() && it->second.IsObject())
    it->second.o->elements = parent->elements;
}

// Takes the child out of its parent's list and clears its link back, so the two sides of the tree
// agree. A node without a parent is left as it is.
void Detach(AvmObject* child) {
  AvmObject* parent = ParentOf(child);
  if (!parent) return;
  auto& kids = parent->elements;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i].o == child) {
      kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  SyncChildArray(parent);
  // Without this the node would still name a parent that no longer lists it, and AppendChild on
  // that parent would take it for already placed.
  child->internal["parent"] = Value::Null();
}

// The walk begins at node itself, so a node counts as its own ancestor. The hop count bounds the
// walk up the links.
bool IsAncestor(const AvmObject* maybe, const AvmObject* node) {
  size_t hops = 0;
  for (const AvmObject* p = node; p && hops < 100000; p = ParentOf(p), ++hops) {
    if (p == maybe) return true;
  }
  return false;
}

// The way a node gets its place in a tree: it leaves its old parent, enters the new list and gets
// its link. A child that is the parent itself or lies above it is refused without a word, since
// the tree would close into a ring.
void Insert(AvmObject* parent, AvmObject* child, size_t at) {
  if (IsAncestor(child, parent)) return;
  Detach(child);
  auto& kids = parent->elements;
  // The limit is applied after Detach, which may have shortened this same list: with three
  // children, moving one of them to 3 ends at 2.
  at = std::min(at, kids.size());
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), Value(child));
  child->internal["parent"] = Value(parent);
  SyncChildArray(parent);
}

// ---- text form ----

std::string Escape(const std::string& s) {
  // Each byte is replaced on its own, so an ampersand already in the text becomes &amp; and
  // Unescape gives the same text back. Text that came from a CDATA section is written this way
  // too: a<b comes out as a&lt;b.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Appends the text form of n and what lies under it to out. Both limits are tested on entry to
// each node, so what lies too deep is left out without an error, and out may pass the string limit
// by what one node adds.
void Write(AvmMachine& m, AvmObject* n, std::string& out, size_t depth) {
  if (depth > kMaxDepth || out.size() > AvmMachine::kMaxString) return;
  if (TypeOf(n) == kText) {
    const Value v = Internal(n, "value");
    // A text node without a value writes nothing, where converting null would write a word.
    if (!v.IsNull()) out += Escape(m.ToString(v));
    return;
  }
  const Value name = Internal(n, "name");
  // A node without a name writes its children and no tags around them; a document is written like
  // this.
  const bool tagged = !name.IsNull();
  if (tagged) {
    out += '<';
    out += m.ToString(name);
    const Value attrs = Internal(n, "attributes");
    if (attrs.IsObject()) {
      const std::vector<std::string> keys = m.EnumNames(attrs.o);
      // The names are written in the reverse of the order EnumNames gives.
      for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        const std::string& key = *k;
        out += ' ';
        out += key;
        out += "=\"";
        out += Escape(m.ToString(m.GetOf(attrs.o, key)));
        out += '"';
      }
    }
    // An element without children takes the short form, with a blank before the slash: <a />.
    if (n->elements.empty()) {
      out += " />";
      return;
    }
    out += '>';
  }
  // A copy: the attributes' toString may change the children.
  const std::vector<Value> children = n->elements;
  for (const Value& child : children) {
    if (child.IsObject()) Write(m, child.o, out, depth + 1);
  }
  if (tagged) {
    out += "</";
    out += m.ToString(name);
    out += '>';
  }
}

// ---- parsing ----

std::string Unescape(const std::string& s) {
  // One pass from left to right; what a reference yields is not read again, so &amp;lt; becomes
  // &lt; and not a bare bracket.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i);
    // A reference has at most nine characters between the ampersand and the semicolon. When the
    // semicolon is further off or absent, the ampersand is ordinary text and the scan goes on
    // right behind it.
    if (semi == std::string::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    const std::string name = s.substr(i + 1, semi - i - 1);
    std::string rep;
    if (name == "amp")
      rep = "&";
    else if (name == "lt")
      rep = "<";
    else if (name == "gt")
      rep = ">";
    else if (name == "quot")
      rep = "\"";
    else if (name == "apos")
      rep = "'";
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      // The code becomes UTF-8 of one, two or three bytes: &#233; is 0xE9 and gives C3 A9,
      // &#x20AC; gives E2 82 AC.
      if (code < 0x80) {
        rep = std::string(1, static_cast<char>(code));
      } else if (code < 0x800) {
        rep += static_cast<char>(0xC0 | (code >> 6));
        rep += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        rep += static_cast<char>(0xE0 | (code >> 12));
        rep += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        rep += static_cast<char>(0x80 | (code & 0x3F));
      }
    }
    // An unknown name such as &foo; stays in the text as written: the ampersand is copied here and
    // the rest follows in later rounds.
    if (rep.empty()) {
      out += s[i];
      continue;
    }
    out += rep;
    // Leaves i on the semicolon, which the loop's own step then passes.
    i = semi;
  }
  return out;
}

// An empty text counts as white too; Text has already returned for that case.
bool IsWhite(const std::string& s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The elements parsed into a document by their id attributes: one object for the document's
// life, which parsing adds to and nothing else changes.
AvmObject* IdMap(AvmMachine& m, AvmObject* doc) {
  // Made on first use, by parsing an element with an id or by a script reading idMap, whichever
  // comes first.
  Value& map = doc->internal["idMap"];
  if (!map.IsObject()) map = Value(m.NewPlain());
  return map.o;
}

// The state of one parse. It holds the text by reference, so the text must outlive Run. i is the
// next unread byte, shared by Run and ReadAttributes; status stays 0 until an error sets a
// negative number, and the nodes built up to then remain in the tree.
struct Parser {
  AvmMachine& m;
  const std::string& s;
  bool ignoreWhite;
  AvmObject* doc;
  size_t i = 0;
  int status = 0;
  std::string xmlDecl, docType;

  void Text(AvmObject* parent, const std::string& raw, bool cdata) {
    if (raw.empty()) return;
    // White space is judged before references are replaced, so &#32; alone still makes a text node
    // under ignoreWhite, and so does a blank CDATA section.
    if (ignoreWhite && !cdata && IsWhite(raw)) return;
    // References are not replaced inside CDATA, where an ampersand stands for itself.
    AvmObject* t = NewNode(m, kText, Value(cdata ? raw : Unescape(raw)));
    Insert(parent, t, parent->elements.size());
  }

  // Puts the attributes that ReadAttributes collects on the element and enters the element in the
  // id map. It does so even when the tag is broken, so pairs read before the error are kept; the
  // result tells Run whether the tag was closed.
  bool Attributes(AvmObject* element, bool& selfClosing) {
    // The player makes the attributes last to first, so that for..in visits them in order.
    std::vector<std::pair<std::string, std::string>> pending;
    const bool done = ReadAttributes(pending, selfClosing);
    AvmObject* attrs = Internal(element, "attributes").o;
    std::vector<std::pair<std::string, std::string>> unique;  // the first of a name counts
    std::unordered_set<std::string> seen;
    for (auto& p : pending) {
      // Names are compared through m.Key, so two spellings with one key are one attribute: x="1"
      // x="2" keeps "1".
      if (seen.insert(m.Key(p.first)).second) unique.push_back(std::move(p));
    }
    for (auto it = unique.rbegin(); it != unique.rend(); ++it)
      m.SetOf(attrs, it->first, Value(it->second));
    for (const auto& [name, value] : unique) {
      // The map is keyed by the attribute's value. When two elements carry the same id, the one
      // parsed later takes the entry.
      if (name == "id") m.SetOf(IdMap(m, doc), value, Value(element));
    }
    return done;
  }

  // Reads from behind the tag name to behind its closing bracket. True means the tag was closed;
  // false comes with status -8 for a malformed attribute, or with status untouched when the text
  // ran out, which Run then turns into -6.
  bool ReadAttributes(std::vector<std::pair<std::string, std::string>>& pending,
                      bool& selfClosing) {
    while (i < s.size()) {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size()) return false;
      if (s[i] == '>') {
        ++i;
        return true;
      }
      if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
        i += 2;
        selfClosing = true;
        return true;
      }
      const size_t nameStart = i;
      // A slash ends the name as well, so a slash not followed by a bracket fails the test for the
      // equals sign below.
      while (i < s.size() && s[i] != '=' && s[i] != '>' && s[i] != '/' &&
             !std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
      const std::string name = s.substr(nameStart, i - nameStart);
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size() || s[i] != '=') {
        status = -8;
        return false;
      }
      ++i;
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) {
        status = -8;
        return false;
      }
      const char quote = s[i++];
      // The value runs to the next quote of the same kind, so the other quote and brackets may
      // stand inside it.
      const size_t end = s.find(quote, i);
      if (end == std::string::npos) {
        status = -8;
        return false;
      }
      if (!name.empty()) pending.emplace_back(name, Unescape(s.substr(i, end - i)));
      i = end + 1;
    }
    return false;
  }

  // Walks the text once, from one opening bracket to the next. open is the path from the document
  // to the innermost open element, and new nodes go under its last entry; textStart marks where
  // text not yet made into a node begins.
  void Run() {
    std::vector<AvmObject*> open{doc};
    size_t textStart = 0;
    while (i < s.size()) {
      if (s[i] != '<') {
        ++i;
        continue;
      }
      // Text is handed over before the markup is looked at, so it lands in front of it. A comment
      // thus splits text: a<!--x-->b gives two text nodes.
      Text(open.back(), s.substr(textStart, i - textStart), false);
      // The longer openings are tested before the plain <! below, which would otherwise take
      // comments and CDATA sections for a document type.
      if (s.compare(i, 4, "<!--") == 0) {
        const size_t end = s.find("-->", i + 4);
        if (end == std::string::npos) {
          status = -5;
          return;
        }
        i = end + 3;
      } else if (s.compare(i, 9, "<![CDATA[") == 0) {
        const size_t end = s.find("]]>", i + 9);
        if (end == std::string::npos) {
          status = -2;
          return;
        }
        Text(open.back(), s.substr(i + 9, end - i - 9), true);
        i = end + 3;
      } else if (s.compare(i, 2, "<?") == 0) {
        const size_t end = s.find("?>", i + 2);
        if (end == std::string::npos) {
          status = -3;
          return;
        }
        // Several declarations are joined in order, while for the document type the last one
        // replaces those before.
        xmlDecl += s.substr(i, end + 2 - i);
        i = end + 2;
      } else if (s.compare(i, 2, "<!") == 0) {
        const size_t end = s.find('>', i + 2);
        if (end == std::string::npos) {
          status = -4;
          return;
        }
        docType = s.substr(i, end + 1 - i);
        i = end + 1;
      } else if (s.compare(i, 2, "</") == 0) {
        const size_t end = s.find('>', i + 2);
        if (end == std::string::npos) {
          status = -6;
          return;
        }
        std::string name = s.substr(i + 2, end - i - 2);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
          name.pop_back();
        // The document is the first entry of open and can't be closed, so a closing tag needs at
        // least two entries. With none open the status is -10; a name that differs from the
        // innermost element's gives -9.
        if (open.size() < 2 || m.ToString(Internal(open.back(), "name")) != name) {
          status = open.size() < 2 ? -10 : -9;
          return;
        }
        open.pop_back();
        i = end + 1;
      } else {
        size_t j = i + 1;
        while (j < s.size() && s[j] != '>' && s[j] != '/' &&
               !std::isspace(static_cast<unsigned char>(s[j])))
          ++j;
        const std::string name = s.substr(i + 1, j - i - 1);
        AvmObject* element = NewNode(m, kElement, Value(name));
        // The element is in the tree before its attributes are read, so a tag that fails there
        // still leaves its element behind.
        Insert(open.back(), element, open.back()->elements.size());
        i = j;
        bool selfClosing = false;
        if (!Attributes(element, selfClosing)) {
          if (!status) status = -6;
          return;
        }
        if (!selfClosing) {
          // open counts the document as well, so 256 nested elements fit and the next one that
          // isn't self-closing ends the parse.
          if (open.size() > kMaxDepth) {
            status = -6;
            return;
          }
          open.push_back(element);
        }
      }
      textStart = i;
    }
    // What follows the last tag goes to the innermost element still open; an element left open is
    // then reported as -9.
    Text(open.back(), s.substr(textStart), false);
    if (open.size() > 1) status = -9;
  }
};

// Replaces the content of doc with the tree read from text, then sets status, xmlDecl and
// docTypeDecl as properties a script can read. A declaration that is absent becomes undefined, so
// nothing remains from an earlier parse.
void Parse(AvmMachine& m, AvmObject* doc, const std::string& text) {
  for (const Value& c : doc->elements) {
    // A script may still hold the old children; they become roots of their own trees and no longer
    // name doc as parent.
    if (c.IsObject()) c.o->internal["parent"] = Value::Null();
  }
  doc->elements.clear();
  // The array of children is brought up to date once, after the whole text.
  Value cached = doc->internal["childArray"];
  // With the entry gone, SyncChildArray does nothing for doc during the parse; otherwise each new
  // child would copy the whole list again.
  doc->internal.erase("childArray");
  Parser p{m, text, m.ToBoolean(m.GetOf(doc, "ignoreWhite")), doc, 0, 0, {}, {}};
  p.Run();
  if (cached.IsObject()) {
    // The same array object goes back, so a script that kept childNodes from before sees the new
    // children.
    doc->internal["childArray"] = cached;
    SyncChildArray(doc);
  }
  m.SetOf(doc, "status", Value(p.status));
  m.SetOf(doc, "xmlDecl", p.xmlDecl.empty() ? Value() : Value(p.xmlDecl));
  m.SetOf(doc, "docTypeDecl", p.docType.empty() ? Value() : Value(p.docType));
}

// ---- natives ----

AvmObject* SelfNode(AvmObject* self) {
  return IsNode(self) ? self : nullptr;
}

// The first argument is the type, the second the name or the value, as InitNode divides them.
Value NodeConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  InitNode(m, self, ToInt32(m.ToNumber(Arg(a, 0))), Arg(a, 1));
  return Value(self);
}

// The document is an element without a name. It must be a node before Parse hangs children under
// it; with no argument, or a null one, nothing is parsed and no status is set.
Value XmlConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  InitNode(m, self, kElement, Value::Null());
  if (!a.empty() && !a[0].IsNullish()) Parse(m, self, m.ToString(a[0]));
  return Value(self);
}

// As in the other getters, undefined means that self is no node, and null that the node has no
// such relative.
Value GetFirstChild(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  if (!n) return {};
  return n->elements.empty() ? Value::Null() : n->elements.front();
}
Value GetLastChild(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  if (!n) return {};
  return n->elements.empty() ? Value::Null() : n->elements.back();
}
// Finds the node's place by searching the parent's list, so the cost grows with the number of
// siblings. The index is signed so that the step before the first child gives -1 and not a huge
// number.
Value Sibling(AvmObject* self, int delta) {
  AvmObject* n = SelfNode(self);
  if (!n) return {};
  AvmObject* parent = ParentOf(n);
  if (!parent) return Value::Null();
  const auto& kids = parent->elements;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i].o != n) continue;
    const long j = static_cast<long>(i) + delta;
    if (j < 0 || j >= static_cast<long>(kids.size())) return Value::Null();
    return kids[static_cast<size_t>(j)];
  }
  return Value::Null();
}
Value GetNext(AvmMachine&, AvmObject* self, Args&) {
  return Sibling(self, 1);
}
Value GetPrevious(AvmMachine&, AvmObject* self, Args&) {
  return Sibling(self, -1);
}
Value GetParent(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Internal(n, "parent") : Value();
}
// The array is built on the first read and kept with the node; from then on SyncChildArray refills
// it after each change.
Value GetChildNodes(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  if (!n) return {};
  Value& cached = n->internal["childArray"];
  if (!cached.IsObject()) cached = Value(m.NewArray(n->elements));
  return cached;
}
Value GetNodeType(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Internal(n, "xmlType") : Value();
}
Value GetNodeName(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Internal(n, "name") : Value();
}
// Null and undefined leave the name as it is, whereas SetNodeValue takes them to clear the value.
Value SetNodeName(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  if (n && !Arg(a, 0).IsNullish()) n->internal["name"] = Value(m.ToString(a[0]));
  return {};
}
// The part of the node's name after its prefix ("b" of "a:b"), or the prefix itself.
Value NamePart(AvmMachine& m, AvmObject* self, bool prefix) {
  AvmObject* n = SelfNode(self);
  if (!n) return {};
  const Value name = Internal(n, "name");
  if (name.IsNull()) return name;
  const std::string s = m.ToString(name);
  const size_t colon = s.find(':');
  // A name without a colon is all local part with an empty prefix. Only the first colon divides:
  // a:b:c has the prefix a and the local name b:c.
  if (colon == std::string::npos) return Value(prefix ? std::string() : s);
  return Value(prefix ? s.substr(0, colon) : s.substr(colon + 1));
}
Value GetLocalName(AvmMachine& m, AvmObject* self, Args&) {
  return NamePart(m, self, false);
}
Value GetPrefix(AvmMachine& m, AvmObject* self, Args&) {
  return NamePart(m, self, true);
}
Value GetNodeValue(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Internal(n, "value") : Value();
}
Value SetNodeValue(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  if (n) n->internal["value"] = Arg(a, 0).IsNullish() ? Value::Null() : Value(m.ToString(a[0]));
  return {};
}
Value GetAttributes(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Internal(n, "attributes") : Value();
}
// The object is taken as it is and not copied, so later changes by the script show in the written
// text; a value that is no object is ignored.
Value SetAttributes(AvmMachine&, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  if (n && Arg(a, 0).IsObject()) n->internal["attributes"] = a[0];
  return {};
}
// A node under another parent is moved, not copied. A node already under this one keeps its place,
// and Insert refuses one that lies above it.
Value AppendChild(AvmMachine&, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  const Value c = Arg(a, 0);
  if (!n || !c.IsObject() || !IsNode(c.o) || c.o == n || ParentOf(c.o) == n) return {};
  Insert(n, c.o, n->elements.size());
  return {};
}
Value InsertBefore(AvmMachine&, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  const Value c = Arg(a, 0), before = Arg(a, 1);
  if (!n || !c.IsObject() || !IsNode(c.o) || !before.IsObject() || c.o == n) return {};
  // A node that has its place in this same parent stays there.
  if (ParentOf(c.o) == n) return {};
  // The second argument must be a direct child of this node; if it isn't found, the tree stays
  // unchanged.
  for (size_t i = 0; i < n->elements.size(); ++i) {
    if (n->elements[i].o == before.o) {
      const bool wasBefore = ParentOf(c.o) == n;
      size_t at = i;
      if (wasBefore) {
        for (size_t k = 0; k < i; ++k) {
          if (n->elements[k].o == c.o) --at;
        }
      }
      Insert(n, c.o, at);
      break;
    }
  }
  return {};
}
Value RemoveNode(AvmMachine&, AvmObject* self, Args&) {
  if (AvmObject* n = SelfNode(self)) Detach(n);
  return {};
}
Value HasChildNodes(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Value(!n->elements.empty()) : Value();
}
// Copies name, value and attributes into a new node without a parent. An attribute that holds an
// object shares it with the original. Children below the depth limit are left out.
AvmObject* Clone(AvmMachine& m, AvmObject* n, bool deep, size_t depth) {
  AvmObject* c = NewNode(m, TypeOf(n), Value());
  c->internal["name"] = Internal(n, "name");
  c->internal["value"] = Internal(n, "value");
  const Value attrs = Internal(n, "attributes");
  if (attrs.IsObject()) {
    AvmObject* copy = Internal(c, "attributes").o;
    for (const Property& p : attrs.o->Properties()) copy->Put(p.key, p.name, p.value);
  }
  if (deep && depth < kMaxDepth) {
    for (const Value& child : n->elements) {
      // The child's subtree is complete before it is inserted, and c has no parent yet, so the
      // ancestor check in Insert takes a single step.
      if (child.IsObject()) Insert(c, Clone(m, child.o, true, depth + 1), c->elements.size());
    }
  }
  return c;
}
Value CloneNode(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* n = SelfNode(self);
  return n ? Value(Clone(m, n, m.ToBoolean(Arg(a, 0)), 0)) : Value();
}
Value NodeToString(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  if (!n) return Value("[object Object]");
  std::string out;
  // These three tests pick out a document: no parent, no name, type element. Its declarations live
  // as properties and not as nodes, so they are written here ahead of the tree.
  if (!ParentOf(n) && Internal(n, "name").IsNull() && TypeOf(n) == kElement) {
    const Value decl = m.GetOf(n, "xmlDecl");
    if (decl.IsString()) out += decl.s;
    const Value doctype = m.GetOf(n, "docTypeDecl");
    if (doctype.IsString()) out += doctype.s;
  }
  Write(m, n, out, 0);
  return Value(out);
}
Value CreateElement(AvmMachine& m, AvmObject*, Args& a) {
  return Value(NewNode(m, kElement, Arg(a, 0)));
}
Value CreateTextNode(AvmMachine& m, AvmObject*, Args& a) {
  return Value(NewNode(m, kText, Arg(a, 0)));
}
Value ParseXml(AvmMachine& m, AvmObject* self, Args& a) {
  if (AvmObject* n = SelfNode(self)) Parse(m, n, m.ToString(Arg(a, 0)));
  return {};
}
// Serves load, sendAndLoad and send alike. The script gets true, as if the request had started,
// but loaded is set to false and no handler is called.
Value Load(AvmMachine& m, AvmObject* self, Args& a) {
  m.Warn("no network or file access from scripts: \"" + m.ToString(Arg(a, 0)) + "\" not loaded");
  if (self) m.SetOf(self, "loaded", Value(false));
  return Value(true);
}
// The counts of the bytes of a load (set by the loading); undefined before one.
Value LoadCount(const AvmObject* self, const char* key) {
  if (!self) return {};
  const auto it = self->internal.find(key);
  return it == self->internal.end() ? Value() : it->second;
}
Value BytesLoaded(AvmMachine&, AvmObject* self, Args&) {
  return LoadCount(self, "bytesLoaded");
}
Value BytesTotal(AvmMachine&, AvmObject* self, Args&) {
  return LoadCount(self, "bytesTotal");
}
// Stands behind XMLNode and XML as their native function; building an object goes through the
// construct member set beside it.
Value BytesZero(AvmMachine&, AvmObject*, Args&) {
  return Value(0);
}

Value GetIdMap(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* n = SelfNode(self);
  return n ? Value(IdMap(m, n)) : Value();
}

}  // namespace

// Sets up XMLNode before XML, because the prototype of XML inherits from that of XMLNode and so
// gets the tree accessors and methods. Accessors given nullptr have no setter.
void InstallXml(AvmMachine& m) {
  AvmObject* nodeProto = m.NewPlain();
  AvmObject* node = m.NewNative(BytesZero);
  node->construct = NodeConstruct;
  m.Define(node, "prototype", Value(nodeProto));
  m.Define(nodeProto, "constructor", Value(node));
  m.Define(m.Global(), "XMLNode", Value(node));
  InstallAccessor(m, nodeProto, "firstChild", GetFirstChild, nullptr);
  InstallAccessor(m, nodeProto, "lastChild", GetLastChild, nullptr);
  InstallAccessor(m, nodeProto, "nextSibling", GetNext, nullptr);
  InstallAccessor(m, nodeProto, "previousSibling", GetPrevious, nullptr);
  InstallAccessor(m, nodeProto, "parentNode", GetParent, nullptr);
  InstallAccessor(m, nodeProto, "childNodes", GetChildNodes, nullptr);
  InstallAccessor(m, nodeProto, "nodeType", GetNodeType, nullptr);
  InstallAccessor(m, nodeProto, "nodeName", GetNodeName, SetNodeName);
  InstallAccessor(m, nodeProto, "nodeValue", GetNodeValue, SetNodeValue);
  InstallAccessor(m, nodeProto, "attributes", GetAttributes, SetAttributes);
  InstallAccessor(m, nodeProto, "localName", GetLocalName, nullptr);
  InstallAccessor(m, nodeProto, "prefix", GetPrefix, nullptr);
  const std::pair<const char*, NativeFn> nodeFns[] = {
      {"appendChild", AppendChild},     {"insertBefore", InsertBefore}, {"removeNode", RemoveNode},
      {"hasChildNodes", HasChildNodes}, {"cloneNode", CloneNode},       {"toString", NodeToString}};
  for (const auto& [name, fn] : nodeFns) m.DefineNative(nodeProto, name, fn);

  AvmObject* xmlProto = m.NewObject(nodeProto);
  AvmObject* xml = m.NewNative(BytesZero);
  xml->construct = XmlConstruct;
  m.Define(xml, "prototype", Value(xmlProto));
  m.Define(xmlProto, "constructor", Value(xml));
  m.Define(m.Global(), "XML", Value(xml));
  const std::pair<const char*, NativeFn> xmlFns[] = {{"createElement", CreateElement},
                                                     {"createTextNode", CreateTextNode},
                                                     {"parseXML", ParseXml},
                                                     {"load", Load},
                                                     {"sendAndLoad", Load},
                                                     {"send", Load},
                                                     {"getBytesLoaded", BytesLoaded},
                                                     {"getBytesTotal", BytesTotal}};
  for (const auto& [name, fn] : xmlFns) m.DefineNative(xmlProto, name, fn);
  InstallAccessor(m, xmlProto, "idMap", GetIdMap, nullptr);
  InstallAccessor(m, xmlProto, "_bytesLoaded", BytesLoaded, nullptr);
  InstallAccessor(m, xmlProto, "_bytesTotal", BytesTotal, nullptr);
  // Default on the prototype: Parse looks ignoreWhite up on the document, so a script can set it
  // for one document or for all.
  m.Define(xmlProto, "ignoreWhite", Value(false));
  m.Define(xmlProto, "contentType", Value("application/x-www-form-urlencoded"));
}

}  // namespace trevanne::avm1
