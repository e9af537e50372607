// Stands in for the Flash 5/6 decompiler until it is merged: the script's p-code listing.
#include "actions/oActScript.h"
#include "decompiler/Decompile5.h"
#include "decompiler/oMyText.h"
#include "decompiler/pcodeutil.h"

namespace trevanne {

void DecompileFlash5(tActScript& script, MyText& out, bool) {
  PcodeListing(script, out);
  out.Flush();
}

}  // namespace trevanne
