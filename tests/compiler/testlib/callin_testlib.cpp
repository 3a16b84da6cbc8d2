// Two natives that say which one was called: INDEX 1 and INDEX 2.
#include "tarvix/native.h"

namespace {
void First(Evalue* result, int, Evalue*) { IndexSet(result, 1); }
void Second(Evalue* result, int, Evalue*) { IndexSet(result, 2); }

const TvxExport kExports[] = {
    {"ExpFirst", 1, reinterpret_cast<TvxAnyFn>(&First), 0},
    {"ExpSecond", 2, reinterpret_cast<TvxAnyFn>(&Second), 0},
};
}  // namespace

extern "C" {
TVX_EXPORT_TABLE(kExports)
}
