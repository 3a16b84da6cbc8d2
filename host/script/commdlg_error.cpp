// Common-dialog errors: the thread's last one and the text of each code.
#include <cstddef>

#include "tarvix/message_boxes.h"

namespace {

// Pairs a code with the message that TranslateCommDlgExtendedError returns for it.
struct ErrorText {
  uint32_t code;
  const char* text;
};

constexpr ErrorText kTexts[] = {
    {0xFFFF, "Failure creating the dialog box."},
    {0x0001, "Invalid structure size."},
    {0x0002, "Failure initializing CD. Possibly\n\r do to insufficient memory."},
    {0x0003, "Dialog template missing."},
    {0x0004, "Instance handle missing."},
    {0x0005, "Failure loading a string."},
    {0x0006, "Failure finding a resource."},
    {0x0007, "Failure loading a resource."},
    {0x0008, "Failure locking a resource."},
    {0x0009, "Failure allocating memory."},
    {0x000A, "Failure locking memory."},
    {0x000B, "Hook procedure missing."},
    {0x000C, "Failure registering a window message."},
    {0x1001, "Printer setup failure."},
    {0x1002, "Failure parsing the printer strings."},
    {0x1003, "Failure returning the default printer."},
    {0x1004, "Failure loading the printer driver."},
    {0x1005, "Failure initializing the printer's device mode."},
    {0x1006, "Failure initializing the printer."},
    {0x1007, "No printer installed."},
    {0x1008, "No default printer."},
    {0x1009, "Printer data do not match."},
    {0x100A, "Failure creating the printer context."},
    {0x100B, "Printer not found."},
    {0x100C, "The default printer differs."},
    {0x2001, "No fonts exist."},
    {0x2002, "Maximum size below minimum size."},
    {0x3001, "Failure subclassing the list box."},
    {0x3002, "Invalid file name."},
    {0x3003, "File name buffer too small."},
    {0x4001, "Zero-length find buffer."},
    {0x5000, "Color choice failure."},
};

// Kept per thread, so a code stored by one thread never shows in another; each thread starts at 0
// until SetCommDlgExtendedError stores a code.
thread_local uint32_t t_last_error = 0;

}  // namespace

extern "C" {

// Linear search of the table; the first match wins, and a code not listed, 0 included, gives
// "Unknown error." The result is a string literal that lives as long as the process.
const char* TranslateCommDlgExtendedError(uint32_t code) {
  for (const ErrorText& e : kTexts)
    if (e.code == code) return e.text;
  return "Unknown error.";
}

// Reads the calling thread's last stored code without clearing it, so repeated calls return the
// same value.
uint32_t CommDlgExtendedError(void) { return t_last_error; }

// Overwrites the calling thread's code; only the latest store is kept.
void SetCommDlgExtendedError(uint32_t code) { t_last_error = code; }

}  // extern "C"
