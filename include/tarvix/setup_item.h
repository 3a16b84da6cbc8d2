/* The record through which an object takes part in a Setup dialog and in
 * set files: filled by the object's "Dialog" capability (ClassSkill, called
 * with the object's value and the record), then driven by the dialog on the
 * script thread that runs it. Any callback may be none: the dialog then
 * skips that step for the widget. `object` is passed first to every
 * callback. Control identifiers first_id ... first_id + control_count - 1
 * belong to the widget; sizes are in dialog units. */
#ifndef TARVIX_SETUP_ITEM_H
#define TARVIX_SETUP_ITEM_H

#include <stdint.h>

#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*SetupUnitsFn)(void* object, int char_unit, int text_unit);
typedef int (*SetupSizeFn)(void* object);
typedef void (*SetupCreateFn)(void* object, void* dialog_template, uint32_t first_id, uint32_t first_item, int x,
                              int y);
typedef void (*SetupWindowFn)(void* object, HWND dialog, uint32_t first_id);
typedef void (*SetupSetFileFn)(void* object, const char* set_file, const char* set_name);
/* 1 when handled, else 0. */
typedef int (*SetupCommandFn)(void* object, HWND dialog, uint32_t first_id, uint32_t control_offset, WPARAM wparam);

typedef struct SetupItem {
  uint32_t first_id;          /* set by the dialog */
  void* object;
  uint16_t control_count;
  SetupUnitsFn SetUnits;      /* once per dialog, before sizing */
  SetupSizeFn Height;
  SetupSizeFn Width;
  SetupCreateFn Create;       /* adds the widget's controls to the template */
  SetupWindowFn Show;         /* current value into the controls */
  SetupWindowFn ShowDefault;  /* "&Default" */
  SetupWindowFn Read;         /* controls into the current value */
  SetupSetFileFn Restore;     /* from a set file into the current value */
  SetupSetFileFn Save;        /* the current value into a set file */
  SetupCommandFn Command;     /* a WM_COMMAND from one of the controls */
  SetupWindowFn Init;         /* once when the dialog opens: static texts */
  SetupWindowFn Focus;        /* when the dialog opens, first widget only */
} SetupItem;

#define TVX_DIALOG_SKILL "Dialog"

#ifdef __cplusplus
}
#endif

#endif
