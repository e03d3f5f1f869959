// Keeps the landscape and portrait copies of every form equal: on each key release in a
// watched field, and each "comboChanged" of a watched list, the whole form is copied from
// the layout of the orientation in force to its twin. The forms are those the screens
// declare (shell/mirrored_form.h).
#include "cvn_android_screen_manager.h"

#include "shell/checkbox_mc.h"
#include "shell/cvn_combo.h"
#include "shell/mirrored_form.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QQuickItem>

using cvn::Control;
using cvn::MirroredForm;
using Manager = cvn_android_screen_manager;

void Manager::register_field_mirroring() {
  for (const MirroredForm &form : catalog().forms())
    add_form_listeners(form);
}

void Manager::add_form_listeners(const MirroredForm &form) {
  // The catalog keeps every declared form in place for the whole run.
  const MirroredForm *f = &form;
  for (const QString &name : {form.landscape, form.portrait})
    for (const QString &path : form.texts)
      ref.touch().on_key_release(layout(name).at(path), [this, f](int) { form_input_change(*f); });
  for (const auto &[landscape, mobile] : form.lists)
    for (const cvn_combo *list : {landscape, mobile})
      if (cvn::ComboEvents *events = list ? cvn::ComboEvents::of(list->control()) : nullptr)
        QObject::connect(events, &cvn::ComboEvents::comboChanged, this,
                         [this, f] { form_select_change(*f); });
  for (std::size_t k = 0; k < form.boxes.size(); ++k) {
    for (const checkbox_mc *box : {form.boxes[k].first, form.boxes[k].second}) {
      if (!box) continue;
      const Control control = box->control();
      // On the release, before the click with which the touched box toggles itself.
      ref.touch().on_release(control, [this, f, k, control](const cvn::PointerInfo &release) {
        // A release off the box is no click: the box keeps its state, and so does its twin.
        QQuickItem *item = control.item();
        if (item && item->contains(item->mapFromScene(release.scene_pos))) form_box_change(*f, k);
      });
    }
  }
}

void Manager::form_input_change(const MirroredForm &form) {
  const Control from = layout(portrait ? form.portrait : form.landscape);
  const Control to = layout(portrait ? form.landscape : form.portrait);
  for (const QString &path : form.texts) {
    const Control source = from.at(path);
    Control target = to.at(path);
    // An unchanged field is left alone, so its cursor stays where it was.
    if (!source.exists() || !target.exists() || target.text() == source.text()) continue;
    target.set_text(source.text());
    // A multi-line field puts its cursor at the start of new text; typing on after a
    // rotation must go on at the end, as in a one-line field.
    QQuickItem *item = target.item();
    if (item->property("cursorPosition").isValid())
      item->setProperty("cursorPosition", item->property("length").toInt());
  }
  if (form.after_copy) form.after_copy();
}

void Manager::form_select_change(const MirroredForm &form) {
  for (const auto &[landscape, portrait_list] : form.lists) {
    if (!landscape || !portrait_list) continue;
    cvn_combo *from = portrait ? portrait_list : landscape;
    cvn_combo *to = portrait ? landscape : portrait_list;
    to->set_selected(from->selected_value());
  }
}

void Manager::form_box_change(const MirroredForm &form, std::size_t box) {
  checkbox_mc *from = portrait ? form.boxes[box].second : form.boxes[box].first;
  checkbox_mc *to = portrait ? form.boxes[box].first : form.boxes[box].second;
  if (!from || !to) return;
  // The touched box is about to toggle: the twin takes the state it is toggling to.
  from->is_checked() ? to->uncheck() : to->check();
}
