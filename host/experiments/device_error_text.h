// The device's words for why an acquisition would not start: the device
// error messages are formats with the device's name and, for the modes, a
// number.
#pragma once
#include <cstddef>

#include "tarvix/wintypes.h"

namespace tvx::experiments {

// Fills `text` (at most size - 1 characters) with the message of device
// error `code` for the board `label`.
void DeviceErrorText(char* text, size_t size, DWORD code, const char* label, int number);

}  // namespace tvx::experiments
