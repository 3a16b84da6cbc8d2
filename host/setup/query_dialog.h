// The query dialog: a question and one push button per answer, stacked
// under it, run modally on the script thread that asks, over the main
// window. The first button is the default; Escape cancels.
#pragma once
#include <span>

#include "tarvix/wintypes.h"

namespace tvx::setup {

inline constexpr int kQueryTextId = 352;
inline constexpr int kQueryFirstButtonId = 512, kQueryButtonStep = 16;
// A taller dialog would not fit a template's 16-bit height.
inline constexpr int kQueryMaxChoices = 1000;
inline constexpr const char* kQueryCaption = "Query";

// The template for `choices` buttons (DialogTemplateDelete frees it); null
// without memory or for a count outside 1 ... kQueryMaxChoices.
void* QueryTemplateNew(int choices);

inline constexpr int kQueryCancelled = -1, kQueryNotMade = -2;
// The chosen button from 0, kQueryCancelled, or kQueryNotMade when the
// dialog could not be made.
int RunQueryDialog(const char* question, std::span<const char* const> choices);

}  // namespace tvx::setup
