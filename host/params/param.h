// The parameter objects' common record: what every QUANT, IQUANT, TOGGLE,
// SELECTOR, LABEL, NOTES, POTEN, ONEPARAM and TWOPARAM holds (its object,
// its prompt, the unit its widget was sized with) and the widget and set
// file operations each kind gives its own body. The SetupItem callbacks
// are thin calls of these.
//
// Threads: an object belongs to its runner's script thread; the Setup
// dialog calls its widget on that thread too.
#pragma once
#include <cstdint>
#include <memory>

#include "host/params/widget_kit.h"
#include "tarvix/native.h"
#include "tarvix/setup_item.h"
#include "tarvix/value.h"

namespace tvx::params {

inline constexpr size_t kPromptMax = 27;

class Param {
 public:
  virtual ~Param() = default;

  ObjectRec* object = nullptr;  // the script object whose data this is
  char prompt[kPromptMax + 1] = {};
  int unit = 0;                 // the text-height unit of the last SetUnits

  const char* Tag() const { return object->tag; }
  void SetPrompt(const char* text);

  // ---- the widget (sizes in dialog units) ----
  virtual uint16_t ControlCount() const = 0;
  virtual int Height() const;  // WIDGETHEIGHT unless said otherwise
  virtual int Width() const = 0;
  // The controls at (x, y), in identifier order.
  virtual Layout Controls(int x, int y) const = 0;
  virtual void Init(const WidgetControls& c) { c.SetText(0, prompt); }
  virtual void Show(const WidgetControls& c) = 0;
  virtual void ShowDefault(const WidgetControls& c) = 0;
  virtual void Read(const WidgetControls& c) = 0;
  // A notification `code` from the control at `offset`: 1 when handled.
  virtual int Command(const WidgetControls&, uint32_t /*offset*/, WORD /*code*/) { return 0; }
  virtual void Focus(const WidgetControls& c) { c.Focus(1); }

  // ---- set files: nothing for an empty tag ----
  virtual void Save(const SetFileSet& set) const = 0;
  virtual void Restore(const SetFileSet& set) = 0;
};

// Makes the script object for p: of the receiver's class when the
// constructor was called on one, else of the class named cls_name, tagged
// tag (NIL or empty: the class name). None when there is no such class or
// no memory; p is then deleted. The tag must already have been checked.
ObjectRec* AdoptParam(const Evalue* receiver, const char* cls_name, Param* p, const Evalue* tag);

// The record of a parameter object of type T, or none.
Param* ParamOfValue(const Evalue* v);
template <class T>
T* ParamAs(const Evalue* v) {
  return dynamic_cast<T*>(ParamOfValue(v));
}

// Fills the record of a "Dialog" capability for p; returns 1.
int FillSetupItem(Param* p, SetupItem* item);

}  // namespace tvx::params

namespace tvx::params {

// The receiver of an instance function as a T; else the parameter error
// `name` (invalid type), which leaves by longjmp.
template <class T>
T* SelfAs(Evalue* argv, const char* name) {
  T* p = ParamAs<T>(argv);
  if (!p) ParameterError(name, PARAM_INVALID_TYPE);
  return p;
}

// The "Dialog" capability of the kind T: fills the record, or empties it
// and returns 0 for a value that is not a T.
template <class T>
int DialogOf(Evalue* value, void* record) {
  auto* item = static_cast<SetupItem*>(record);
  T* p = ParamAs<T>(value);
  if (!p) {
    *item = SetupItem{};
    return 0;
  }
  return FillSetupItem(p, item);
}

}  // namespace tvx::params
