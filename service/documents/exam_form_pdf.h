// The driver's part of the federal medical examination report form as a print-ready PDF,
// filled from the account: personal and licence data, the medical history, the 32 health
// history answers with every explanation, and the signature with its date. What the
// access page and the account page's download give out.
#pragma once

#include "service/storage.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cvn::service {

struct HealthAnswer {
  std::string item;        // the form's item, in short
  std::string answer;      // "Yes", "No", "Not sure" or "Not answered"
  std::string explanation; // as the driver typed it; empty when none
};

// What one form says, every value ready to print.
struct ExamFormContent {
  std::string driver_name;
  std::vector<std::pair<std::string, std::string>> driver; // label, value
  std::vector<std::pair<std::string, std::string>> history;
  std::vector<HealthAnswer> answers; // the 32 items in order
  std::string insulin_used;          // the answer to item 13's sub-question
  Bytes signature_png;               // as stored (a quarter turn clockwise); empty: none
  std::string signed_on;             // "03/15/2027", or empty
  std::string prepared_on;
};

// The content of a user's form from the stored record fields (exam_forms.h), the name given
// at registration, and the stored signature with when it was stored.
ExamFormContent exam_form_content(const RecordFields &stored, const std::string &registered_name,
                                  std::optional<Bytes> signature,
                                  std::optional<UnixSeconds> signed_at, UnixSeconds now);

// A signature image is drawn only when its PNG header declares at most this many pixels
// each way, so a hostile upload cannot make the service decode a giant image.
inline constexpr int kMaxSignaturePixels = 4000;

// Thread-safe: forms are drawn one at a time, with one font map for the process.
class ExamFormPdfWriter {
public:
  ExamFormPdfWriter();
  ~ExamFormPdfWriter();
  ExamFormPdfWriter(const ExamFormPdfWriter &) = delete;
  ExamFormPdfWriter &operator=(const ExamFormPdfWriter &) = delete;

  // The PDF's bytes, as many US Letter pages as the answers take; long texts flow on to
  // the next page whole, never cut. Texts are drawn as given (never read as markup). A
  // signature that is not a readable PNG is left out with a note. Throws
  // std::runtime_error when cairo cannot make the document.
  Bytes write(const ExamFormContent &content) const;

private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
  mutable std::mutex mutex_;
};

} // namespace cvn::service
