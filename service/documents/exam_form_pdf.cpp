/*
 * Turns a driver's stored record into a printable PDF of the driver's part of the medical
 * examination form, in two steps. exam_form_content() first reduces the record, the signature and
 * the dates to display strings, replacing absent or unreadable answers with fixed wording, so the
 * drawing step needs no access to storage. ExamFormPdfWriter::write() then lays those strings out
 * top to bottom through a Flow, whose cursor `y` is shared by its methods and by write() itself.
 * Flow's put() leaves the cursor alone while text(), heading() and row() move it, so callers of
 * put() must call ensure() first and advance `y` afterwards. The font map is kept between
 * documents and guarded by a mutex.
 */
#include "service/documents/exam_form_pdf.h"

#include "service/documents/health_items.h"
#include "service/documents/pdf_drawing.h"
#include "service/exam_forms.h"
#include "service/json_reader.h"
#include "service/questionnaire.h"

#include <cmath>
#include <ctime>
#include <numbers>

namespace cvn::service {
namespace {

using pdf::kAccent;
using pdf::kBlack;
using pdf::kGrey;
using pdf::Style;

constexpr double kMargin = 54;
constexpr double kTextWidth = pdf::kPageWidth - 2 * kMargin;
constexpr double kTop = kMargin + 14; // below the running head
// Body content stops here; the 16 points taken off above the margin leave space for the page
// number, which footer() draws at kBottom + 8.
constexpr double kBottom = pdf::kPageHeight - kMargin - 16;
constexpr double kLabelWidth = 190;
constexpr double kAnswerWidth = 80;

constexpr std::string_view kCertification =
    "I certify that the above information is complete and true to the best of my knowledge. I "
    "understand that inaccurate, false or missing information may invalidate the examination "
    "and my medical certificate, and that giving intentionally false information may carry "
    "civil or criminal penalties.";

// "03/15/2027", in UTC.
std::string us_date(UnixSeconds at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  // tm_mon counts from 0 and tm_year from 1900, hence the two corrections: tm_mon 2 and tm_year
  // 127 print as 03 and 2027.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return text;
}

// Code 0 and any unknown code fall through to "Not answered", so callers can use 0 for a missing
// or unreadable answer.
std::string answer_word(int code) {
  switch (code) {
  case 1:
    return "Yes";
  case 2:
    return "No";
  case 3:
    return "Not sure";
  default:
    return "Not answered";
  }
}

std::string yes_no(const std::string &value) {
  return value.empty() ? "Not given" : value;
}

// The stored signature as an image surface turned back upright (the app stores it a quarter
// turn clockwise); null when the bytes are not a PNG of a sensible size.
cairo_surface_t *upright_signature(const Bytes &png) {
  // The PNG header: 8 signature bytes, then the IHDR chunk with width and height.
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes cover the signature (8), the chunk length (4), the chunk type (4), the width (4) and
  // the height (4). The size test must come first, because the later tests and be32(20) read up to
  // byte 23.
  if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
      std::string_view(reinterpret_cast<const char *>(png.data()) + 12, 4) != "IHDR")
    return nullptr;
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
           (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]};
  };
  // The size is checked from the header before cairo decodes anything, so a small file that claims
  // huge dimensions never leads to a huge image buffer.
  if (be32(16) == 0 || be32(20) == 0 || be32(16) > kMaxSignaturePixels ||
      be32(20) > kMaxSignaturePixels)
    return nullptr;
  // Read position for the callback below. It can live on the stack because cairo finishes reading
  // before the create call returns.
  struct Reader {
    const Bytes &bytes;
    std::size_t at = 0;
  } reader{png};
  cairo_surface_t *stored = cairo_image_surface_create_from_png_stream(
      [](void *closure, unsigned char *data, unsigned int length) {
        auto *r = static_cast<Reader *>(closure);
        // `at` never passes the end, so the subtraction cannot wrap. A truncated file gives a read
        // error here rather than a short copy.
        if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes.begin() + static_cast<std::ptrdiff_t>(r->at), length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  // On failure cairo returns a surface in an error state, not null, and that surface still has to
  // be destroyed.
  if (cairo_surface_status(stored) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(stored);
    return nullptr;
  }
  const int w = cairo_image_surface_get_width(stored), h = cairo_image_surface_get_height(stored);
  // A quarter turn counterclockwise: the stored image's right edge becomes the top.
  cairo_surface_t *upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, h, w);
  cairo_t *cr = cairo_create(upright);
  // Together these map a stored point (x, y) to (y, w - x). For a stored image 80 wide and 240
  // high, the top right corner (80, 0) lands at (0, 0) of an upright image 240 wide and 80 high.
  cairo_translate(cr, 0, w);
  cairo_rotate(cr, -std::numbers::pi / 2);
  cairo_set_source_surface(cr, stored, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(stored);
  if (cairo_surface_status(upright) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(upright);
    return nullptr;
  }
  // The caller owns the returned surface and must destroy it.
  return upright;
}

// Where the next thing goes: a cursor down the pages, starting a new page (with its running
// head and page number) when something does not fit.
class Flow {
public:
  // Keeps a reference to the document and a plain pointer to the font map, so both must outlive
  // the Flow. Nothing is drawn here, so the first page gets no running head.
  Flow(pdf::Document &doc, PangoFontMap *fonts, std::string head)
      : doc_(doc), fonts_(fonts), head_(std::move(head)) {}

  cairo_t *cr() const { return doc_.cr(); }
  PangoFontMap *fonts() const { return fonts_; }
  double y = kMargin;

  // Room for `height` more on this page, or a new page.
  void ensure(double height) {
    // Starts one new page at most, so `height` has to be smaller than a page's body; text of
    // unlimited length goes through text() instead.
    if (y + height > kBottom) new_page();
  }
  // The footer has to come before next_page() and the increment, since it numbers the page being
  // left. The last page is never left this way, so write() calls footer() for it.
  void new_page() {
    footer();
    doc_.next_page();
    ++page_;
    pdf::draw(cr(), fonts_, head_, kMargin, kMargin - 18, kTextWidth, {8, false, kGrey, 1});
    y = kTop;
  }
  void footer() {
    pdf::draw(cr(), fonts_, "Page " + std::to_string(page_), kMargin, kBottom + 8, kTextWidth,
              {8, false, kGrey, 1, PANGO_ALIGN_RIGHT});
  }
  double height(std::string_view text, double width, const Style &style) const {
    return pdf::height_of(cr(), fonts_, text, width, style);
  }
  // Draws at the cursor without moving it; returns the height.
  double put(std::string_view text, double x, double width, const Style &style) {
    return pdf::draw(cr(), fonts_, text, x, y, width, style);
  }
  // Text set line by line, going on to the next page wherever a line does not fit, so no
  // text is ever cut. The cursor ends below it.
  void text(std::string_view text, double x, double width, const Style &style) {
    PangoLayout *layout = pdf::text_layout(cr(), fonts_, text, width, style);
    PangoLayoutIter *it = pango_layout_get_iter(layout);
    double origin = y; // the page position of the layout's top
    double end = y;
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(it, nullptr, &logical);
      const double top = static_cast<double>(logical.y) / PANGO_SCALE;
      const double bottom = top + static_cast<double>(logical.height) / PANGO_SCALE;
      if (origin + bottom > kBottom) {
        new_page();
        origin = y - top;
      }
      const double baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
      // Set again for each line, because new_page() may have just drawn the grey footer and
      // running head.
      cairo_set_source_rgb(cr(), style.ink.r, style.ink.g, style.ink.b);
      cairo_move_to(cr(), x + static_cast<double>(logical.x) / PANGO_SCALE, origin + baseline);
      pango_cairo_show_layout_line(cr(), pango_layout_iter_get_line_readonly(it));
      end = origin + bottom;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    y = end;
  }

  void heading(std::string_view title) {
    // Covers the 20 points of spacing below plus a one-line title, so the title and its rule stay
    // on one page.
    ensure(48);
    y += 10;
    y += put(title, kMargin, kTextWidth, {13, true, kAccent}) + 3;
    pdf::rule(cr(), kMargin, y, kTextWidth, kAccent, 0.6);
    y += 7;
  }
  // A label and its value beside it; the value flows on when it is long.
  void row(const std::string &label, const std::string &value) {
    const Style label_style{9.5, false, kGrey};
    const Style value_style{10.5, false, kBlack};
    const std::string shown = value.empty() ? "\u2014" : pdf::valid_utf8(value);
    // A long value asks for 40 points at most: one 200 points high starts on this page if 40 are
    // free and flows on, instead of leaving a large gap. A short value asks for its full height.
    ensure(std::max(height(label, kLabelWidth - 8, label_style),
                    std::min(height(shown, kTextWidth - kLabelWidth, value_style), 40.0)));
    const double top = y;
    const double label_height = put(label, kMargin, kLabelWidth - 8, label_style);
    text(shown, kMargin + kLabelWidth, kTextWidth - kLabelWidth, value_style);
    // When the label is taller than the value, the next row must clear the label: with top 100, a
    // label of 24 and a value of 13, y goes from 113 to 124. A y above `top` means the value ran
    // on to a new page, where the label takes no space.
    if (y == top || (y > top && y < top + label_height)) y = top + label_height;
    y += 5;
  }

private:
  pdf::Document &doc_;
  PangoFontMap *fonts_;
  std::string head_;
  int page_ = 1;
};

} // namespace

