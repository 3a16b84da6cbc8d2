/* Dialog templates built in memory: the Setup dialog and the parameter
 * widgets lay out their dialogs at run time and hand the template to
 * DialogBoxIndirectParam / CreateDialogIndirectParam.
 *
 * Layout (as in Windows): a DLGTEMPLATE header followed by empty menu, class
 * and title words, padded to 4 bytes; then one DLGITEMTEMPLATE per item, each
 * followed by the 0xFFFF class ordinal form, an empty title and no creation
 * data, padded to 4. Coordinates are dialog units. */
#ifndef TARVIX_DIALOG_TEMPLATE_H
#define TARVIX_DIALOG_TEMPLATE_H

#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every item slot zeroed; menu, class and title empty. NULL on failure
 * (a negative count or no memory). */
void* DialogTemplateNew(DWORD style, int item_count, int x, int y, int cx, int cy);
/* Fills item item_index; WS_CHILD | WS_VISIBLE are added to style. An index
 * outside the template is ignored. */
void DialogSetWidget(void* dialog_template, int item_index, int control_id, int class_ordinal, DWORD style, int x,
                     int y, int cx, int cy);
void DialogTemplateDelete(void* dialog_template);
/* The n-th item (from 0); NULL outside the template. */
void* NthWidget(void* dialog_template, int n);
int Size_APDT(void); /* padded header size */
int Size_APDI(void); /* padded size of one item */

/* Dialog metrics in dialog units: 11, 10 and 8 for the standard font until
 * the Setup dialog recomputes them. */
extern int WIDGETHEIGHT, EDITHEIGHT, STATICHEIGHT;

/* ---- dialogs made from templates, and their controls ----
 * As in Windows; the instance is ignored. A modal dialog runs on the calling
 * thread (a script thread may call it) with its owner disabled. Dialog base
 * units are fixed: 6 pixels across, 12 down. */
HWND CreateDialogIndirectParam(void* instance, const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param);
intptr_t DialogBoxIndirectParam(void* instance, const void* dialog_template, HWND owner, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, intptr_t result);
BOOL MapDialogRect(HWND dialog, RECT* rect);
long GetDialogBaseUnits(void);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
/* The focus of the calling thread, which must own the window. */
HWND SetFocus(HWND window);
HWND GetFocus(void);
BOOL EnableWindow(HWND window, BOOL enable);

#ifdef __cplusplus
}
#endif

#endif
