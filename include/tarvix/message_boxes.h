/* Message boxes for the libraries, and the texts of system and common-dialog
 * error codes. */
#ifndef TARVIX_MESSAGE_BOXES_H
#define TARVIX_MESSAGE_BOXES_H

#include <stdint.h>

#include "tarvix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Formats the text with lvsprintf (at most 1024 characters) and shows it
 * with the caption (none: "Error") and the style's low 16 bits; returns the
 * button pressed. */
int VMessageBox(TvxWindow owner, const char* caption, unsigned style, const char* format, ...);

/* An error box captioned "Last Error" with the text of the thread's last
 * system error code. */
void LastErrorMessage(TvxWindow owner);
/* An error box captioned "Common Dialog Error" with the text of the
 * thread's last common-dialog error. */
void CommDlgExtendedErrorMessage(TvxWindow owner);

/* The system's text for an error code; "Error not found." for others. */
const char* TranslateLastError(uint32_t code);
/* The text of a common-dialog error code; "Unknown error." for others. */
const char* TranslateCommDlgExtendedError(uint32_t code);

/* The calling thread's last common-dialog error (0: none); the common
 * dialogs set it when they fail. */
uint32_t CommDlgExtendedError(void);
void SetCommDlgExtendedError(uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
