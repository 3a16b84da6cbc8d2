// Reads a Windows DLGTEMPLATE in memory (the form tarvix/dialog_template.h
// writes, and the general one: class and title as ordinals or UTF-16
// strings, DS_SETFONT's font, creation data). Like Windows it trusts the
// template's own counts: the caller vouches for the memory.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

struct TemplateItem {
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT units{};  // dialog units
  int id = 0;
  int class_ordinal = 0;   // 0 when the class is named
  std::string class_name;  // when named
  std::string title;       // Latin-1; characters beyond it become '?'
  const void* creation_data = nullptr;  // null when none
};

struct DialogTemplateData {
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT units{};
  std::string class_name;  // empty: the dialog class
  std::string title;
  std::vector<TemplateItem> items;
};

// None for a null template or an extended one (DLGTEMPLATEEX), which this
// layer does not read.
std::optional<DialogTemplateData> ReadDialogTemplate(const void* dialog_template);

}  // namespace tvx::plat
