#include "service/letters/letter_pdf.h"

#include "service/letters/letter_catalogue.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

namespace cvn::service {
namespace {

// US Letter in points, with one-inch margins.
constexpr double kPageWidth = 612, kPageHeight = 792, kMargin = 72;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr const char *kFont = "DejaVu Sans";

constexpr std::string_view kFirstRequests[] = {
    "The diagnosis, when it began, and how it is treated now.",
    "Every medication you prescribe for it, with the dose and how often it is taken.",
};
constexpr std::string_view kLastRequest =
    "Whether, in your view, the condition is stable and controlled, and any limit on work you "
    "advise.";
constexpr std::string_view kFooter =
    "The certified medical examiner decides whether the driver meets the federal standards and "
    "for how long a medical certificate is issued. This letter asks for information only; it "
    "does not promise any outcome of the examination.";

struct Ink {
  double r, g, b;
};
constexpr Ink kBlack{0.11, 0.11, 0.12}, kGrey{0.38, 0.40, 0.43}, kAccent{0.05, 0.33, 0.55};

cairo_status_t append_bytes(void *closure, const unsigned char *data, unsigned int length) {
  auto *out = static_cast<Bytes *>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws plain text (never markup) at (x, y) within `width`; returns the height it took.
// `max_lines` cuts a longer text with an ellipsis.
double draw(cairo_t *cr, PangoFontMap *fonts, const std::string &text, double x, double y,
            double width, double size, bool bold, Ink ink, int max_lines = 0,
            PangoAlignment align = PANGO_ALIGN_LEFT) {
  PangoContext *context = pango_font_map_create_context(fonts);
  pango_cairo_update_context(cr, context);
  PangoLayout *layout = pango_layout_new(context);
  PangoFontDescription *font = pango_font_description_new();
  pango_font_description_set_family(font, kFont);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, align);
  if (max_lines > 0) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -max_lines);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  return static_cast<double>(h) / PANGO_SCALE;
}

void rule(cairo_t *cr, double x, double y, double width, Ink ink, double line = 0.8) {
  cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
  cairo_set_line_width(cr, line);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + width, y);
  cairo_stroke(cr);
}

// Text with no byte that is not UTF-8: Pango draws nothing of an invalid string.
std::string valid_utf8(const std::string &text) {
  const char *end = nullptr;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) return text;
  gchar *fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

} // namespace

struct LetterPdfWriter::Fonts {
  PangoFontMap *map = pango_cairo_font_map_new();
  ~Fonts() { g_object_unref(map); }
};

std::vector<std::string> letter_requests(const ClearanceLetter &letter, bool insulin_used) {
  std::vector<std::string> out(std::begin(kFirstRequests), std::end(kFirstRequests));
  for (const std::string &request : letter.requests) {
    out.push_back(request);
    // The form comes right after the A1C, unless the letter asks for it itself.
    if (insulin_used && request == kA1cRequest &&
        std::find(letter.requests.begin(), letter.requests.end(), kInsulinFormRequest) ==
            letter.requests.end())
      out.emplace_back(kInsulinFormRequest);
  }
  out.emplace_back(kLastRequest);
  return out;
}

LetterPdfWriter::LetterPdfWriter() : fonts_(std::make_unique<Fonts>()) {}
LetterPdfWriter::~LetterPdfWriter() = default;

Bytes LetterPdfWriter::write(const LetterContent &content) const {
  std::lock_guard lock(mutex_);
  Bytes pdf;
  cairo_surface_t *surface =
      cairo_pdf_surface_create_for_stream(&append_bytes, &pdf, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 "Request for medical information");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Corvane");
  cairo_t *cr = cairo_create(surface);
  PangoFontMap *fonts = fonts_->map;
  const std::string name = valid_utf8(content.driver_name);
  const std::string condition = valid_utf8(content.condition);

  double y = kMargin - 18;
  draw(cr, fonts, "Corvane", kMargin, y, kTextWidth / 2, 10, true, kAccent);
  draw(cr, fonts, content.date, kMargin + kTextWidth / 2, y, kTextWidth / 2, 10, false, kGrey, 1,
       PANGO_ALIGN_RIGHT);
  y += 30;
  y +=
      draw(cr, fonts, "Request for medical information", kMargin, y, kTextWidth, 18, true, kBlack) +
      4;
  y +=
      draw(cr, fonts, "Condition: " + condition, kMargin, y, kTextWidth, 12, true, kAccent, 2) + 10;
  rule(cr, kMargin, y, kTextWidth, kGrey, 0.5);
  y += 10;
  y += draw(cr, fonts, "Patient: " + name, kMargin, y, kTextWidth, 11, false, kBlack, 2) + 2;
  if (!content.date_of_birth.empty())
    y += draw(cr, fonts, "Date of birth: " + valid_utf8(content.date_of_birth), kMargin, y,
              kTextWidth, 11, false, kBlack, 1) +
         2;
  y += 12;
  y += draw(cr, fonts, "To the treating doctor,", kMargin, y, kTextWidth, 11, false, kBlack) + 6;
  y += draw(cr, fonts,
            "your patient drives a commercial motor vehicle and must pass the US DOT medical "
            "examination. The certified medical examiner may ask for information about the "
            "condition named above. Please give the following, on this page or on your "
            "letterhead, so that your patient can take it to the examination:",
            kMargin, y, kTextWidth, 11, false, kBlack) +
       8;
  for (const std::string &request : content.requests) {
    draw(cr, fonts, "\u2022", kMargin + 6, y, 12, 11, false, kAccent);
    y += draw(cr, fonts, request, kMargin + 22, y, kTextWidth - 22, 11, false, kBlack, 3) + 5;
  }
  y += 4;
  y += draw(cr, fonts, "Please add anything else you think the examiner should know.", kMargin, y,
            kTextWidth, 11, false, kBlack) +
       26;

  // The doctor's part: a line for each entry, the signature's the longest.
  for (const char *label : {"Doctor's name", "Practice and phone", "Signature", "Date"}) {
    draw(cr, fonts, label, kMargin, y, 130, 10, false, kGrey);
    rule(cr, kMargin + 130, y + 13, kTextWidth - 130, kBlack);
    y += 30;
  }

  const double footer_top = kPageHeight - kMargin - 30;
  rule(cr, kMargin, footer_top - 8, kTextWidth, kGrey, 0.5);
  draw(cr, fonts, std::string(kFooter), kMargin, footer_top, kTextWidth, 8.5, false, kGrey, 3);

  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("the letter could not be drawn: ") +
                             cairo_status_to_string(status));
  return pdf;
}

} // namespace cvn::service
