#include "decompiler/ClassText.h"

#include <cctype>
#include <cstddef>

namespace trevanne {
namespace {

bool IsIdentifier(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
  }
  return true;
}

// Identifiers joined by dots (a class in a package, _global.a.B).
bool IsPath(const std::string& text) {
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    if (!IsIdentifier(text.substr(start, dot - start))) return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The part of text between prefix and suffix when it has both; none else.
bool Between(const std::string& text, const std::string& prefix, const std::string& suffix,
             std::string* middle) {
  if (text.size() < prefix.size() + suffix.size() || !StartsWith(text, prefix) ||
      !EndsWith(text, suffix))
    return false;
  *middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  return true;
}

// One statement of the class's block: its first line (without the indentation), the lines of
// the function body it opens and its closing line.
struct Statement {
  std::string head;
  std::vector<std::string> body;
  std::string close;  // empty for a one-line statement
};

class ClassReader {
 public:
  ClassReader(const std::vector<std::string>& lines, int indent)
      : lines_(lines), top_(static_cast<size_t>(indent), ' '), inner_(top_ + top_) {}

  std::vector<std::string> Read() {
    if (!Guard() || !Statements()) return {};
    InnerPackages();
    if (IsInterface()) {
      const std::string extends = interfaces_.empty() ? "" : " extends " + interfaces_;
      return {top_ + "interface " + name_ + extends + " {", top_ + "}"};
    }
    if (!Constructor() || !Members()) return {};
    return Text();
  }

 private:
  // if (!Name) { ... } or if (!_global.Name) { ... }, and nothing else.
  bool Guard() {
    if (lines_.size() < 3 || lines_.back() != top_ + "}") return false;
    // The packages first, each made when missing: if (!_global.a) { _global.a = new Object (); }
    std::vector<std::string> packages;
    std::string package;
    while (first_ + 3 < lines_.size() &&
           Between(lines_[first_], top_ + "if (!_global.", ") {", &package) &&
           lines_[first_ + 1] == inner_ + "_global." + package + " = new Object ();" &&
           lines_[first_ + 2] == top_ + "}") {
      packages.push_back(package);
      first_ += 3;
    }
    std::string guarded;
    if (!Between(lines_[first_], top_ + "if (!", ") {", &guarded)) return false;
    if (StartsWith(guarded, "_global.")) guarded = guarded.substr(8);
    name_ = guarded;
    for (const std::string& p : packages) {
      if (!StartsWith(name_, p + ".")) return false;
    }
    return IsPath(name_);
  }

  bool Statements() {
    for (size_t i = first_ + 1; i + 1 < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      if (!StartsWith(line, inner_) || line.size() == inner_.size() || line[inner_.size()] == ' ')
        return false;
      Statement statement{line.substr(inner_.size()), {}, {}};
      if (EndsWith(statement.head, "{")) {
        // The block runs to the next line at this level, which closes it.
        for (++i; i + 1 < lines_.size(); ++i) {
          const std::string& next = lines_[i];
          if (!StartsWith(next, inner_)) return false;
          if (next.size() > inner_.size() && next[inner_.size()] != ' ') break;
          statement.body.push_back(next);
        }
        if (i + 1 >= lines_.size()) return false;
        statement.close = lines_[i].substr(inner_.size());
      }
      statements_.push_back(std::move(statement));
    }
    return true;
  }

  // An interface compiles to an empty function and nothing else.
  // MTASC makes the packages inside the class's guard: if (!p) { _global.p = new Object (); }
  void InnerPackages() {
    size_t count = 0;
    std::string package;
    while (count < statements_.size()) {
      const Statement& statement = statements_[count];
      const bool guard = Between(statement.head, "if (!", ") {", &package);
      if (StartsWith(package, "_global.")) package = package.substr(8);
      const std::vector<std::string> made{inner_ + top_ + "_global." + package +
                                          " = new Object ();"};
      if (!guard || statement.close != "}" || statement.body != made ||
          !StartsWith(name_, package + ".") || !IsPath(package))
        break;
      ++count;
    }
    statements_.erase(statements_.begin(),
                      statements_.begin() + static_cast<std::ptrdiff_t>(count));
  }

  // One that extends others implements them.
  bool IsInterface() {
    const bool empty = !statements_.empty() &&
                       statements_[0].head == "_global." + name_ + " = function  () {" &&
                       statements_[0].body.empty() && statements_[0].close == "};";
    if (!empty || statements_.size() > 2) return false;
    if (statements_.size() == 1) return true;
    std::string interfaces;
    return Between(statements_[1].head, "_global." + name_ + " implements ", ";", &interfaces) &&
           statements_[1].close.empty() && InterfaceNames(interfaces);
  }

  // The registered prototype: _locR_ = ((_global.Name = function (...) {...})).prototype; or,
  // for a subclass, the constructor, the extends and then the prototype read.
  bool Constructor() {
    if (statements_.empty()) return false;
    const Statement& first = statements_[0];
    std::string text;
    const std::string assigned = " = ((_global." + name_ + " = function  (";
    const size_t at = first.head.find(assigned);
    if (at != std::string::npos && first.close == "})).prototype;") {
      prototype_ = first.head.substr(0, at);
      text = first.head.substr(at + assigned.size());
      next_ = 1;
    } else if (AuthoringToolConstructor(first, &text)) {
    } else if (Between(first.head, "((_global." + name_ + " = function  (", "", &text)) {
      // MTASC: ((_global.Name = function (...) {...})) extends Base; then the prototype read.
      if (!Between(first.close, "})) extends ", ";", &base_) || !IsPath(base_) ||
          statements_.size() < 2 || !PrototypeRead(statements_[1]))
        return false;
      next_ = 2;
    } else {
      if (!Between(first.head, "_global." + name_ + " = function  (", "", &text) ||
          first.close != "};" || statements_.size() < 3)
        return false;
      // The constructor is read back by its name or from _global, which the name resolves to.
      const bool extends =
          Between(statements_[1].head, "_global." + name_ + " extends ", ";", &base_) ||
          Between(statements_[1].head, name_ + " extends ", ";", &base_);
      if (!extends || !IsPath(base_) || !statements_[1].close.empty()) return false;
      if (!PrototypeRead(statements_[2])) return false;
      next_ = 3;
    }
    if (!IsRegisterLocal(prototype_) || !EndsWith(text, ") {")) return false;
    constructorParams_ = text.substr(0, text.size() - 3);
    constructorBody_ = first.body;
    return true;
  }

  // The authoring tool: _locC_ = (Name = function (...) {...}); then the prototype, made from
  // the base class, _locR_ = (Name.prototype = new Base ()); or read, _locR_ = Name.prototype;.
  bool AuthoringToolConstructor(const Statement& first, std::string* text) {
    std::string assigned = " = (" + name_ + " = function  (";
    size_t at = first.head.find(assigned);
    if (at == std::string::npos) {
      assigned = " = (_global." + name_ + " = function  (";
      at = first.head.find(assigned);
    }
    if (at == std::string::npos || first.close != "});" || statements_.size() < 2) return false;
    constructor_ = first.head.substr(0, at);
    *text = first.head.substr(at + assigned.size());
    if (!IsRegisterLocal(constructor_)) return false;
    next_ = 2;
    if (Flash6Extends()) return PrototypeRead(statements_[next_++]);
    const Statement& second = statements_[1];
    if (!second.close.empty()) return false;
    const std::string made = " = (" + name_ + ".prototype = new ";
    const size_t eq = second.head.find(made);
    if (eq == std::string::npos) return PrototypeRead(second);
    prototype_ = second.head.substr(0, eq);
    std::string base = second.head.substr(eq + made.size());
    for (const char* end : {" ());", "());"}) {
      if (EndsWith(base, end)) base = base.substr(0, base.size() - std::string(end).size());
    }
    base_ = base;
    return IsPath(base_) && prototype_ != constructor_;
  }

  // MTASC for version 6, which has no Extends action: the prototype's __proto__ and
  // __constructor__ set to the base class's.
  bool Flash6Extends() {
    if (statements_.size() < 4) return false;
    std::string base;
    std::string constructorBase;
    const bool proto = Between(statements_[1].head,
                               constructor_ + ".prototype.__proto__ = ", ".prototype;", &base);
    const bool constructor = Between(
        statements_[2].head, constructor_ + ".prototype.__constructor__ = ", ";", &constructorBase);
    if (!proto || !constructor || base != constructorBase || !IsPath(base) ||
        !statements_[1].close.empty() || !statements_[2].close.empty())
      return false;
    base_ = base;
    next_ = 3;
    return true;
  }

  // _locR_ = _global.Name.prototype; (or Name.prototype, or read from the register that holds
  // the constructor): the register it goes to.
  bool PrototypeRead(const Statement& statement) {
    for (const std::string& constructor : {"_global." + name_, name_, constructor_}) {
      if (constructor.empty()) continue;
      const std::string reads = " = " + constructor + ".prototype;";
      if (EndsWith(statement.head, reads))
        prototype_ = statement.head.substr(0, statement.head.size() - reads.size());
    }
    return statement.close.empty() && !prototype_.empty();
  }

  static bool IsRegisterLocal(const std::string& text) {
    std::string number;
    return Between(text, "_loc", "_", &number) && !number.empty() &&
           number.find_first_not_of("0123456789") == std::string::npos;
  }

  // The interfaces as the class names they are: the names resolve in _global.
  bool InterfaceNames(const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
      const size_t comma = list.find(", ", start);
      std::string name = list.substr(start, comma - start);
      if (StartsWith(name, "_global.")) name = name.substr(8);
      if (!IsPath(name)) return false;
      interfaces_ += (interfaces_.empty() ? "" : ", ") + name;
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    return true;
  }

  // The class's implements (the authoring tool writes it first, MTASC after the members, on
  // the register of the constructor): whether statement is one, and a sound one.
  bool Implements(const Statement& statement, bool* sound) {
    std::string interfaces;
    bool found = false;
    for (const std::string& subject : {"_global." + name_, name_, constructor_}) {
      if (!subject.empty() && Between(statement.head, subject + " implements ", ";", &interfaces))
        found = true;
    }
    if (!found) return false;
    *sound = interfaces_.empty() && statement.close.empty() && InterfaceNames(interfaces);
    return true;
  }

  bool Members() {
    // MTASC hides the prototype's members from for-in with ASSetPropFlags; the authoring tool
    // leaves that to its getters and setters.
    size_t end = statements_.size();
    if (end > next_ && statements_.back().head == "ASSetPropFlags(" + prototype_ + ", null, 1);")
      --end;
    for (size_t k = next_; k < end; ++k) {
      bool sound = false;
      if (Implements(statements_[k], &sound)) {
        if (!sound) return false;
      } else if (!Member(statements_[k])) {
        return false;
      }
    }
    return true;
  }

  // _global.Name.f = function (...) {...}; and _locR_.f = ...: static and instance members.
  bool Member(const Statement& statement) {
    std::string rest;
    std::string keyword;
    if (Between(statement.head, "_global." + name_ + ".", "", &rest)) {
      keyword = "static ";
    } else if (!constructor_.empty() && Between(statement.head, constructor_ + ".", "", &rest)) {
      keyword = "static ";
    } else if (!Between(statement.head, prototype_ + ".", "", &rest)) {
      return false;
    }
    const size_t eq = rest.find(" = ");
    if (eq == std::string::npos || !IsIdentifier(rest.substr(0, eq))) return false;
    const std::string member = rest.substr(0, eq);
    const std::string value = rest.substr(eq + 3);
    std::string params;
    if (!statement.close.empty()) {
      if (statement.close != "};" || !Between(value, "function  (", ") {", &params)) return false;
      members_.push_back(inner_ + keyword + "function " + member + " (" + params + ") {");
      members_.insert(members_.end(), statement.body.begin(), statement.body.end());
      members_.push_back(inner_ + "}");
      return true;
    }
    // A value that reads the prototype's or the constructor's register reads the class.
    if (!EndsWith(value, ";") || value.find(prototype_) != std::string::npos ||
        (!constructor_.empty() && value.find(constructor_) != std::string::npos))
      return false;
    members_.push_back(inner_ + keyword + "var " + member + " = " + value);
    return true;
  }

  std::vector<std::string> Text() const {
    std::string head = top_ + "class " + name_;
    if (!base_.empty()) head += " extends " + base_;
    if (!interfaces_.empty()) head += " implements " + interfaces_;
    std::vector<std::string> text{head + " {"};
    const size_t dot = name_.rfind('.');
    const std::string shortName = dot == std::string::npos ? name_ : name_.substr(dot + 1);
    text.push_back(inner_ + "function " + shortName + " (" + constructorParams_ + ") {");
    text.insert(text.end(), constructorBody_.begin(), constructorBody_.end());
    text.push_back(inner_ + "}");
    text.insert(text.end(), members_.begin(), members_.end());
    text.push_back(top_ + "}");
    return text;
  }

  const std::vector<std::string>& lines_;
  const std::string top_;
  const std::string inner_;
  std::vector<Statement> statements_;
  std::string name_;
  std::string base_;
  std::string interfaces_;
  std::string prototype_;
  std::string constructorParams_;
  std::vector<std::string> constructorBody_;
  std::vector<std::string> members_;
  size_t next_ = 0;
  size_t first_ = 0;         // the line of the class's guard
  std::string constructor_;  // the register the authoring tool keeps the constructor in
};

}  // namespace

std::vector<std::string> ClassFromInitClip(const std::vector<std::string>& lines, int indent) {
  if (indent < 1) return {};
  return ClassReader(lines, indent).Read();
}

}  // namespace trevanne
