// The clearance letter as a one-page PDF: a request to the driver's treating doctor for
// what a medical examiner commonly asks about one condition group, with a place for the
// doctor's signature. Drawn with cairo's PDF surface, the text laid out by Pango.
#pragma once

#include "service/storage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cvn::service {

// What one letter says.
struct LetterContent {
  std::string condition;             // the condition group, as the catalogue titles it
  std::string driver_name;           // as the user record has it
  std::string date_of_birth;         // "1980-02-29" or empty
  std::string date;                  // the letter's date, "March 15, 2027"
  std::vector<std::string> requests; // what it asks for, in order
};

// The items every letter asks for, around the catalogue's own requests for its condition.
std::vector<std::string> letter_requests(const ClearanceLetter &letter, bool insulin_used);

// Thread-safe: letters are drawn one at a time, with one font map for the process.
class LetterPdfWriter {
public:
  LetterPdfWriter();
  ~LetterPdfWriter();
  LetterPdfWriter(const LetterPdfWriter &) = delete;
  LetterPdfWriter &operator=(const LetterPdfWriter &) = delete;

  // The PDF's bytes. Throws std::runtime_error when cairo cannot make it. Texts are
  // drawn as given (never read as markup); a text too long for its place is cut with an
  // ellipsis, so the letter stays one page.
  Bytes write(const LetterContent &content) const;

private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
  mutable std::mutex mutex_;
};

} // namespace cvn::service
