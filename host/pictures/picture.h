// Display lists saved as picture files, without a window system: PNG for
// the pixels the windows show, SVG for a drawing that scales. The format
// follows the file name's extension. Any thread; nothing is shared.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/recording_dc.h"

namespace tvx::pictures {

enum class PictureFormat { kPng, kSvg };

// From the extension, in any case; none for another one.
std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path);

// The file's bytes; false with the reason in *error (if given).
bool RenderPicture(const plat::DisplayList& list, PictureFormat format, std::string* bytes, std::string* error);

// Replaces the file whole, so that no reader sees half a picture and a
// failure leaves the old one; false with the reason in *error (if given),
// which names the file.
bool SavePicture(const plat::DisplayList& list, const std::filesystem::path& png_or_svg, std::string* error);

}  // namespace tvx::pictures
