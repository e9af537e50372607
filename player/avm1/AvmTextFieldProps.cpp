// The properties of text fields that are neither their text nor their box: the instance's
// _alpha, _visible and _name, and the settings the player keeps for each field, coerced as it
// coerces them and started from the flags of the field's edit-text character.
#include <cmath>
#include <utility>

#include "core/As.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmFieldBox.h"
#include "player/avm1/AvmFocus.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextFields.h"
#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {
namespace {

using player::DisplayNode;

bool IsField(AvmMachine& m, AvmObject* o) {
  const Value ctor = m.GetOf(m.Global(), "TextField");
  return o && o->cls == ObjClass::Other && ctor.IsObject() && m.InstanceOf(o, ctor.o);
}

// ---- the settings kept for each field ----

enum class SettingKind { Flag, Color, Choice, Count, Chars, Scroll };
struct Setting {
  const char* name;
  SettingKind kind;
  Value initial;
  std::vector<const char*> choices;  // Choice: the names taken (lower case)
};

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> table = {
      {"multiline", SettingKind::Flag, Value(false), {}},
      {"wordWrap", SettingKind::Flag, Value(false), {}},
      {"password", SettingKind::Flag, Value(false), {}},
      {"condenseWhite", SettingKind::Flag, Value(false), {}},
      {"border", SettingKind::Flag, Value(false), {}},
      {"background", SettingKind::Flag, Value(false), {}},
      {"selectable", SettingKind::Flag, Value(true), {}},
      {"embedFonts", SettingKind::Flag, Value(false), {}},
      {"mouseWheelEnabled", SettingKind::Flag, Value(true), {}},
      {"backgroundColor", SettingKind::Color, Value(0xFFFFFF), {}},
      {"borderColor", SettingKind::Color, Value(0), {}},
      {"type", SettingKind::Choice, Value("dynamic"), {"dynamic", "input"}},
      {"maxChars", SettingKind::Count, Value::Null(), {}},
      {"restrict", SettingKind::Chars, Value::Null(), {}},
      // Without the lines laid out there is nothing to scroll.
      {"scroll", SettingKind::Scroll, Value(1), {}},
      {"hscroll", SettingKind::Scroll, Value(0), {}},
  };
  return table;
}

constexpr size_t kSettingCount = 16;  // the rows of Settings()

std::string KeyOf(size_t index) {
  return std::string("tf.") + Settings()[index].name;
}

Value Coerce(AvmMachine& m, const Setting& s, const Value& v, const Value& now) {
  switch (s.kind) {
    case SettingKind::Flag:
      return Value(m.ToBoolean(v));
    case SettingKind::Color:
      return Value(static_cast<double>(ToUint32(m.ToNumber(v)) & 0xFFFFFF));
    case SettingKind::Choice: {
      std::string text = m.ToString(v);
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* choice : s.choices) {
        if (text == choice) return Value(text);
      }
      return now;
    }
    case SettingKind::Count: {
      const double n = m.ToNumber(v);
      return v.IsNullish() || !std::isfinite(n) || n <= 0 ? Value::Null() : Value(std::trunc(n));
    }
    case SettingKind::Chars:
      if (v.IsNullish()) return Value::Null();
      {
        const std::string text = m.ToString(v);
        return text.empty() ? Value::Null() : Value(text);
      }
    case SettingKind::Scroll:
      return now;
  }
  return now;
}

template <size_t I>
Value GetSetting(AvmMachine&, AvmObject* self, Args&) {
  if (!self) return {};
  const auto it = self->internal.find(KeyOf(I));
  return it == self->internal.end() ? Settings()[I].initial : it->second;
}

template <size_t I>
Value SetSetting(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  Args none;
  const Value now = GetSetting<I>(m, self, none);
  self->internal[KeyOf(I)] = Coerce(m, Settings()[I], Arg(a, 0), now);
  return {};
}

template <size_t... I>
void SettingAccessors(AvmMachine& m, AvmObject* proto, std::index_sequence<I...>) {
  (InstallAccessor(m, proto, Settings()[I].name, GetSetting<I>, SetSetting<I>), ...);
}

// textColor reads the colour of the new-text format and sets it for the text too.
Value GetTextColor(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return FormatsOfField(m, self).newFormat.Get(FormatField::Color);
}

Value SetTextColor(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  FieldFormats& formats = FormatsOfField(m, self);
  const Value color(static_cast<double>(ToUint32(m.ToNumber(Arg(a, 0))) & 0xFFFFFF));
  formats.newFormat.At(FormatField::Color) = color;
  for (FormatRun& run : formats.runs) run.format.At(FormatField::Color) = color;
  return {};
}

