/*
 * Checks only the shape of an identifier, with one pattern built on first use and kept.
 */
#include "platform/push.h"

#include <QRegularExpression>

namespace cvn::platform {

bool is_push_app_id(const QString &id) {
  static const QRegularExpression uuid(QStringLiteral(
      "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
  return uuid.match(id).hasMatch();
}

} // namespace cvn::platform
