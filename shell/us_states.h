// The 51 US states and the District of Columbia, in the order the state lists show them.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace cvn {

struct UsState {
  QString state_name;
  QString state_code;
};

const QList<UsState> &us_states();
// The same rows as maps of state_name and state_code, as kept in Global under "states".
QVariantList us_states_variant();

} // namespace cvn
