// The texts of the system's error codes and of the common dialogs' errors,
// and the thread's last common-dialog error.
#include <cstddef>

#include "tarvix/message_boxes.h"
#include "tarvix/wintypes.h"

namespace {

// Pairs a code with its fixed text. Both tables are searched from the front, so order only matters
// if a code appears twice, and then the first entry wins.
struct ErrorText {
  uint32_t code;
  const char* text;
};

// System error texts. Some entries are keyed by named constants from the wintypes header and
// others by bare numbers; all are compared as uint32_t.
constexpr ErrorText kSystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {14, "Not enough storage is available to complete this operation."},
    {21, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {80, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {183, "Cannot create a file when that file already exists."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {997, "Overlapped I/O operation is in progress."},
    {1167, "The device is not connected."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_INVALID_THREAD_ID, "Invalid thread identifier."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_NOT_ENOUGH_QUOTA, "Not enough quota is available to process this command."},
};

}  // namespace

// Linear search over kSystemTexts. Any code without an entry gets the fixed text "Error not
// found." rather than null, so the result can go straight to a message box.
extern "C" const char* TranslateLastError(uint32_t code) {
  for (const ErrorText& e : kSystemTexts)
    if (e.code == code) return e.text;
  return "Error not found.";
}

namespace {

// Common-dialog error texts, searched the same way. Code 0 has no entry here, so
// TranslateCommDlgExtendedError(0) yields "Unknown error."
constexpr ErrorText kCommDlgTexts[] = {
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

// The last common-dialog error, kept per thread. Because it is thread_local, a code stored on one
// script thread is never read on another. It starts at 0 on each thread.
thread_local uint32_t t_last_error = 0;

}  // namespace

extern "C" {

// Same linear search as TranslateLastError, with its own fallback text; it never returns null.
const char* TranslateCommDlgExtendedError(uint32_t code) {
  for (const ErrorText& e : kCommDlgTexts)
    if (e.code == code) return e.text;
  return "Unknown error.";
}

// Returns what SetCommDlgExtendedError last stored on this thread, or 0 if nothing was stored;
// reading does not clear it.
uint32_t CommDlgExtendedError(void) { return t_last_error; }

// Overwrites the thread's value. Nothing here resets it, so an old code stays readable until the
// next call.
void SetCommDlgExtendedError(uint32_t code) { t_last_error = code; }

}  // extern "C"