ExamFormContent exam_form_content(const RecordFields &stored, const std::string &registered_name,
                                  std::optional<Bytes> signature,
                                  std::optional<UnixSeconds> signed_at, UnixSeconds now) {
  const RecordFields derived = derived_fields(stored, registered_name);
  // A stored field wins over a derived one of the same name, even when the stored one is empty. A
  // name found in neither gives an empty string.
  const auto field = [&](const char *name) {
    auto it = stored.find(name);
    if (it != stored.end()) return it->second;
    it = derived.find(name);
    return it == derived.end() ? std::string() : it->second;
  };
  ExamFormContent c;
  c.driver_name = field("full_name");
  const std::string gender = field("gender");
  const std::string dob = field("dob_year").empty() ? std::string()
                                                    : field("dob_month") + "/" + field("dob_day") +
                                                          "/" + field("dob_year");
  // Listed in print order. Empty values are kept, because row() prints a dash for them, while the
  // yes_no() entries say "Not given".
  c.driver = {
      {"Last name", field("last_name")},
      {"First name", field("first_name")},
      {"Middle initial", field("middle_initial")},
      {"Date of birth", dob},
      {"Sex", gender == "M"   ? "Male"
              : gender == "F" ? "Female"
                              : ""},
      {"Street address", field("address")},
      {"City", field("city")},
      {"State", field("state")},
      {"Zip code", field("zip")},
      {"Phone", field("phone") == "--" ? "" : field("phone")},
      {"Driver's license number", field("license")},
      {"Issuing state", field("issuing_state")},
      {"CLP/CDL applicant or holder", yes_no(field("clp_cdl"))},
      {"Medical certificate ever denied or issued for less than 2 years",
       yes_no(field("certificate_2years"))},
  };
  c.history = {
      {"Medications", field("medications")},
      {"Surgeries", field("surgeries")},
      {"Other health history", field("other_history")},
      {"Treating providers", field("treating_providers")},
  };

  // The questionnaire as the service stored it (questionnaire.h): a JSON list of 32 codes
  // and one of 32 texts.
  std::vector<int> codes(kHealthItemCount, 0);
  std::vector<std::string> details(kHealthItemCount);
  // Bad JSON, a short list or an entry outside 0 to 3 leaves the default 0 in place, and extra
  // entries are ignored. For example [1, 7, 3] gives 1, 0, 3, so the second item prints as "Not
  // answered".
  if (const auto parsed = json::parse(field(kAnswersField)))
    if (const auto *items = parsed->get<json::Array>())
      for (std::size_t i = 0; i < items->size() && i < kHealthItemCount; ++i)
        if (const auto *d = (*items)[i].get<double>(); d && *d >= 0 && *d <= 3)
          codes[i] = static_cast<int>(*d);
  if (const auto parsed = json::parse(field(kAnswerDetailsField)))
    if (const auto *items = parsed->get<json::Array>())
      for (std::size_t i = 0; i < items->size() && i < kHealthItemCount; ++i)
        if (const auto *text = (*items)[i].get<std::string>()) details[i] = *text;
  for (std::size_t i = 0; i < kHealthItemCount; ++i)
    c.answers.push_back({std::string(kHealthItems[i]), answer_word(codes[i]), details[i]});
  // Expects a single digit: "2" becomes 2 and prints "No". An empty or longer value counts as 0,
  // and any other character falls outside 1 to 3, so both print "Not answered".
  const std::string insulin = field(kInsulinUsedField);
  c.insulin_used = answer_word(insulin.size() == 1 ? insulin[0] - '0' : 0);

  if (signature) c.signature_png = std::move(*signature);
  if (signed_at) c.signed_on = us_date(*signed_at);
  c.prepared_on = us_date(now);
  return c;
}

