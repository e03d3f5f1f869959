// Drives the signature screen: the driver signs with a finger in landscape, the drawing is
// stored turned a quarter turn as a PNG, and a signature stored before is shown on opening.
// Portrait offers Cancel alone and asks the driver to turn the phone.
#pragma once

#include "shell/screen_controller.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QSharedPointer>
#include <vector>

class QQuickItemGrabResult;
class cvn_dashboard;

namespace cvn {
struct PointerInfo;
class StrokeItem;
} // namespace cvn

class cvn_signature : public cvn::ScreenController {
  Q_OBJECT
public:
  // A stored signature marks `dashboard`'s signature task done.
  cvn_signature(cvn::ScreenContext &context, cvn_dashboard &dashboard);

  // Opens the screen; opening (not a turn of the phone) loads the stored signature.
  void show() override;
  void hide() override;
  // Fetches and shows the stored signature, when the user record says there is one.
  void load_signature();
  // Takes away the strokes and the stored signature shown. Outcomes of requests made before
  // arrive to nothing, so a later user never sees the last one's signature.
  void clear();
  // Back to the exam menu, cleared.
  void cancel();
  // Stores the drawing; the exam menu follows either way, and a failure is told.
  void save();

  // The strokes on the drawing surface, in its coordinates, in the order drawn.
  std::vector<QPolygonF> strokes() const;
  // The stored signature shown, null when none.
  QImage shown_signature() const;

  static const QString kNotSaved;

protected:
  void register_buttons() override;

private:
  void press(const cvn::PointerInfo &at);
  void move(const cvn::PointerInfo &at);
  // The drawing grabbed from the surface: turned, encoded and sent.
  void store(QImage drawing, quint64 session);
  void stored(quint64 session, bool kept);
  void show_stored(const QImage &image);

  cvn_dashboard &dashboard_;
  cvn::Control surface_;               // signature_area_mc of the landscape layout
  cvn::Control container_;             // signature_container_mc of the landscape layout
  cvn::StrokeItem *drawing_ = nullptr; // the stroke following the finger, if any
  QSharedPointer<QQuickItemGrabResult> grab_;
  quint64 session_ = 0; // moved on by clear()
};
