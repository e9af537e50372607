#include "player/avm1/AvmTextFields.h"

#include "model/TextTags.h"
#include "player/avm1/AvmHtmlText.h"
#include "player/avm1/AvmMachine.h"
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

HtmlOptions OptionsOf(AvmMachine& m, AvmObject* field) {
  HtmlOptions options;
  options.multiline = m.ToBoolean(m.GetOf(field, "multiline"));
  options.condenseWhite = m.ToBoolean(m.GetOf(field, "condenseWhite"));
  return options;
}

// The field takes the text and runs of the HTML, which start from its new-text format.
void SetHtml(AvmMachine& m, AvmObject* field, const std::string& html, const HtmlOptions& options) {
  FieldFormats& formats = FormatsOfField(m, field);
  FormattedText parsed = ParseHtml(html, formats.newFormat, options, AvmMachine::kMaxString / 4);
  const std::string text = FromUnits(parsed.text);
  field->internal["text"] = Value(text);
  formats.textSeen = text;
  formats.runs = std::move(parsed.runs);
}

Value GetHtmlText(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  if (!IsHtml(m, self)) return Value(FieldText(self));
  const FieldFormats& formats = FormatsOfField(m, self);
  return Value(WriteHtml({ToUnits(formats.textSeen), formats.runs}));
}

Value SetHtmlText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string v = m.ToString(Arg(a, 0));
  if (IsHtml(m, self))
    SetHtml(m, self, v, OptionsOf(m, self));
  else
    self->internal["text"] = Value(v);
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
}

}  // namespace trevanne::avm1
