/*
 * Builds the list of requests for a clearance letter and draws a letter as a PDF.
 * letter_requests() puts the common asks around the letter's own, and write() draws whatever list
 * its LetterContent holds. Drawing works down the page with a running y that grows by the height
 * each text took, while the footer is placed from the bottom edge. The font map is the one thing
 * calls share, and a mutex guards it.
 */
#include "service/letters/letter_pdf.h"

#include "service/documents/pdf_drawing.h"
#include "service/letters/letter_catalogue.h"

#include <algorithm>
#include <stdexcept>

namespace cvn::service {
namespace {

using pdf::kAccent;
using pdf::kBlack;
using pdf::kGrey;
using pdf::kPageHeight;
using pdf::kPageWidth;
using pdf::rule;
using pdf::valid_utf8;

// One-inch margins.
constexpr double kMargin = 72;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;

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

// Draws plain text (never markup) at (x, y) within `width`; returns the height it took.
// `max_lines` cuts a longer text with an ellipsis.
double draw(cairo_t *cr, PangoFontMap *fonts, const std::string &text, double x, double y,
            double width, double size, bool bold, pdf::Ink ink, int max_lines = 0,
            PangoAlignment align = PANGO_ALIGN_LEFT) {
  return pdf::draw(cr, fonts, text, x, y, width, pdf::Style{size, bold, ink, max_lines, align});
}

} // namespace

// pango_cairo_font_map_new() hands over a reference, which the destructor gives back. Keeping the
// type here spares the header any Pango include.
struct LetterPdfWriter::Fonts {
  PangoFontMap *map = pango_cairo_font_map_new();
  ~Fonts() { g_object_unref(map); }
};

// For letter 11 with insulin used, the list has six items: two common asks, the A1C, the insulin
// form, low blood sugar, and the closing one. The A1C is recognised by its exact text, so a stored
// request that differs by one character brings no form.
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
// Defined here, where Fonts is complete: unique_ptr cannot delete a type that is only declared, as
// it is in the header.
LetterPdfWriter::~LetterPdfWriter() = default;

Bytes LetterPdfWriter::write(const LetterContent &content) const {
  std::lock_guard lock(mutex_);
  pdf::Document document("Request for medical information");
  cairo_t *cr = document.cr();
  PangoFontMap *fonts = fonts_->map;
  const std::string name = valid_utf8(content.driver_name);
  const std::string condition = valid_utf8(content.condition);

  // The top of the next item, in points down from the page's top edge. The first line starts at
  // 54, inside the margin.
  double y = kMargin - 18;
  draw(cr, fonts, "Corvane", kMargin, y, kTextWidth / 2, 10, true, kAccent);
  draw(cr, fonts, content.date, kMargin + kTextWidth / 2, y, kTextWidth / 2, 10, false, kGrey, 1,
       PANGO_ALIGN_RIGHT);
  // The two halves of the top line share one y and their heights are not added, so a fixed step
  // moves past both.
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
    // The bullet did not move y, so the text starts level with it. It is indented by 22 and
    // narrower by 22, which keeps its right edge on the margin.
    y += draw(cr, fonts, request, kMargin + 22, y, kTextWidth - 22, 11, false, kBlack, 3) + 5;
  }
  y += 4;
  y += draw(cr, fonts, "Please add anything else you think the examiner should know.", kMargin, y,
            kTextWidth, 11, false, kBlack) +
       26;

  // The doctor's part: a line for each entry, the signature's the longest.
  for (const char *label : {"Doctor's name", "Practice and phone", "Signature", "Date"}) {
    draw(cr, fonts, label, kMargin, y, 130, 10, false, kGrey);
    // The line starts where the label's 130 points end. Steps are fixed, so the four entries take
    // 120 points.
    rule(cr, kMargin + 130, y + 13, kTextWidth - 130, kBlack);
    y += 30;
  }

  // Measured from the bottom edge and not from y, so the footer stays in place however many
  // requests were drawn.
  const double footer_top = kPageHeight - kMargin - 30;
  rule(cr, kMargin, footer_top - 8, kTextWidth, kGrey, 0.5);
  draw(cr, fonts, std::string(kFooter), kMargin, footer_top, kTextWidth, 8.5, false, kGrey, 3);

  return document.finish();
}

} // namespace cvn::service
