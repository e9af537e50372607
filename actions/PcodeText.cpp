/*
 * Turns action records into one-line texts for the coloured listing and the plain dump. Both walk
 * the script from 1 to Count() and call ActText, which first checks that the object's class fits
 * its action code, then builds the raw line and decodes it for the movie's version. Branch targets
 * print as "@" and a position in the same script, so they can be looked up among the numbered
 * lines. The DEBUGACT2 preference is read at each use and changes names, push values and line
 * numbers alike.
 */
#include "actions/PcodeText.h"

#include <algorithm>
#include <exception>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionFactory.h"
#include "actions/PushData.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "core/ScopeGuard.h"
#include "core/StatusManager.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

tActScript* ScriptOf(const Act* act) {
  return As<tActScript>(act->Parent);
}

// The position comes from the script that is the action's parent. An action without such a parent
// yields 0, a number no listed line carries, since lines start at 1.
std::string LinkIndex(const Act* act) {
  tActScript* script = ScriptOf(act);
  return std::to_string(script ? script->IndexOf(act->GetLink()) : 0);
}

// The owner supplies the script to search, so the target's own parent is not consulted.
std::string IndexText(const Act* owner, const Act* act) {
  tActScript* script = ScriptOf(owner);
  return std::to_string(script ? script->IndexOf(act) : 0);
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string SkipText(uint8_t skipCount) {
  return Prefs().DEBUGACT2 ? " (skip " + std::to_string(skipCount) + " actions)" : "";
}

std::string PushText(const PushAct& push) {
  std::string text;
  for (int32_t i = 1; i <= push.Values.Count(); ++i) {
    const PushData* value = push.Value(i);
    if (i > 1) text += ", ";
    text += Prefs().DEBUGACT2 ? value->TypedText() : value->PcodeText();
  }
  return text;
}

std::string UnknownText(const Act& act) {
  std::string text = "swfAction0x" + HexDigits(act.ActionID & 0xFF, 2) + " ";
  // The body bytes are shown only when the object is a GenericAct that holds some; otherwise the
  // line has just the code. A body of 1 and 255 is listed as two hex bytes with a comma between
  // them.
  const auto* generic = As<GenericAct>(&act);
  if (generic && !generic->Body.empty()) {
    text += " hexdata ";
    for (size_t i = 0; i < generic->Body.size(); ++i) {
      if (i > 0) text += ",";
      text += "0x" + HexDigits(generic->Body[i], 2);
    }
  }
  return text + " // Unknown action";
}

// The name, the parameters with their registers, the register count, what the function
// preloads or suppresses, and where its body ends.
std::string Function2Text(const std::string& name, const DefineFunction2Act& function) {
  using F = DefineFunction2Act;
  std::string text = name + " " + Quoted(function.Name) + " (";
  for (size_t i = 0; i < function.Params.size(); ++i) {
    const F::Param& param = function.Params[i];
    text += (i > 0 ? ", " : "") + std::string("r:") + std::to_string(param.Register) + "=" +
            Quoted(param.Name);
  }
  text += ") registers " + std::to_string(function.RegisterCount);
  static const std::pair<uint16_t, const char*> kFlags[] = {
      {F::PreloadThis, "this"},  {F::PreloadArguments, "arguments"}, {F::PreloadSuper, "super"},
      {F::PreloadRoot, "_root"}, {F::PreloadParent, "_parent"},      {F::PreloadGlobal, "_global"}};
  static const std::pair<uint16_t, const char*> kSuppressed[] = {
      {F::SuppressThis, "this"}, {F::SuppressArguments, "arguments"}, {F::SuppressSuper, "super"}};
  // Each word brings its own leading space, so an empty string means that no flag of the group is
  // set. With PreloadThis and PreloadRoot set, preload becomes " this _root" and the line gains ",
  // preload this _root".
  std::string preload, suppress;
  for (const auto& [flag, word] : kFlags)
    if (function.Flags & flag) preload += std::string(" ") + word;
  for (const auto& [flag, word] : kSuppressed)
    if (function.Flags & flag) suppress += std::string(" ") + word;
  if (!preload.empty()) text += ", preload" + preload;
  if (!suppress.empty()) text += ", suppress" + suppress;
  return text + " @" + LinkIndex(&function);
}

// Where each block ends (the action after it), and where the catch puts the thrown value.
std::string TryText(const std::string& name, const TryAct& block) {
  // With a catch into register 1 and a finally block, the text after the name reads like " @9,
  // catch r:1 @14, finally @18". Parts whose flag is clear are left out, so their end actions are
  // not looked up.
  std::string text = name + " @" + IndexText(&block, block.TryEnd);
  if (block.Flags & TryAct::HasCatch) {
    text += ", catch ";
    text += (block.Flags & TryAct::CatchInRegister) ? "r:" + std::to_string(block.CatchRegister)
                                                    : Quoted(block.CatchName);
    text += " @" + IndexText(&block, block.CatchEnd);
  }
  if (block.Flags & TryAct::HasFinally) text += ", finally @" + IndexText(&block, block.FinallyEnd);
  return text;
}

std::string GotoFrame2Text(const std::string& name, const GotoFrame2Act& go) {
  // Only the lowest bit decides between the two words: 3 gives AndPlay and 2 gives AndStop. The
  // debug form prints the whole value, so the other bits can be seen there.
  std::string text = name + ((go.Play & 1) ? "AndPlay" : "AndStop");
  if (go.HasSceneBias) text += " +" + std::to_string(go.SceneBias);
  if (Prefs().DEBUGACT2) text += " (play=" + std::to_string(go.Play) + ")";
  return text;
}

// The description over the movie's bytes.
std::string RawActText(const Act& act) {
  // The casts below are unchecked and rely on HasModelledType having accepted the action first. A
  // new case that casts here needs a matching case there.
  const std::string n = ActName(act.ActionID);
  switch (act.ActionID) {
    case ActCode::GotoFrame:
      // The stored frame counts from 0 and the text from 1, so a stored 0 is shown as 1.
      return n + " " + std::to_string(static_cast<const GotoFrameAct&>(act).Frame + 1);
    case ActCode::GetURL: {
      const auto& get = static_cast<const GetURLAct&>(act);
      return n + " '" + get.URL + "', '" + get.Target + "'";
    }
    case ActCode::StoreRegister:
      return n + " r:" + std::to_string(static_cast<const StoreRegisterAct&>(act).Register);
    case ActCode::ConstantPool: {
      std::string text = n + " ";
      const auto& pool = static_cast<const ConstantPoolAct&>(act).Pool;
      for (size_t i = 0; i < pool.size(); ++i) text += (i > 0 ? ", " : "") + Quoted(pool[i]);
      return text;
    }
    case ActCode::WaitForFrame: {
      const auto& wait = static_cast<const WaitForFrameAct&>(act);
      return n + " " + std::to_string(wait.Frame + 1) + " continue, else @" + LinkIndex(&act) +
             SkipText(wait.SkipCount);
    }
    case ActCode::WaitForFrame2:
      return n + " continue, else @" + LinkIndex(&act) +
             SkipText(static_cast<const WaitForFrame2Act&>(act).SkipCount);
    case ActCode::With:
    case ActCode::Jump:
    case ActCode::If:
      return n + " @" + LinkIndex(&act);
    case ActCode::DefineFunction:
      return n + " " + Quoted(static_cast<const DefineFunctionAct&>(act).Name) + " @" +
             LinkIndex(&act);
    case ActCode::DefineFunction2:
      return Function2Text(n, static_cast<const DefineFunction2Act&>(act));
    case ActCode::Try:
      return TryText(n, static_cast<const TryAct&>(act));
    case ActCode::SetTarget:
      return n + " " + Quoted(static_cast<const SetTargetAct&>(act).Target);
    case ActCode::GotoLabel:
      return n + " " + Quoted(static_cast<const GotoLabelAct&>(act).Label);
    case ActCode::Push:
      return n + " " + PushText(static_cast<const PushAct&>(act));
    case ActCode::GetURL2:
      return n + " (method=" + std::to_string(static_cast<const GetURL2Act&>(act).Method) + ")";
    case ActCode::GotoFrame2:
      return GotoFrame2Text(n, static_cast<const GotoFrame2Act&>(act));
    default:
      // ActName gives "?" for codes outside the action table, and that alone selects the hex form.
      // A known action without a case above shows only its name.
      return n == "?" ? UnknownText(act) : n;
  }
}

// Whether act has the modelled type of its code, so that the casts above hold.
bool HasModelledType(const Act& act) {
  switch (act.ActionID) {
    case ActCode::GotoFrame:
      return As<GotoFrameAct>(&act);
    case ActCode::GetURL:
      return As<GetURLAct>(&act);
    case ActCode::StoreRegister:
      return As<StoreRegisterAct>(&act);
    case ActCode::ConstantPool:
      return As<ConstantPoolAct>(&act);
    case ActCode::WaitForFrame:
      return As<WaitForFrameAct>(&act);
    case ActCode::WaitForFrame2:
      return As<WaitForFrame2Act>(&act);
    case ActCode::With:
      return As<WithAct>(&act);
    case ActCode::Jump:
    case ActCode::If:
      return As<JumpAct>(&act);
    case ActCode::DefineFunction:
      return As<DefineFunctionAct>(&act);
    case ActCode::DefineFunction2:
      return As<DefineFunction2Act>(&act);
    case ActCode::Try:
      return As<TryAct>(&act);
    case ActCode::SetTarget:
      return As<SetTargetAct>(&act);
    case ActCode::GotoLabel:
      return As<GotoLabelAct>(&act);
    case ActCode::Push:
      return As<PushAct>(&act);
    case ActCode::GetURL2:
      return As<GetURL2Act>(&act);
    case ActCode::GotoFrame2:
      return As<GotoFrame2Act>(&act);
    default:
      // Codes without a case are never cast unchecked: their text is the bare name, or
      // UnknownText, which tests the type itself.
      return true;
  }
}

}  // namespace

