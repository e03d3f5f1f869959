/*
 * Turns finger strokes into a stored picture and brings a stored one back. Presses and moves add
 * StrokeItem children to the surface; save() renders the surface asynchronously, store() turns,
 * encodes and uploads the result, and stored() ends both outcomes. Opening the view takes the
 * other path: load_signature() fetches and show_stored() puts the picture in the container. The
 * fetch, the render and the upload finish later, so each carries the session number it began with
 * and is ignored once clear() has moved session_ on.
 */
#include "cvn_signature.h"

#include "cvn_dashboard.h"
#include "signature_image.h"
#include "signature_items.h"

#include "net/client/image_transfers.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_notice.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QLoggingCategory>
#include <QQuickItemGrabResult>

Q_LOGGING_CATEGORY(lcSignature, "corvane.signature")

const QString cvn_signature::kNotSaved =
    QStringLiteral("Your signature wasn't saved. Check your connection and save it again.");

namespace {

// signature_exists: true, a non-zero number or a non-empty text.
bool says_stored(const amf::Value *v) {
  // An absent field counts as not stored, so no fetch is made for it.
  if (!v) return false;
  if (const bool *b = v->get<bool>()) return *b;
  if (const std::int32_t *i = v->get<std::int32_t>()) return *i != 0;
  if (const double *d = v->get<double>()) return *d != 0;
  if (const std::string *s = v->get<std::string>()) return !s->empty();
  return false;
}

} // namespace

cvn_signature::cvn_signature(cvn::ScreenContext &context, cvn_dashboard &dashboard)
    : ScreenController(context, QStringLiteral("signature_mc"),
                       QStringLiteral("signature_mobile_mc"), QStringLiteral("signature_bg_mc")),
      dashboard_(dashboard), surface_(ref.child(QStringLiteral("signature_area_mc"))),
      container_(ref.child(QStringLiteral("signature_container_mc"))) {
  cvn::ScreenDef view = cvn::view_row("signature", "signature_mc", "signature_mobile_mc",
                                      "signature_bg_mc", cvn::ViewGroup::LoggedIn,
                                      cvn::fits::centred_box(0.9), cvn::fits::centred_box(0.9));
  // Opening, from the exam menu or the dashboard; a turn of the phone only shows it again.
  view.on_open = [this] { load_signature(); };
  context.catalog().add_view(std::move(view));
  // A virtual call from a constructor runs this class's version, so an override in a further
  // subclass would not be reached here. The controls it uses are already set by the initialiser
  // list.
  register_buttons();
}

void cvn_signature::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  // Adapts a plain action to the click handler's signature. The handler owns its copy of the
  // action, so it stays valid after this local helper is gone.
  auto on_tap = [&touch](const cvn::Control &control, std::function<void()> fn) {
    touch.on_click(control, [fn = std::move(fn)](const cvn::PointerInfo &) { fn(); });
  };
  // Drawing, clearing and saving are the landscape layout's; portrait has Cancel alone.
  touch.on_press(surface_, [this](const cvn::PointerInfo &at) { press(at); });
  touch.on_move(surface_, [this](const cvn::PointerInfo &at) { move(at); });
  // Lifting the finger only forgets the pointer. The finished stroke stays a child of the surface,
  // where strokes() and save() find it.
  touch.on_release(surface_, [this](const cvn::PointerInfo &) { drawing_ = nullptr; });
  on_tap(container_, [this] { clear(); });
  on_tap(ref.child(QStringLiteral("clear_mc")), [this] { clear(); });
  on_tap(ref.child(QStringLiteral("done_mc")), [this] { save(); });
  for (const cvn::Control &layout : {ref, mobileRef})
    on_tap(layout.child(QStringLiteral("cancel_mc")), [this] { cancel(); });
}

void cvn_signature::show() {
  screens().show_signature();
}

void cvn_signature::hide() {
  screens().hide_signature();
}

void cvn_signature::press(const cvn::PointerInfo &at) {
  QQuickItem *surface = surface_.item();
  if (!surface) return;
  // The position comes in scene coordinates and is mapped, because strokes are kept in the
  // surface's own coordinates. The new item belongs to the surface; drawing_ merely points at it
  // until the release.
  drawing_ = new cvn::StrokeItem(surface, surface->mapFromScene(at.scene_pos));
}

void cvn_signature::move(const cvn::PointerInfo &at) {
  QQuickItem *surface = surface_.item();
  if (!drawing_ || !surface) return;
  // Only moves over the surface draw; a finger coming back after leaving it carries on
  // with a straight segment from the last point it drew.
  const QPointF local = surface->mapFromScene(at.scene_pos);
  if (surface->contains(local)) drawing_->line_to(local);
}

// Reads the strokes from the surface's children rather than from a separate list, so it cannot
// disagree with what is drawn. The cast skips the layout's own items.
std::vector<QPolygonF> cvn_signature::strokes() const {
  std::vector<QPolygonF> out;
  if (QQuickItem *surface = surface_.item())
    for (QQuickItem *child : surface->childItems())
      if (auto *stroke = qobject_cast<cvn::StrokeItem *>(child)) out.push_back(stroke->points());
  return out;
}

