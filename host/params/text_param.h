// The text parameters, LABEL and NOTES: a text of at most Length - 1
// characters, the Length the script gave (the edit's limit), and the text
// the object was created with.
#pragma once
#include <new>
#include <string>
#include <string_view>

#include "host/params/param.h"

namespace tvx::params {

// The largest Length a script may give: what an edit control holds.
inline constexpr int32_t kMaxTextLength = 32767;

class TextParam : public Param {
 public:
  int32_t length = 1;
  std::string text, created;

  size_t Max() const { return size_t(length - 1); }
  // Keeps at most Max() characters of t; false, the text unchanged, when
  // memory ran out.
  bool Set(std::string_view t) noexcept;
};

// The Length argument: an INDEX from 1 to kMaxTextLength.
int32_t LengthArg(Evalue* argv, int k);
// A STRING or NIL (the empty text), else the parameter error `name`.
const char* TextOrNilArg(Evalue* argv, int k, const char* name);
// Stores text into p, cut; raises "Unable to allocate string" when it cannot.
void SetTextCut(TextParam* p, const char* text);

// A new T holding the text (cut) as its current and created text; none
// when memory runs out.
template <class T>
T* MakeText(int32_t length, const char* text, const char* prompt) noexcept {
  T* p = new (std::nothrow) T;
  if (!p) return nullptr;
  p->length = length;
  p->SetPrompt(prompt);
  if (!p->Set(text)) {
    delete p;
    return nullptr;
  }
  try {
    p->created = p->text;
  } catch (const std::bad_alloc&) {
    delete p;
    return nullptr;
  }
  return p;
}

}  // namespace tvx::params
