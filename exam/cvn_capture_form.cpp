#include "cvn_capture_form.h"

#include "exam/form_photo_pipeline.h"
#include "net/client/image_request.h"
#include "net/client/image_transfers.h"
#include "platform/camera.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/picture_item.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcFormPhotos, "corvane.form_photos", QtWarningMsg)

namespace {

const QString kNoCameraTitle = QStringLiteral("Camera Not Available");
const QString kNoCameraMessage = QStringLiteral(
    "Please ensure you have allowed the Corvane app access to your camera to use this feature. "
    "This can be updated in the Settings of your device.");
const QString kCameraErrorTitle = QStringLiteral("Photo Library Error");
const QString kUploadedTitle = QStringLiteral("Form Photos Uploaded");
const QString kUploadedMessage =
    QStringLiteral("Your latest completed form photos have been uploaded. You may save them for "
                   "later and give access to your employer anytime.");
const QString kFailedTitle = QStringLiteral("Form Photos Failed");
const QString kFailedMessage = QStringLiteral("There was a problem saving all of your form photos "
                                              "to the server. Please try again.");

QString tile_name(int page) {
  return QStringLiteral("form_page%1_mc").arg(page);
}

} // namespace

cvn_capture_form::cvn_capture_form(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("capture_form_mc"),
                       QStringLiteral("capture_form_mobile_mc"),
                       QStringLiteral("capture_form_bg_mc")),
      camera_(context.platform().camera) {
  cvn::ScreenDef view = cvn::view_row("capture-form", "capture_form_mc", "capture_form_mobile_mc",
                                      "capture_form_bg_mc", cvn::ViewGroup::LoggedIn,
                                      cvn::fits::top_panel, cvn::fits::top_panel);
  // The exam menu opens the view through the screen manager, and a rotation shows it again
  // without opening it: the stored pages are fetched at an opening only.
  view.on_open = [this] {
    if (initLoadComplete) return;
    load_images();
  };
  context.catalog().add_view(std::move(view));
  if (camera_) {
    camera_->request_permission(); // asked early, never awaited
    QPointer<cvn_capture_form> self(this);
    camera_->subscribe({.image_chosen =
                            [self](std::shared_ptr<cvn::platform::PhotoData> photo) {
                              if (self) self->photo_chosen(self->currImage, photo);
                            },
                        .cancelled =
                            [self] {
                              if (self) self->camera_closed();
                            },
                        .error =
                            [self](const QString &why) {
                              if (self) self->camera_failed(why);
                            }});
  }
  register_buttons();
}

void cvn_capture_form::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (cvn::Control layout : {ref, mobileRef}) {
    for (int page = 1; page <= kPages; ++page)
      touch.on_click(tile(layout, page), [this, page](const cvn::PointerInfo &) {
        currImage = page;
        update_photo();
      });
    touch.on_click(layout.child(QStringLiteral("close_mc")),
                   [this](const cvn::PointerInfo &) { hide(); });
    touch.on_click(layout.child(QStringLiteral("send_btn")),
                   [this](const cvn::PointerInfo &) { screens().show_send_to_mc(); });
  }
}

void cvn_capture_form::show() {
  screens().show_capture_form(); // opens it: the stored pages come at the first opening
}

void cvn_capture_form::hide() {
  screens().show_physical_menu();
}

void cvn_capture_form::reset() {
  for (int page = 1; page <= kPages; ++page) {
    ++page_round_[page];
    page_first_state(page);
  }
  initLoadComplete = false;
}

// ---- the stored pages ----

void cvn_capture_form::load_images() {
  // The upload report counts uploads only (record_upload): a fetch neither adds to it nor
  // starts it over, so an upload under way still reports when it ends.
  for (int page = 1; page <= kPages; ++page)
    load_page(page);
  initLoadComplete = true;
}

void cvn_capture_form::load_page(int page) {
  page_first_state(page);
  const int round = ++page_round_[page];
  QPointer<cvn_capture_form> self(this);
  auto current = [self, page, round] { return self && self->page_round_[page] == round; };
  context_.images().fetch(context_.image_address(cvn::net::ImageEndpoint::GetFormPage, page),
                          {.progress =
                               [self, current, page](qint64 loaded, qint64 total) {
                                 if (current() && total > 0)
                                   self->set_progress(page, qreal(loaded) / qreal(total));
                               },
                           .completed =
                               [self, current, page](const QImage &image) {
                                 if (current()) self->page_fetched(page, image);
                               },
                           .failed =
                               [self, current, page](const QString &reason) {
                                 if (current()) self->page_not_fetched(page, reason);
                               }});
}

void cvn_capture_form::page_fetched(int page, const QImage &image) {
  const QImage held = cvn::photos::held_stored_page(image);
  if (held.isNull()) {
    page_not_fetched(page, QStringLiteral("an image of no usable size"));
    return;
  }
  show_page(page, held);
}

void cvn_capture_form::page_not_fetched(int page, const QString &reason) {
  // A page never stored ends here too: it shows as empty, and nothing is said.
  qCInfo(lcFormPhotos) << "stored page" << page << "not fetched:" << reason;
  set_page_marks(page, false);
}

