// What the service's PDF documents share: a US Letter PDF written into memory with cairo,
// text laid out by Pango in one bundled font, and the inks of the house style.
#pragma once

#include "service/storage.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <string_view>

namespace cvn::service::pdf {

// US Letter, in points.
inline constexpr double kPageWidth = 612, kPageHeight = 792;
inline constexpr const char *kFont = "DejaVu Sans";

struct Ink {
  double r, g, b;
};
inline constexpr Ink kBlack{0.11, 0.11, 0.12}, kGrey{0.38, 0.40, 0.43}, kAccent{0.05, 0.33, 0.55};

// How a text is set: its size in points, weight and ink; `max_lines` > 0 cuts a longer
// text with an ellipsis.
struct Style {
  double size = 11;
  bool bold = false;
  Ink ink = kBlack;
  int max_lines = 0;
  PangoAlignment align = PANGO_ALIGN_LEFT;
};

// Text with no byte that is not UTF-8: Pango draws nothing of an invalid string.
std::string valid_utf8(std::string_view text);

// A layout of plain text (never markup) `width` wide; the caller unrefs it.
PangoLayout *text_layout(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double width,
                         const Style &style);
// Draws plain text at (x, y) within `width`; returns the height it took.
double draw(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double x, double y,
            double width, const Style &style);
// The height the text would take.
double height_of(cairo_t *cr, PangoFontMap *fonts, std::string_view text, double width,
                 const Style &style);
void rule(cairo_t *cr, double x, double y, double width, Ink ink, double line = 0.8);

// A PDF of US Letter pages written into memory. Not thread-safe; one per document.
class Document {
public:
  explicit Document(std::string_view title);
  ~Document();
  Document(const Document &) = delete;
  Document &operator=(const Document &) = delete;

  cairo_t *cr() const { return cr_; }
  // Ends the page being drawn; what follows goes on a new one.
  void next_page();
  // The PDF's bytes, the page being drawn its last. Throws std::runtime_error when cairo
  // could not make it.
  Bytes finish();

private:
  Bytes bytes_;
  cairo_surface_t *surface_ = nullptr;
  cairo_t *cr_ = nullptr;
};

} // namespace cvn::service::pdf