// A fresh list each time: the field keeps no filters of its own.
Value GetFilters(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const auto it = self->internal.find("filters");
  std::vector<Value> list;
  if (it != self->internal.end() && it->second.IsObject()) list = it->second.o->elements;
  return Value(m.NewArray(std::move(list)));
}

Value SetFilters(AvmMachine& m, AvmObject* self, Args& a) {
  const Value v = Arg(a, 0);
  if (!self) return {};
  if (v.IsObject() && v.o->cls == ObjClass::Array)
    self->internal["filters"] = Value(m.NewArray(v.o->elements));
  else
    self->internal.erase("filters");
  return {};
}

// ---- where the instance stands ----

enum class Place { Alpha, Visible, Name };

template <Place P>
Value GetPlace(AvmMachine& m, AvmObject* self, Args&) {
  if (!self || !IsField(m, self)) return {};
  if (P == Place::Visible) {
    const auto it = self->internal.find("visible");
    return it != self->internal.end() ? it->second : Value(true);
  }
  DisplayNode* node = FieldNode(m, self);
  if (!node) return {};
  if (P == Place::Alpha) return Value(node->Color.mult[3] * 100);
  return Value(node->Name);
}

template <Place P>
Value SetPlace(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || !IsField(m, self)) return {};
  const Value v = Arg(a, 0);
  if (P == Place::Visible) {
    self->internal["visible"] = Value(m.ToBoolean(v));
    focus::Check(m);
    return {};
  }
  DisplayNode* node = FieldNode(m, self);
  if (!node) return {};
  if (P == Place::Name) {
    node->Name = m.ToString(v);
    return {};
  }
  const double n = m.ToNumber(v);
  // The player keeps the factor in 1/256 steps.
  if (std::isfinite(n)) node->Color.mult[3] = std::trunc(n / 100 * 256) / 256;
  return {};
}

template <Place P>
void PlaceAccessor(AvmMachine& m, AvmObject* proto, const char* name) {
  InstallAccessor(m, proto, name, GetPlace<P>, SetPlace<P>);
}

void Store(AvmObject* field, const char* name, const Value& v) {
  field->internal[std::string("tf.") + name] = v;
}

}  // namespace

namespace {

// The character of every field a script makes. An object, not a pointer to one that is never
// freed: the model counts its objects and reports any still alive when the program ends.
struct ScriptFieldCharacter : DefineEditTextTag {
  ScriptFieldCharacter() {
    TagID = TagCode::DefineEditText;
    Flags = 0x0008;  // read-only: a dynamic text
    Bounds.Xmin = Bounds.Xmax = Bounds.Ymin = Bounds.Ymax = 0;
  }
};

}  // namespace

Tag* ScriptTextFieldTag() {
  static ScriptFieldCharacter tag;
  return &tag;
}

void StartFieldProperties(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit) {
  // The edit text's flags: the first flag byte low, the second high.
  constexpr uint16_t kWordWrap = 0x0040, kMultiline = 0x0020, kPassword = 0x0010,
                     kReadOnly = 0x0008, kHasMaxLength = 0x0002, kAutoSize = 0x4000,
                     kNoSelect = 0x1000, kBorder = 0x0800, kUseOutlines = 0x0100;
  Store(field, "multiline", Value(edit.Has(kMultiline)));
  Store(field, "wordWrap", Value(edit.Has(kWordWrap)));
  Store(field, "password", Value(edit.Has(kPassword)));
  Store(field, "type", Value(edit.Has(kReadOnly) ? "dynamic" : "input"));
  // The border flag draws the border and the background both.
  Store(field, "border", Value(edit.Has(kBorder)));
  Store(field, "background", Value(edit.Has(kBorder)));
  Store(field, "selectable", Value(!edit.Has(kNoSelect)));
  Store(field, "embedFonts", Value(edit.Has(kUseOutlines)));
  if (edit.Has(kAutoSize)) FormatsOfField(m, field).autoSize = "left";
  if (edit.Has(kHasMaxLength) && edit.MaxLength > 0)
    Store(field, "maxChars", Value(static_cast<double>(edit.MaxLength)));
}

void InstallTextFieldProperties(AvmMachine& m, AvmObject* proto) {
  SettingAccessors(m, proto, std::make_index_sequence<kSettingCount>());
  InstallAccessor(m, proto, "textColor", GetTextColor, SetTextColor);
  InstallAccessor(m, proto, "filters", GetFilters, SetFilters);
  PlaceAccessor<Place::Alpha>(m, proto, "_alpha");
  PlaceAccessor<Place::Visible>(m, proto, "_visible");
  PlaceAccessor<Place::Name>(m, proto, "_name");
}

}  // namespace trevanne::avm1
