// DATACOL's Printl: the column as a DATACOL block of the data file.
#include "host/data/datacol.h"
#include "host/script/host_exports.h"
#include "tarvix/native.h"
#include "tarvix/output.h"

using namespace tvx::data;

extern "C" void ExpDataColPrintl(Evalue* result, int argc, Evalue* argv) {
  DataColRecord* d = DataColOfValue(argv);
  if (!d) ParameterError("DataCol", PARAM_INVALID_TYPE);
  OutDataColBlock(OutTagArg(argc, argv), &d->view);
  OutCommit();
}

namespace {
const tvx::HostExport kDataColPrintNatives[] = {TVX_NATIVE(ExpDataColPrintl)};
const tvx::HostExportRegistrar kRegistrar(kDataColPrintNatives);
}  // namespace
