/*
 * Turns a display list into PNG or SVG bytes and writes them to a file. SavePicture picks the
 * format from the extension. RenderPicture checks the size and calls RenderPng or RenderSvg, each
 * of which hands its surface to Draw, where a fresh CairoPainter replays the list over a white
 * background. Output reaches a string through the AppendBytes callback, and the unique_ptr
 * deleters free cairo objects on every return path. Failures are reported as text through optional
 * error pointers; Fail returns false so callers can return its result directly.
 */
#include "host/pictures/picture.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cctype>
#include <memory>
#include <system_error>

#include "host/pictures/cairo_painter.h"
#include "platform/atomic_file.h"

namespace tvx::pictures {

namespace {
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// With a null error the reason is dropped and only false is returned.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Called from cairo's C code: nothing may be thrown through it.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) try {
  // The closure is the std::string given when the stream was created.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
} catch (...) {
  // A failed append, such as bad_alloc, reaches cairo as out of memory, which ends the write.
  return CAIRO_STATUS_NO_MEMORY;
}

// Paints the surface white, then the list on it at scale device units to
// a logical one; false if cairo failed.
bool Draw(cairo_surface_t* surface, const plat::DisplayList& list, double scale, std::string* error) {
  Context cr(cairo_create(surface));
  // The scale is applied before the paint, but cairo_paint covers the whole clip regardless of the
  // scale.
  cairo_scale(cr.get(), scale, scale);
  cairo_set_source_rgb(cr.get(), RedOf(kSurfaceColor) / 255.0, GreenOf(kSurfaceColor) / 255.0,
                       BlueOf(kSurfaceColor) / 255.0);
  cairo_paint(cr.get());
  // A temporary painter starts from the default ReplayState, the recorder's initial state.
  CairoPainter(cr.get()).Replay(list.ops);
  // cairo errors stay on the context, so one check after all drawing catches any failure during
  // the replay.
  cairo_status_t status = cairo_status(cr.get());
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail(error, std::string("Cannot draw the picture: ") + cairo_status_to_string(status));
  return true;
}

bool RenderPng(const plat::DisplayList& list, std::string* bytes, std::string* error) {
  // RGB24 has no alpha, which is why Draw paints the background first.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, list.width, list.height));
  // A failed creation yields a surface in an error state rather than null, so its status is
  // checked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Fail(error, "Cannot draw the picture: not enough memory");
  if (!Draw(surface.get(), list, 1, error)) return false;
  // The surface is flushed so that all drawing reaches the pixels before they are encoded.
  cairo_surface_flush(surface.get());
  cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, bytes);
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail(error, std::string("Cannot make the PNG picture: ") + cairo_status_to_string(status));
  return true;
}

bool RenderSvg(const plat::DisplayList& list, std::string* bytes, std::string* error) {
  // An SVG pixel is 1/96 inch: a list recorded at another resolution (a
  // printer page) keeps its size on paper.
  double scale = list.dpi >= 1 && list.dpi <= 100000 ? 96.0 / list.dpi : 1;
  // Written to the string when the surface finishes.
  Surface surface(cairo_svg_surface_create_for_stream(AppendBytes, bytes, list.width * scale, list.height * scale));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Fail(error, "Cannot draw the picture: not enough memory");
  // Pixel units keep the document size in the same units as the scale above.
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  if (!Draw(surface.get(), list, scale, error)) return false;
  // The SVG text reaches the string only on finish; the status read afterwards also covers write
  // errors.
  cairo_surface_finish(surface.get());
  cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail(error, std::string("Cannot make the SVG picture: ") + cairo_status_to_string(status));
  return true;
}
}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Lowercased so that ".PNG" matches. The cast to unsigned char keeps tolower away from negative
  // values.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return PictureFormat::kPng;
  if (ext == ".svg") return PictureFormat::kSvg;
  return std::nullopt;
}

bool RenderPicture(const plat::DisplayList& list, PictureFormat format, std::string* bytes, std::string* error) {
  std::string why;
  // The size is checked before any surface is created.
  if (!DrawableSize(list.width, list.height, &why)) return Fail(error, why);
  std::string out;
  // Every format other than kPng renders as SVG.
  bool ok = format == PictureFormat::kPng ? RenderPng(list, &out, error) : RenderSvg(list, &out, error);
  // *bytes changes only on success; partial output stays in the discarded local string.
  if (ok) *bytes = std::move(out);
  return ok;
}

bool SavePicture(const plat::DisplayList& list, const std::filesystem::path& png_or_svg, std::string* error) {
  const std::string name = "\"" + png_or_svg.string() + "\"";
  std::optional<PictureFormat> format = PictureFormatOf(png_or_svg);
  if (!format) return Fail(error, "Cannot save the picture " + name + ": its name must end in .png or .svg");
  std::string bytes, why;
  if (!RenderPicture(list, *format, &bytes, &why)) return Fail(error, why + " (" + name + ")");
  int errno_value = 0;
  if (plat::ReplaceFileAtomically(png_or_svg, bytes, &errno_value)) return true;
  std::error_code ec;
  std::filesystem::file_status there = std::filesystem::status(png_or_svg, ec);
  // A non-regular file at the path is named first, then the errno message, then a generic reason.
  // The error_code form of status does not throw.
  std::string reason = !ec && std::filesystem::exists(there) && !std::filesystem::is_regular_file(there)
                           ? "a folder or device of that name is in the way"
                       : errno_value ? std::generic_category().message(errno_value)
                                     : "it cannot be replaced";
  return Fail(error, "Cannot write the picture " + name + ": " + reason);
}

}  // namespace tvx::pictures
