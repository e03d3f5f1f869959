// The access page, /access/: where a medical examiner or a motor carrier enters the access
// code a driver gave them and gets the driver's completed form as a PDF.
#pragma once

#include "service/documents/exam_form_pdf.h"
#include "service/handlers.h"
#include "service/storage.h"
#include "service/website/client_throttle.h"
#include "service/website/web_message.h"

#include <memory>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kAccessPath = "/access/";

// A code is typed in any case, with or without its hyphen or spaces. A code opens the form
// once, within its time (form_sharing.h); a used or expired one is told so in plain words.
// Wrong codes are counted per client address (an IPv6 client by its /64): past the limit
// of `wrong_codes` the address gets 429 until its window ends, whatever it enters, so
// codes cannot be guessed one after another. Nothing typed is logged. Thread-safe.
class AccessPage {
public:
  AccessPage(Storage &storage, const HandlerSettings &settings, ThrottleLimits wrong_codes,
             std::shared_ptr<const ExamFormPdfWriter> forms);

  WebResponse show(const WebRequest &request) const;
  WebResponse submit(const WebRequest &request) const;

private:
  WebResponse wrong_code(const WebRequest &request) const;

  Storage &storage_;
  std::shared_ptr<const TimeSource> clock_;
  std::shared_ptr<const ShareKey> key_;
  std::shared_ptr<const ExamFormPdfWriter> forms_;
  mutable ClientThrottle wrong_codes_;
};

} // namespace cvn::service
