/*
 * Lays out text with Pango, paints it with cairo and collects the PDF in a byte vector. A Document
 * owns the surface and context: callers hand its cr() to the drawing functions, break pages with
 * next_page() and call finish() once, last. Measuring and drawing both go through text_layout, so
 * a measured height matches the drawn one for the same text, width and style.
 */
#include "service/documents/pdf_drawing.h"

#include <cairo-pdf.h>

#include <stdexcept>

namespace cvn::service::pdf {
namespace {

// Cairo calls this with successive pieces of the file, some of them not until the surface is
// finished, so the vector is incomplete before then.
cairo_status_t append_bytes(void *closure, const unsigned char *data, unsigned int length) {
  auto *out = static_cast<Bytes *>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string valid_utf8(std::string_view text) {
  const char *end = nullptr;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end))
    return std::string(text);
  gchar *fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

PangoLayout *text_layout(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double width,
                         const Style &style) {
  PangoContext *context = pango_font_map_create_context(fonts);
  pango_cairo_update_context(cr, context);
  PangoLayout *layout = pango_layout_new(context);
  g_object_unref(context); // the layout keeps its own reference
  PangoFontDescription *font = pango_font_description_new();
  pango_font_description_set_family(font, kFont);
  // An absolute size ignores the font map's resolution, so 11 means 11 page units, here points.
  // Pango counts in 1/PANGO_SCALE of a unit.
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, style.align);
  if (style.max_lines > 0) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // Pango reads a negative height as a line count: -2 allows two lines per paragraph before the
    // ellipsis.
    pango_layout_set_height(layout, -style.max_lines);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

double height_of(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double width,
                 const Style &style) {
  PangoLayout *layout = text_layout(cr, fonts, text, width, style);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(h) / PANGO_SCALE;
}

double draw(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double x, double y,
            double width, const Style &style) {
  PangoLayout *layout = text_layout(cr, fonts, text, width, style);
  cairo_set_source_rgb(cr, style.ink.r, style.ink.g, style.ink.b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(h) / PANGO_SCALE;
}

void rule(cairo_t *cr, double x, double y, double width, Ink ink, double line) {
  cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
  cairo_set_line_width(cr, line);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + width, y);
  cairo_stroke(cr);
}

Document::Document(std::string_view title) {
  // Cairo keeps the address of bytes_ for as long as the surface lives, so the Document must stay
  // where it is.
  surface_ = cairo_pdf_surface_create_for_stream(&append_bytes, &bytes_, kPageWidth, kPageHeight);
  const std::string t(title);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, t.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Corvane");
  cr_ = cairo_create(surface_);
}

Document::~Document() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void Document::next_page() {
  cairo_show_page(cr_);
}

Bytes Document::finish() {
  // This ends the last page, so a next_page() just before finish() would add a blank one.
  cairo_show_page(cr_);
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  // The status is read after finishing, which can still raise write errors, and before the surface
  // is released.
  const cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("the document could not be drawn: ") +
                             cairo_status_to_string(status));
  return std::move(bytes_);
}

} // namespace cvn::service::pdf
