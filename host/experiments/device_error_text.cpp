#include "host/experiments/device_error_text.h"

#include <cstdio>
#include <cstring>

#include "tarvix/devices.h"

namespace tvx::experiments {

void DeviceErrorText(char* text, size_t size, DWORD code, const char* label, int number) {
  const char* format = ErrorFormat(int(code));
  // The format comes from a fixed table whose entries hold at most a %s
  // and then a %d; anything else is printed as it stands.
  const char* ps = std::strstr(format, "%s");
  const char* pd = std::strstr(format, "%d");
  if (ps && pd && ps < pd && !std::strchr(pd + 2, '%'))
    std::snprintf(text, size, format, label, number);
  else if (ps && !pd && !std::strchr(ps + 2, '%'))
    std::snprintf(text, size, format, label);
  else
    std::snprintf(text, size, "%s", format);
}

}  // namespace tvx::experiments
