/*
 * Gathers what a driver's examination form is filled from and wraps a finished PDF as a download
 * response.
 */
#include "service/website/form_download.h"

namespace cvn::service {

std::optional<ExamFormContent> stored_exam_form(Storage &storage, UserId user, UnixSeconds now) {
  // One read covers the fields, name and signature; an account that is not found gives nothing.
  return storage.read([&](UnitOfWork &uow) -> std::optional<ExamFormContent> {
    const auto account = uow.accounts().find(user);
    if (!account) return std::nullopt;
    return exam_form_content(uow.exam_data().load_fields(user), account->name,
                             uow.images().get(user, kSignatureImageName),
                             uow.images().stored_at(user, kSignatureImageName), now);
  });
}

WebResponse pdf_download(Bytes pdf) {
  WebResponse r;
  r.status = 200;
  r.content_type = "application/pdf";
  r.body.assign(pdf.begin(), pdf.end());
  r.set_header("Content-Disposition",
               "attachment; filename=\"" + std::string(kFormFileName) + "\"");
  // Keeps browsers and proxies from storing a copy of the form.
  r.set_header("Cache-Control", "no-store");
  return r;
}

} // namespace cvn::service