std::string ActName(uint16_t code) {
  if (!IsKnownAction(code)) return "?";
  return Prefs().DEBUGACT2 ? std::string("Action_") + ActionLongName(code) : ActionPcodeName(code);
}

std::string ActText(const Act* act) {
  if (!act) return "!!!ERROR!!!";
  // Listing and dump call this line by line, so a standard exception from one action turns into an
  // error text and the remaining lines still appear.
  try {
    if (!HasModelledType(*act)) return "!!ERROR!";
    std::string text = RawActText(*act);
    // Most texts are plain ASCII, which every version shows as it is.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      return text;
    // Without a parent script the bytes are decoded as version 5.
    tActScript* script = ScriptOf(act);
    return MovieTextToUtf8(text, script ? script->GetSwfVersion() : 5);
  } catch (const std::exception&) {
    return "!!ERROR!";
  }
}

void PcodeListing(tActScript& script, MyText& writer) {
  // Declared before the flush guard and therefore destroyed after it, so the busy state still
  // holds while the last text is flushed.
  const BusyScope busy("Generating p-code");
  // The listing so far is shown on every way out.
  const ScopeGuard flush([&writer] {
    // The guard may run while another exception is already on its way out; a second one escaping
    // from it would end the program.
    try {
      writer.Flush();
    } catch (...) {
    }
  });
  // The markers below read IsJumped, so the flags have to be brought up to date before the loop.
  script.UpdateIsJumpedFlags();
  const ColorSlots& colors = ScriptColors();
  const int32_t count = script.Count();
  int percent = -1;
  for (int32_t i = 1; i <= count; ++i) {
    const Act* act = script.GetAct(i);
    writer.Write(" ", colors.TextColor);
    // In debug mode each line is numbered and the colour tells jump targets from the rest.
    // Otherwise only jump targets get a number.
    if (Prefs().DEBUGACT2) {
      writer.Write("@" + std::to_string(i), act->IsJumped ? colors.KeywordColor : kGrey);
    } else if (act->IsJumped) {
      writer.Write("@" + std::to_string(i), colors.KeywordColor);
    }
    writer.Write("\t", colors.TextColor);
    writer.Write(ActText(act), colors.TextColor);
    writer.NewLine();
    const int now = static_cast<int>(static_cast<int64_t>(i) * 100 / count);
    if (now != percent) Status().SetProgress(percent = now);
  }
}

void DumpScript(DumpWriter& w, tActScript& script) {
  w.Begin("script");
  // The numbers match those of the listing, but jump targets are not marked, so the IsJumped flags
  // need no update here.
  for (int32_t i = 1; i <= script.Count(); ++i)
    w.Field("@" + std::to_string(i), ActText(script.GetAct(i)));
  w.End();
}

}  // namespace trevanne
