// A form that exists in both layouts of its screen, as its controller declares it: the
// fields and lists the screen manager keeps equal between the two layouts.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class checkbox_mc;
class cvn_combo;

namespace cvn {

struct MirroredForm {
  QString landscape; // instance names of the two layouts
  QString portrait;
  // Watched text fields, as paths of instance names under each layout
  // ("medications_mc/medications_txt"). A key release in any copies them all.
  QStringList texts;
  // Watched selection lists: the list object of the landscape control and its twin of the
  // portrait control. A "comboChanged" of any copies every list's choice.
  std::vector<std::pair<cvn_combo *, cvn_combo *>> lists = {};
  // Check boxes mirrored on the pointer release over either box, before the box toggles.
  std::vector<std::pair<checkbox_mc *, checkbox_mc *>> boxes = {};
  // Runs after the texts are copied, in either direction.
  std::function<void()> after_copy = {};
};

} // namespace cvn
