/*
 * Converts the protocol's state rows to Qt strings once, on first use, and shares that table by
 * reference; the variant form is built from it anew on each call.
 */
#include "us_states.h"

#include "net/protocol/us_states.h"

namespace cvn {

const QList<UsState> &us_states() {
  static const QList<UsState> table = [] {
    QList<UsState> rows;
    // The explicit sizes bound each copy, so no terminating zero is needed.
    for (const protocol::UsStateRow &row : protocol::kUsStates)
      rows.append({QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size())),
                   QString::fromLatin1(row.code.data(), static_cast<qsizetype>(row.code.size()))});
    return rows;
  }();
  return table;
}

QVariantList us_states_variant() {
  QVariantList rows;
  for (const UsState &s : us_states())
    rows << QVariantMap{{QStringLiteral("state_name"), s.state_name},
                        {QStringLiteral("state_code"), s.state_code}};
  return rows;
}

} // namespace cvn
