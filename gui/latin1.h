// Text crosses between the models and Qt as Latin-1: the scripts' text is
// 8-bit, one character per byte.
#pragma once
#include <QString>
#include <string>

namespace tvx::gui {

inline QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

inline std::string ToLatin1(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace tvx::gui