// Owns the font map; pango_cairo_font_map_new() returns a reference that the destructor gives
// back.
struct ExamFormPdfWriter::Fonts {
  PangoFontMap *map = pango_cairo_font_map_new();
  ~Fonts() { g_object_unref(map); }
};

ExamFormPdfWriter::ExamFormPdfWriter() : fonts_(std::make_unique<Fonts>()) {}
// Defined here because destroying the unique_ptr needs the complete Fonts type.
ExamFormPdfWriter::~ExamFormPdfWriter() = default;

Bytes ExamFormPdfWriter::write(const ExamFormContent &content) const {
  // Calls on one writer share its font map, and Pango objects must not be used from two threads at
  // once, so documents are written one at a time.
  std::lock_guard lock(mutex_);
  pdf::Document document("Medical examination report form: driver health history");
  const std::string name = pdf::valid_utf8(content.driver_name);
  Flow flow(document, fonts_->map, "Driver health history of " + name);

  // Starts at the height where later pages carry their running head. The two put() calls share
  // this line because neither moves the cursor.
  flow.y = kMargin - 18;
  flow.put("Corvane", kMargin, kTextWidth / 2, {10, true, kAccent, 1});
  flow.put("Prepared " + content.prepared_on, kMargin + kTextWidth / 2, kTextWidth / 2,
           {9, false, kGrey, 1, PANGO_ALIGN_RIGHT});
  flow.y += 26;
  flow.y += flow.put("Medical Examination Report Form", kMargin, kTextWidth, {18, true, kBlack});
  flow.y += flow.put("The driver's part: driver information and health history, as " + name +
                         " filled it in with the Corvane app",
                     kMargin, kTextWidth, {10.5, false, kGrey}) +
            4;

  flow.heading("Driver information");
  for (const auto &[label, value] : content.driver)
    flow.row(label, value);

  flow.heading("Medications, surgeries and other health history");
  for (const auto &[label, value] : content.history)
    flow.row(label, value);

  flow.heading("Driver health history");
  flow.text("Do you have, or have you ever had, any of the following? Every \"Yes\" is explained "
            "below its question.",
            kMargin, kTextWidth, {9.5, false, kGrey});
  flow.y += 6;
  // What remains after the number column (26), the answer column and a gap of 8.
  const double item_width = kTextWidth - 26 - kAnswerWidth - 8;
  for (std::size_t i = 0; i < content.answers.size(); ++i) {
    const HealthAnswer &a = content.answers[i];
    const Style item_style{10.5, false, kBlack};
    // Measured before drawing so that number, question and answer stay together on one page; the
    // height also moves the cursor past a question that wraps.
    const double h = flow.height(a.item, item_width, item_style);
    flow.ensure(h + 4);
    // Number, item, answer: the order a text reader takes them in.
    flow.put(std::to_string(i + 1) + ".", kMargin, 24, {10.5, true, kGrey});
    flow.put(a.item, kMargin + 26, item_width, item_style);
    flow.put(a.answer, kMargin + kTextWidth - kAnswerWidth, kAnswerWidth,
             {10.5, true, a.answer == "Yes" ? kAccent : kBlack, 1, PANGO_ALIGN_RIGHT});
    flow.y += h + 2;
    // kInsulinItem is compared with the printed number, which starts at 1, not with the index.
    if (i + 1 == kInsulinItem && a.answer == "Yes") {
      flow.ensure(16);
      flow.put("Insulin used", kMargin + 26, item_width, {10, false, kGrey});
      flow.y += flow.put(content.insulin_used, kMargin + kTextWidth - kAnswerWidth, kAnswerWidth,
                         {10, true, kBlack, 1, PANGO_ALIGN_RIGHT}) +
                2;
    }
    if (!a.explanation.empty()) {
      // Room for about one line is enough, since text() carries a long explanation over page
      // breaks.
      flow.ensure(14);
      flow.text("Explanation: " + pdf::valid_utf8(a.explanation), kMargin + 26, kTextWidth - 26,
                {10, false, kBlack});
      flow.y += 2;
    }
    flow.y += 3;
    pdf::rule(flow.cr(), kMargin, flow.y, kTextWidth, pdf::Ink{0.85, 0.86, 0.88}, 0.4);
    flow.y += 5;
  }

  flow.heading("Driver certification");
  flow.text(std::string(kCertification), kMargin, kTextWidth, {10.5, false, kBlack});
  flow.y += 12;
  constexpr double kSignatureWidth = 240, kSignatureHeight = 80;
  // Reserves the whole block at once: the 80-point box plus 50 for the rule, the name and the
  // date, which are drawn below without further checks.
  flow.ensure(kSignatureHeight + 50);
  flow.put("Driver's signature", kMargin, 150, {9.5, false, kGrey});
  const double box_x = kMargin + 150, box_y = flow.y;
  if (cairo_surface_t *image =
          content.signature_png.empty() ? nullptr : upright_signature(content.signature_png)) {
    const double w = cairo_image_surface_get_width(image),
                 h = cairo_image_surface_get_height(image);
    // The smaller ratio keeps the proportions and fits both limits: a 480 by 100 image gets
    // min(0.5, 0.8) = 0.5 and is drawn 240 by 50. The translation then moves it down 80 - 50 = 30
    // points so that it rests on the signature line.
    const double scale = std::min(kSignatureWidth / w, kSignatureHeight / h);
    cairo_t *cr = flow.cr();
    // Save and restore keep the scaling from affecting the rule, name and date drawn next.
    cairo_save(cr);
    cairo_translate(cr, box_x, box_y + kSignatureHeight - h * scale);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
  } else {
    flow.put(content.signature_png.empty() ? "Not signed yet in the app"
                                           : "The stored signature could not be read",
             box_x, kSignatureWidth, {10, false, kGrey});
  }
  // Counted from the box, not from what was drawn, so the line sits at the same place with or
  // without a signature.
  flow.y = box_y + kSignatureHeight + 2;
  pdf::rule(flow.cr(), box_x, flow.y, kSignatureWidth, kBlack);
  flow.y += 4;
  flow.y += flow.put(name, box_x, kSignatureWidth, {9.5, false, kGrey, 1}) + 8;
  flow.put("Date", kMargin, 150, {9.5, false, kGrey});
  flow.y += flow.put(content.signed_on.empty() ? "\u2014" : content.signed_on, box_x,
                     kSignatureWidth, {10.5, false, kBlack, 1}) +
            8;
  flow.footer();
  return document.finish();
}

} // namespace cvn::service
