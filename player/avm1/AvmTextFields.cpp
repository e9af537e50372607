#include "player/avm1/AvmTextFields.h"

#include <map>
#include <memory>
#include <utility>

#include "model/TextTags.h"
#include "player/avm1/AvmHtmlText.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmStyleSheet.h"
#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {
namespace {

constexpr uint16_t kMultiline = 0x0020;  // the edit text's first flag byte

Value Arg(const Args& a, size_t i) {
  return i < a.size() ? a[i] : Value();
}

std::string FieldText(AvmObject* field) {
  const auto it = field->internal.find("text");
  return it == field->internal.end() ? std::string() : it->second.s;
}

bool IsHtml(AvmMachine& m, AvmObject* field) {
  return m.ToBoolean(m.GetOf(field, "html"));
}

// The style sheet the field formats its HTML with; none without one.
AvmObject* StyleSheetOf(AvmObject* field) {
  const auto it = field->internal.find("styleSheet");
  return it != field->internal.end() && it->second.IsObject() ? it->second.o : nullptr;
}

HtmlOptions OptionsOf(AvmMachine& m, AvmObject* field) {
  HtmlOptions options;
  options.multiline = m.ToBoolean(m.GetOf(field, "multiline"));
  options.condenseWhite = m.ToBoolean(m.GetOf(field, "condenseWhite"));
  options.version = m.Version();
  if (AvmObject* sheet = StyleSheetOf(field)) {
    // Each element's style is read once a parse: a long text of the same few elements does
    // not make a format object per element.
    using Styles = std::map<std::pair<std::string, std::string>, std::optional<TextFormat>>;
    auto seen = std::make_shared<Styles>();
    options.styles = [&m, sheet, seen](const std::string& tag, const std::string& cls) {
      constexpr size_t kMaxRemembered = 4096;
      const auto key = std::make_pair(tag, cls);
      const auto it = seen->find(key);
      if (it != seen->end()) return it->second;
      std::optional<TextFormat> style = StyleOfElement(m, sheet, tag, cls);
      if (seen->size() < kMaxRemembered) seen->emplace(key, style);
      return style;
    };
  }
  return options;
}

// The field takes the text and runs of the HTML, which start from its new-text format.
void SetHtml(AvmMachine& m, AvmObject* field, const std::string& html, const HtmlOptions& options) {
  FieldFormats& formats = FormatsOfField(m, field);
  TextFormat base = formats.newFormat;
  // Before version 8 HTML paragraphs align left unless they say otherwise.
  if (m.Version() < 8) base.At(FormatField::Align) = Value("left");
  FormattedText parsed = ParseHtml(html, base, options, AvmMachine::kMaxString / 4);
  const std::string text = FromUnits(parsed.text);
  field->internal["text"] = Value(text);
  formats.textSeen = text;
  // New text goes on in the alignment of the last paragraph; an empty field aligns left.
  formats.newFormat.At(FormatField::Align) =
      parsed.runs.empty() ? Value("left") : parsed.runs.back().format.Get(FormatField::Align);
  formats.runs = std::move(parsed.runs);
}

// A field with a style sheet reads whatever it is given as HTML and answers htmlText with
// the markup as it was given.
void SetStyled(AvmMachine& m, AvmObject* field, const std::string& html) {
  SetHtml(m, field, html, OptionsOf(m, field));
  field->internal["htmlSource"] = Value(html);
}

Value GetHtmlText(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const bool styled = StyleSheetOf(self) != nullptr;
  if (styled) {
    const auto source = self->internal.find("htmlSource");
    if (source != self->internal.end()) return source->second;
  }
  if (!styled && !IsHtml(m, self)) return Value(FieldText(self));
  const FieldFormats& formats = FormatsOfField(m, self);
  return Value(WriteHtml({ToUnits(formats.textSeen), formats.runs}));
}

Value SetHtmlText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string v = m.ToString(Arg(a, 0));
  if (StyleSheetOf(self))
    SetStyled(m, self, v);
  else if (IsHtml(m, self))
    SetHtml(m, self, v, OptionsOf(m, self));
  else
    self->internal["text"] = Value(v);
  return {};
}

// The setter of text the field had before, which plain fields keep.
Value PlainTextSetter(AvmMachine& m) {
  const auto it = m.Global()->internal.find("textFieldTextSetter");
  return it == m.Global()->internal.end() ? Value() : it->second;
}

Value SetText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  if (StyleSheetOf(self)) {
    SetStyled(m, self, m.ToString(Arg(a, 0)));
    return {};
  }
  const Value plain = PlainTextSetter(m);
  if (plain.IsObject()) m.Call(plain, Value(self), a);
  return {};
}

Value GetStyleSheet(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* sheet = self ? StyleSheetOf(self) : nullptr;
  return sheet ? Value(sheet) : Value();
}

// Objects other than clips serve as style sheets; anything else takes the sheet away.
Value SetStyleSheet(AvmMachine&, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value v = Arg(a, 0);
  if (v.IsObject() && v.o->cls != ObjClass::Clip) {
    self->internal["styleSheet"] = v;
    return {};
  }
  self->internal.erase("styleSheet");
  self->internal.erase("htmlSource");
  return {};
}

void Accessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get, NativeFn set) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.setter = set ? m.NewNative(set) : nullptr;
  p.flags = PropFlag::DontEnum;
}

}  // namespace

void StartFieldText(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit) {
  StartFieldProperties(m, field, edit);
  if (!IsHtml(m, field)) return;
  HtmlOptions options;
  options.multiline = edit.Has(kMultiline);
  SetHtml(m, field, edit.InitialText, options);
}

void InstallTextFields(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "TextField");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  if (!proto.IsObject()) return;
  Accessor(m, proto.o, "htmlText", GetHtmlText, SetHtmlText);
  Accessor(m, proto.o, "styleSheet", GetStyleSheet, SetStyleSheet);
  if (Property* text = proto.o->Find(m.Key("text")); text && text->setter) {
    m.Global()->internal["textFieldTextSetter"] = Value(text->setter);
    text->setter = m.NewNative(SetText);
  }
  InstallStyleSheet(m);
  InstallTextFieldProperties(m, proto.o);
}

}  // namespace trevanne::avm1
