// The catalog list windows.
#include "Shots.h"

#include "catalogs/TfrmApriCatalogo.h"
#include "catalogs/TfrmCreaCatalogo.h"

namespace {

const bool creaCatalogo = Shots::add("creacatalogo", [] { return new TfrmCreaCatalogo; });
// Lists the sample folder's catalogs when shown.
const bool apriCatalogo = Shots::add("apricatalogo", [] { return new TfrmApriCatalogo; });

} // namespace
