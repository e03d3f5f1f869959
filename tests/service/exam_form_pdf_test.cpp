// The completed form as a PDF, read back with poppler-utils: every answer beside its item,
// every explanation whole (also one that runs on to the next page), the personal and medical
// data, and the signature turned back upright.
#include "service/documents/exam_form_pdf.h"
#include "service/documents/health_items.h"

#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace cvn::service {
namespace {

namespace fs = std::filesystem;

// A stored signature: 40 wide, 120 high (the app's upright 120 x 40 turned a quarter turn
// clockwise), green, with a red square in its top right corner, which is the top left of
// the signature as written.
const Bytes kStoredSignature = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x78, 0x08, 0x02, 0x00, 0x00, 0x00, 0x0f, 0x12, 0x27,
    0xcd, 0x00, 0x00, 0x00, 0x54, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xcd, 0xb1, 0x09, 0x00,
    0x00, 0x08, 0x04, 0xb1, 0xdf, 0x7f, 0x69, 0xdd, 0x40, 0x2b, 0xc1, 0x22, 0x70, 0xdd, 0x15, 0x49,
    0x2a, 0x47, 0xcd, 0x3f, 0x60, 0x30, 0x18, 0xfc, 0x10, 0xde, 0x64, 0x30, 0x18, 0x0c, 0x06, 0x83,
    0xc1, 0x60, 0x30, 0x18, 0x0c, 0x06, 0x83, 0xc1, 0x60, 0x30, 0x18, 0x0c, 0x06, 0x83, 0xc1, 0x60,
    0x30, 0x18, 0x0c, 0x06, 0x83, 0xc1, 0x60, 0x30, 0x18, 0x0c, 0x06, 0x83, 0xc1, 0x60, 0x30, 0x18,
    0x0c, 0x06, 0x83, 0xc1, 0x60, 0x30, 0x18, 0x3c, 0xd6, 0xea, 0x0c, 0xae, 0x4f, 0xe3, 0x27, 0xea,
    0xbf, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The text without any white space, so line breaks wherever the layout put them do not
// matter.
std::string squeezed(const std::string &text) {
  std::string out;
  // The cast matters because isspace takes values of unsigned char: where char is signed, the
  // UTF-8 bytes of "ü" would reach it as negative numbers, which is undefined. White space inside
  // a line goes too, so expected texts must be written without blanks: "12 Freight Road" is looked
  // for as "12FreightRoad".
  for (const char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Builds a JSON array of strings by hand, in the form the record keeps its explanations. It
// escapes the quote, the backslash and the line feed; other control characters would pass through
// raw and make invalid JSON, so test texts must not hold them. An empty list gives [].
std::string json_list(const std::vector<std::string> &texts) {
  std::string out = "[";
  for (const std::string &t : texts) {
    // A size over 1 means an element has been written, since even an empty text adds its two
    // quotes. The list {"", "a"} thus becomes ["","a"], and empty explanations keep their place.
    if (out.size() > 1) out += ',';
    out += '"';
    for (const char c : t) {
      if (c == '"' || c == '\\') out += '\\';
      // The line feed becomes the two characters \n and the raw byte is skipped, because JSON
      // allows no bare line feed inside a string.
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    out += '"';
  }
  return out + "]";
}

// Makes a record as storage holds it, with every value as text. The two lists go in as JSON arrays
// whose position is the item's index from zero, so entry 12 belongs to item 13 on the form.
RecordFields driver_record(const std::vector<int> &answers,
                           const std::vector<std::string> &explanations) {
  RecordFields f;
  f["first_name"] = "Dana";
  f["middle_initial"] = "Q";
  f["last_name"] = "Müller-Driver";
  f["address"] = "12 Freight Road";
  f["city"] = "Tulsa";
  f["state"] = "OK";
  f["zip"] = "74103";
  f["phone"] = "918-555-0101";
  f["gender"] = "F";
  // The stored date carries a time of day that the form must drop: the test below looks for
  // 02/29/1980. A leap day also shows up a date that slips by one.
  f["dob"] = "1980-02-29 00:00:00";
  f["license"] = "D1234-5678";
  f["issuing_state"] = "TX";
  f["clp_cdl"] = "Yes";
  f["certificate_2years"] = "Not Sure";
  f["medications"] = "Lisinopril 10 mg once a day";
  f["surgeries"] = "Knee arthroscopy, 2019";
  f["other_history"] = "Seasonal allergies";
  f["treating_providers"] = "Dr. Ana Ruiz, Tulsa Family Clinic";
  // The answer codes are joined into text such as [0,1,2,3]. As in json_list, a size over 1 tells
  // that a comma is due.
  std::string codes = "[";
  for (int a : answers)
    codes += (codes.size() > 1 ? "," : "") + std::to_string(a);
  f["answers"] = codes + "]";
  f["answer_details"] = json_list(explanations);
  // The value is a code as in the answer list, where 2 is printed as "No"; the first test looks
  // for that word beside the insulin question.
  f["insulin_used"] = "2";
  return f;
}

class ExamFormPdf : public ::testing::Test {
protected:
  // Writes the form, checks that it starts as a PDF and returns the text extracted from it. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  // Copying the first five bytes needs a document at least that long.
  std::string text_of(const ExamFormContent &content, bool raw = true) {
    const Bytes pdf = writer_.write(content);
    EXPECT_TRUE(std::string(pdf.begin(), pdf.begin() + 5) == "%PDF-");
    return fixture::pdf_text(std::string(pdf.begin(), pdf.end()), dir_.path(), raw);
  }

  fixture::TempDir dir_;
  ExamFormPdfWriter writer_;
};

TEST_F(ExamFormPdf, EveryAnswerStandsBesideItsItemWithItsWholeExplanation) {
  std::vector<int> answers(32);
  std::vector<std::string> explanations(32);
  // The remainder gives indexes 0 to 3 the codes 0 to 3 and then starts over, so all four answers
  // occur eight times. Index 12 would get 12 % 4 = 0, not answered, which is why it is set to yes
  // afterwards.
  for (int i = 0; i < 32; ++i)
    answers[static_cast<std::size_t>(i)] = i % 4; // not answered, yes, no, not sure in turn
  answers[12] = 1;                                // diabetes, with the insulin question
  // Indexes 1 and 12 are answered yes, but 24 and 28 have code 0, not answered. The loop below
  // expects their explanations all the same, so the form must print an explanation whatever the
  // answer is. Quotes, a dash, an umlaut and a line feed test the way through JSON and the PDF's
  // fonts.
  explanations[1] = "Seizure in 2015 after a fall, none since; Dr. Lee, neurology.";
  explanations[12] = "Type 2 since 2020, \"well controlled\" on metformin — A1C 6.1%.";
  explanations[24] = "Uses CPAP every night.\nCompliance report from Dr. Ortiz, Zürich clinic.";
  // One long enough to run over a page break.
  std::string long_one;
  // The 120 sentences come to 4,690 characters. Their running numbers make each one different, so
  // a line lost or repeated at the page break breaks the match.
  for (int i = 0; i < 120; ++i)
    long_one += "Visit " + std::to_string(i) + " at the back clinic went well. ";
  explanations[28] = long_one;
  // No signature and no signing time are given, hence the expected "Not signed yet in the app".
  // The last argument is the time of preparation in Unix seconds: 1,800,000,000 falls on January
  // 15, 2027 in UTC.
  const ExamFormContent content =
      exam_form_content(driver_record(answers, explanations), "Dana Driver", std::nullopt,
                        std::nullopt, 1'800'000'000);
  // Without the running head and the page numbers, which stand between two pages' lines.
  const std::string text = std::regex_replace(
      squeezed(text_of(content)),
      std::regex("Page[0-9]+(Driverhealthhistoryof" + squeezed("Dana Q Müller-Driver") + ")?"), "");

  // Label and value stand in one expected string where they must be neighbours on the page.
  // Literals next to each other are joined by the language, so "Lastname" and "Müller-Driver" are
  // a single text to find.
  for (const char *expected :
       {"DanaQMüller-Driver",
        "Lastname"
        "Müller-Driver",
        "Dateofbirth02/29/1980", "SexFemale", "12FreightRoad", "D1234-5678", "IssuingstateTX",
        "CLP/CDLapplicantorholderYes", "Lisinopril10mgonceaday", "Kneearthroscopy,2019",
        "Seasonalallergies", "Dr.AnaRuiz,TulsaFamilyClinic", "Prepared01/15/2027",
        "Notsignedyetintheapp"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  const char *const words[] = {"Notanswered", "Yes", "No", "Notsure"};
  // Each search starts where the one before ended, so the items must appear in rising order and a
  // later item cannot be satisfied by earlier text. The answers and explanations are indexed
  // alongside kHealthItems and must be at least as long.
  std::size_t at = 0;
  for (std::size_t i = 0; i < kHealthItemCount; ++i) {
    const std::string item = std::to_string(i + 1) + "." + squeezed(std::string(kHealthItems[i]));
    const std::size_t found = text.find(item, at);
    ASSERT_NE(found, std::string::npos) << "item " << i + 1;
    const std::size_t after = found + item.size();
    const char *word = words[answers[i]];
    EXPECT_EQ(text.compare(after, std::strlen(word), word), 0)
        << "item " << i + 1 << ": " << text.substr(after, 20);
    if (!explanations[i].empty()) {
      const std::string explained = "Explanation:" + squeezed(explanations[i]);
      const std::size_t e = text.find(explained, after);
      EXPECT_NE(e, std::string::npos) << "explanation " << i + 1;
      // The next item is searched from the start of this explanation. If the explanation was not
      // found, the position is npos, the next search fails too and its ASSERT ends the test.
      at = e;
    } else {
      at = after;
    }
  }
  // Item 13 answered yes carries its sub-question.
  EXPECT_NE(text.find("Insulinused"
                      "No"),
            std::string::npos);
}

// The page as pixels: pdftoppm (poppler-utils) at 72 dpi, one PPM per page.
struct Pixels {
  int width = 0, height = 0;
  std::string rgb;
  // Tells whether a pixel is near a colour, each channel less than 60 off, so that smoothing and
  // scaling in the renderer do not matter: (59, 196, 59) still counts as pure green. The position
  // must lie inside the page.
  bool is(int x, int y, int r, int g, int b) const {
    // Pixels lie row by row with three bytes each, so on a page 612 wide the pixel (2, 1) starts
    // at byte 3 * 614 = 1842. Read as signed char, a full channel would be -1 instead of 255.
    const auto *p = reinterpret_cast<const unsigned char *>(rgb.data()) + 3 * (y * width + x);
    return std::abs(p[0] - r) < 60 && std::abs(p[1] - g) < 60 && std::abs(p[2] - b) < 60;
  }
};

std::vector<Pixels> render(const Bytes &pdf, const fs::path &dir) {
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before pdftoppm opens it.
  std::ofstream(dir / "form.pdf", std::ios::binary)
      .write(reinterpret_cast<const char *>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  const std::string command =
      "pdftoppm -r 72 " + (dir / "form.pdf").string() + " " + (dir / "page").string();
  EXPECT_EQ(std::system(command.c_str()), 0) << "pdftoppm (poppler-utils) did not render";
  std::vector<Pixels> pages;
  // Reads page-1.ppm onwards and stops at the first number without a file. The one-digit names are
  // those pdftoppm gives to documents of up to nine pages.
  for (int n = 1; n < 10; ++n) {
    std::ifstream in(dir / ("page-" + std::to_string(n) + ".ppm"), std::ios::binary);
    if (!in) break;
    Pixels p;
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    // One white space byte separates the header from the pixels. Left in, it would shift every
    // colour by a channel. The stream buffer iterator below then reads raw bytes, where >> would
    // skip those that look like blanks.
    in.get();
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    pages.push_back(std::move(p));
  }
  return pages;
}

TEST_F(ExamFormPdf, TheSignatureIsTurnedBackUpright) {
  const ExamFormContent content =
      exam_form_content(driver_record(std::vector<int>(32, 2), std::vector<std::string>(32)),
                        "Dana Driver", kStoredSignature, 1'800'000'000, 1'800'000'000);
  const auto pages = render(writer_.write(content), dir_.path());
  ASSERT_FALSE(pages.empty());
  struct Box {
    // The start values describe an empty box: the first point replaces all four, and a right edge
    // still at -1 means that no pixel of the colour was seen.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void add(int x, int y) {
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x), bottom = std::max(bottom, y);
    }
  };
  Box green, red;
  for (const Pixels &page : pages) {
    Box g, r;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        if (page.is(x, y, 0, 255, 0)) g.add(x, y);
        if (page.is(x, y, 255, 0, 0)) r.add(x, y);
      }
    // Both boxes are taken together from a page that has green on it, so red elsewhere in the
    // document cannot be paired with the signature.
    if (g.right >= 0) green = g, red = r;
  }
  ASSERT_GE(green.right, 0) << "no signature on any page";
  ASSERT_GE(red.right, 0);
  // Upright the signature is three times as wide as high, and the red corner is its top left.
  const int w = green.right - green.left + 1, h = green.bottom - green.top + 1;
  // The stored image is 40 by 120, so left unturned the ratio would be about 0.33 instead of 3.
  // The tolerance covers edges rounded to whole pixels.
  EXPECT_NEAR(static_cast<double>(w) / h, 3.0, 0.2) << w << " x " << h;
  // A quarter turn counterclockwise carries the stored top right corner to the top left. Turned
  // the other way, the red square would land at the bottom right, with the same 3 to 1 shape, so
  // the ratio alone would not show it.
  EXPECT_NEAR(red.left, green.left, 2);
  EXPECT_NEAR(red.top, green.top, 2);
  // The square is expected to take a twelfth of the width, 10 of the 120 units, which also shows
  // that the picture is not cropped.
  EXPECT_NEAR(red.right - red.left + 1, w / 12.0, 2);
}

TEST_F(ExamFormPdf, ASignatureThatIsNotASensiblePngIsLeftOutWithANote) {
  Bytes giant = kStoredSignature;
  // A PNG keeps its width in bytes 16 to 19, highest byte first. Setting the first one turns 40
  // into 0x01000028, which is 16,777,256, while the file itself stays small.
  giant[16] = 0x01; // width 16 million pixels in the header
  // The three cases fail at different depths: no PNG at all, a file cut off shortly after its 33
  // bytes of signature and header, and a complete file whose header claims a huge picture.
  const Bytes cases[] = {Bytes{1, 2, 3},
                         Bytes(kStoredSignature.begin(), kStoredSignature.begin() + 40), giant};
  for (const Bytes &signature : cases) {
    const ExamFormContent content =
        exam_form_content(driver_record(std::vector<int>(32, 2), std::vector<std::string>(32)),
                          "Dana Driver", signature, 1'800'000'000, 1'800'000'000);
    const std::string text = squeezed(text_of(content));
    EXPECT_NE(text.find("Thestoredsignaturecouldnotberead"), std::string::npos);
    // The signing date must still be printed: an unreadable picture costs the form the picture and
    // nothing else.
    EXPECT_NE(text.find("Date01/15/2027"), std::string::npos);
  }
}

} // namespace
} // namespace cvn::service
