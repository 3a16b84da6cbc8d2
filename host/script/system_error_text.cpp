// The system's texts for its error codes.
#include <cstddef>

#include "tarvix/message_boxes.h"
#include "tarvix/wintypes.h"

namespace {

// One pairing of an error code with its fixed text.
struct ErrorText {
  uint32_t code;
  const char* text;
};

// The codes the host can name, each with its system message; any code not listed falls back to the
// text in TranslateLastError.
constexpr ErrorText kTexts[] = {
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

// Searches the table from the start and returns the first entry whose code equals the one asked
// for, so a code listed twice would always give its earlier text. The returned text is static and
// must not be freed or changed by the caller.
extern "C" const char* TranslateLastError(uint32_t code) {
  // The table is short enough that a plain walk is used; the order of its entries has no other
  // meaning.
  for (const ErrorText& e : kTexts)
    if (e.code == code) return e.text;
  // Any code absent from the table, whether unknown or simply left out, gets this single text
  // rather than a null pointer.
  return "Error not found.";
}
