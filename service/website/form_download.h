// The completed form as a download: what the account page gives its signed-in driver and
// the access page gives whoever holds a live access code.
#pragma once

#include "service/documents/exam_form_pdf.h"
#include "service/storage.h"
#include "service/website/web_message.h"

#include <optional>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kFormFileName = "corvane-medical-examination-report.pdf";

// The content of `user`'s form as stored now; nothing when the account is gone.
std::optional<ExamFormContent> stored_exam_form(Storage &storage, UserId user, UnixSeconds now);

// A PDF as a download: application/pdf, Content-Disposition attachment, Cache-Control
// no-store.
WebResponse pdf_download(Bytes pdf);

} // namespace cvn::service