QImage cvn_signature::shown_signature() const {
  QQuickItem *container = container_.item();
  if (!container) return {};
  // The first picture found is the only one, since show_stored() removes the earlier one before
  // adding another.
  for (QQuickItem *child : container->childItems())
    if (auto *picture = qobject_cast<cvn::TurnedPicture *>(child)) return picture->image();
  return {};
}

void cvn_signature::clear() {
  // Makes pending outcomes stale. A fetch begun in session 4 finds session_ at 5 when its image
  // arrives, and the image is dropped.
  ++session_;
  // Must be null before the strokes are deleted below, or the next move would draw through a
  // dangling pointer. The deletion loop is sound because childItems() returns a copy of the list.
  drawing_ = nullptr;
  grab_.reset();
  // The layout's own drawing-area item stays at the surface's origin; what the app added
  // goes.
  for (const cvn::Control &holder : {surface_, container_})
    if (QQuickItem *item = holder.item())
      for (QQuickItem *child : item->childItems())
        if (qobject_cast<cvn::StrokeItem *>(child) || qobject_cast<cvn::TurnedPicture *>(child))
          delete child;
}

void cvn_signature::cancel() {
  screens().show_physical_menu();
  clear();
}

void cvn_signature::load_signature() {
  if (!says_stored(context_.user_record().member("signature_exists"))) return;
  screens().show_loading();
  // Captured by value, so the callbacks compare the number at the time of the request with the
  // current one.
  const quint64 session = session_;
  context_.images().fetch(context_.image_address(cvn::net::ImageEndpoint::GetSignature),
                          {.progress = {},
                           .completed =
                               [this, session](const QImage &image) {
                                 if (session != session_) return;
                                 screens().hide_loading();
                                 ref.child(QStringLiteral("clear_mc")).show();
                                 show_stored(image);
                               },
                           .failed =
                               [this, session](const QString &) {
                                 // None stored yet, or no answer: the place stays as it was,
                                 // drawing works.
                                 if (session == session_) screens().hide_loading();
                               }});
}

void cvn_signature::show_stored(const QImage &image) {
  QQuickItem *container = container_.item();
  QQuickItem *surface = surface_.item();
  if (!container || !surface) return;
  // Opening the screen again fetches again without a clear() in between, so the earlier picture
  // has to go or the two would lie on top of each other.
  for (QQuickItem *child : container->childItems())
    if (qobject_cast<cvn::TurnedPicture *>(child)) delete child;
  new cvn::TurnedPicture(container, image, surface->size());
}

void cvn_signature::save() {
  QQuickItem *surface = surface_.item();
  if (!surface) return;
  screens().show_loading();
  const quint64 session = session_;
  // Fractions are cut off: a surface of 812.6 by 375.4 is rendered at 812 by 375.
  const QSize size(int(surface->width()), int(surface->height()));
  // The surface is drawn one unit to a pixel, whatever the scale of the screen.
  grab_ = surface->grabToImage(size);
  // A null result means the render could not start and no ready signal will come, so the failure
  // is reported here; otherwise the loading display would stay up.
  if (!grab_) {
    qCWarning(lcSignature) << "the drawing could not be rendered";
    stored(session, false);
    return;
  }
  // The handler captures the raw pointer, since a shared one held by the result's own connection
  // would keep the result alive for good. grab_ is what keeps it alive until ready.
  QQuickItemGrabResult *grab = grab_.data();
  connect(grab, &QQuickItemGrabResult::ready, this, [this, grab, size, session] {
    // The session check catches a clear(). The pointer check catches a second save(), which
    // replaces grab_ but leaves the session as it was.
    if (session != session_ || grab != grab_.data()) return;
    // Taken before grab_ is reset, as the reset may free the result that holds the image.
    QImage drawing = grab->image();
    grab_.reset();
    if (drawing.size() != size) drawing = drawing.scaled(size);
    store(std::move(drawing), session);
  });
}

void cvn_signature::store(QImage drawing, quint64 session) {
  context_.images().store(context_.image_address(cvn::net::ImageEndpoint::StoreSignature),
                          cvn::png_bytes(cvn::turned_for_storage(drawing)),
                          {.completed = [this, session] { stored(session, true); },
                           .failed = [this, session](const QString &) { stored(session, false); }});
}

// Common end of a save, reached from a failed render, a failed upload and a finished one. The
// session is tested first, so a late outcome neither marks the dashboard nor changes the screen.
void cvn_signature::stored(quint64 session, bool kept) {
  if (session != session_) return;
  screens().hide_loading();
  if (kept) dashboard_.signature_complete();
  screens().show_physical_menu();
  // The drawing stays on the surface, so the driver can save again.
  if (!kept) context_.notice().show_notice(kNotSaved);
}
