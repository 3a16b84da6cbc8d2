// Running an ESA filter chain: the streaming handler pushes each sample in
// on the board's acquisition thread. No allocation and no locks: the chain
// is built, with all its storage, by EsaFilterCreate.
#pragma once
#include "tarvix/circ_buffer.h"

namespace tvx::pstat::esa {

// Feeds one input element to the first stage and carries each stage's
// output on to the next while stages have one. True when the final stage
// gave an output, which is then in *out. Unfiltered, a stage passes the
// input element itself on, at the same points as it would filter.
bool PushSample(EsaFilter& chain, const EsaElement& in, bool filtering, EsaElement* out);

}  // namespace tvx::pstat::esa
