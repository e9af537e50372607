/*
 * Decodes one script into a node tree under budgets taken from its action count, then prints the
 * tree as ActionScript. When decoding fails or the tree is too heavy to print, a warning and the
 * p-code listing take its place. The choice falls before anything is written to out, so the two
 * texts cannot mix.
 */
#include "decompiler/Decompile5.h"

#include <exception>

#include "actions/ActScript.h"
#include "actions/PcodeText.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/Preferences.h"
#include "decompiler/Decompile.h"
#include "decompiler/Exp.h"
#include "decompiler/ExpStr5.h"

namespace trevanne {

void DecompileFlash5(tActScript& script, MyText& out, bool forced) {
  DecompileFlash5(script, out, forced, nullptr);
}

void DecompileFlash5(tActScript& script, MyText& out, bool forced, std::vector<const Act*>* shown) {
  SelectColorScheme(Prefs().MXColors);
  const int32_t count = script.Count();
  const int64_t nodes = NodeBudget(count);
  ExpPool pool(nodes, WorkBudget(count));
  Exp* result = pool.New();
  const char* fallback = nullptr;
  try {
    DecodeActSrc(&script, result);
    if (PrintedWeight(result, nodes) > nodes) fallback = kTextTooLarge;
  } catch (const DecodeLimit& limit) {
    fallback = limit.message;
  } catch (const MyException&) {
    // This handler stands before the general one so that a MyException reaches the caller instead
    // of becoming a listing.
    throw;
  } catch (const std::exception&) {
    fallback = "DecodeActSrc:an error occured, p-code listing shown";
  }
  if (fallback) {
    // Whatever the script holds, its text stays complete.
    Warning(fallback);
    PcodeListing(script, out);
    if (shown) {
      for (int32_t i = 1; i <= count; ++i) shown->push_back(script.GetAct(i));
    }
    return;
  }
  pool.ResetWork();
  EKExpStr5(result, &out, forced, script.GetSwfVersion(), shown);
}

}  // namespace trevanne