void cvn_capture_form::show_page(int page, const QImage &held) {
  cvn::show_picture(ref.child(QStringLiteral("image%1_full_mc").arg(page)), held);
  const QImage thumbnail = cvn::photos::thumbnail(held);
  for (cvn::Control layout : {ref, mobileRef})
    cvn::show_picture(tile(layout, page).child(QStringLiteral("container_mc")), thumbnail);
  set_page_marks(page, true);
}

// ---- a photo of a page ----

void cvn_capture_form::update_photo() {
  if (camera_) camera_->request_permission();
  if (!camera_ || !camera_->available()) {
    context_.alert_box().showalert(kNoCameraTitle, kNoCameraMessage);
    return;
  }
  set_uploading(currImage, true);
  camera_->launch_still_image();
}

void cvn_capture_form::camera_closed() {
  for (int page = 1; page <= kPages; ++page)
    set_uploading(page, false);
}

void cvn_capture_form::camera_failed(const QString &why) {
  // The camera is no longer open, whatever it failed at; its own words are shown as they
  // are, not read as markup.
  camera_closed();
  context_.alert_box().showalert(kCameraErrorTitle, why.toHtmlEscaped());
}

void cvn_capture_form::photo_chosen(int page,
                                    const std::shared_ptr<cvn::platform::PhotoData> &photo) {
  if (!photo) return;
  QPointer<cvn_capture_form> self(this);
  photo->open(
      [self, page](const QByteArray &bytes) {
        if (self) self->photo_bytes(page, bytes);
      },
      [self](const QString &why) {
        if (self) self->camera_failed(why);
      });
}

void cvn_capture_form::photo_bytes(int page, const QByteArray &bytes) {
  set_uploading(page, false);
  cvn::photos::PhotoOutcome outcome = cvn::photos::prepare_camera_photo(bytes);
  if (const auto *fault = std::get_if<cvn::photos::PhotoFault>(&outcome)) {
    // The page keeps what it showed; nothing goes up.
    context_.alert_box().showalert(kCameraErrorTitle, cvn::photos::describe(*fault));
    return;
  }
  auto &photo = std::get<cvn::photos::PagePhoto>(outcome);
  // A fetch of the stored page still under way would put the older page back over this one.
  ++page_round_[page];
  show_page(page, photo.image);
  handle_image_upload(page, std::move(photo.png));
}

void cvn_capture_form::handle_image_upload(int page, const QByteArray &png) {
  ++uploadsStarted;
  QPointer<cvn_capture_form> self(this);
  context_.images().store(context_.image_address(cvn::net::ImageEndpoint::StoreFormPage, page), png,
                          {.completed =
                               [self] {
                                 if (self) self->record_upload(false);
                               },
                           .failed =
                               [self, page](const QString &reason) {
                                 qCWarning(lcFormPhotos)
                                     << "page" << page << "not stored:" << reason;
                                 if (self) self->record_upload(true);
                               }});
}

// One report per burst of uploads: when every upload started while another was still under
// way has ended, "Form Photos Failed" if any of them failed, else "Form Photos Uploaded".
// A photo taken after the last upload ended starts a new burst, so each photo taken on its
// own is reported on its own, and a failure always reaches the driver.
void cvn_capture_form::record_upload(bool failed) {
  ++totalUploaded;
  if (failed) ++totalUploadedError;
  if (totalUploaded < uploadsStarted) return;
  const bool any_failed = totalUploadedError > 0;
  uploadsStarted = totalUploaded = totalUploadedError = 0;
  if (any_failed)
    context_.alert_box().showalert(kFailedTitle, kFailedMessage);
  else
    context_.alert_box().showalert(kUploadedTitle, kUploadedMessage);
}

// ---- both tiles of a page ----

cvn::Control cvn_capture_form::tile(const cvn::Control &layout, int page) const {
  return layout.child(tile_name(page));
}

void cvn_capture_form::page_first_state(int page) {
  for (cvn::Control layout : {ref, mobileRef}) {
    const cvn::Control t = tile(layout, page);
    cvn::show_picture(t.child(QStringLiteral("container_mc")), QImage());
    t.child(QStringLiteral("icon_empty_mc")).show();
    t.child(QStringLiteral("icon_edit_mc")).hide();
    t.child(QStringLiteral("uploading_mc")).hide();
    t.child(QStringLiteral("loader_mc")).show();
  }
  set_progress(page, 0);
}

void cvn_capture_form::set_page_marks(int page, bool present) {
  for (cvn::Control layout : {ref, mobileRef}) {
    const cvn::Control t = tile(layout, page);
    t.child(QStringLiteral("loader_mc")).hide();
    t.child(QStringLiteral("icon_empty_mc")).set_visible(!present);
    t.child(QStringLiteral("icon_edit_mc")).set_visible(present);
  }
}

void cvn_capture_form::set_uploading(int page, bool shown) {
  for (cvn::Control layout : {ref, mobileRef})
    tile(layout, page).child(QStringLiteral("uploading_mc")).set_visible(shown);
}

void cvn_capture_form::set_progress(int page, qreal share) {
  // A service that sends more than it announced does not stretch the bar past its track.
  const qreal width = kBarWidth * qBound<qreal>(0, share, 1);
  for (cvn::Control layout : {ref, mobileRef})
    if (QQuickItem *bar = tile(layout, page).child(QStringLiteral("bar_mc")).item())
      bar->setWidth(width);
}
