// The dialog-template functions, for libraries that bind them by name. They
// are capabilities: their signatures are not a native's, so a script must
// not reach them through callin.
#include "host/script/interpreter/host_exports.h"
#include "tarvix/dialog_template.h"

namespace {

using tvx::HostExport;

const HostExport kDialogTemplateExports[] = {
    TVX_CAPABILITY(DialogTemplateNew), TVX_CAPABILITY(DialogSetWidget), TVX_CAPABILITY(DialogTemplateDelete),
    TVX_CAPABILITY(NthWidget),         TVX_CAPABILITY(Size_APDT),       TVX_CAPABILITY(Size_APDI),
};
const tvx::HostExportRegistrar kRegisterDialogTemplates(kDialogTemplateExports);

}  // namespace
