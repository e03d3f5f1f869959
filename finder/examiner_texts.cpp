#include "examiner_texts.h"

#include "shell/reply_fields.h"

#include <cmath>

namespace cvn::finder {

namespace {

const QString kBreak = QStringLiteral("<br>");
// Farther than this is no distance on the road (and its tenths would not fit a number).
constexpr double kMaxMiles = 1e12;

QString html(const amf::Value &examiner, const char *name) {
  return field_text(examiner, name).toHtmlEscaped();
}

QString last_line(const amf::Value &e) {
  return html(e, "city") + QStringLiteral(", ") + html(e, "state") + ' ' + html(e, "zip");
}

// Inside one path segment of the maps page: what would end the segment or the path.
QString segment(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
    case '%':
      out += QStringLiteral("%25");
      break;
    case '/':
      out += QStringLiteral("%2F");
      break;
    case '?':
      out += QStringLiteral("%3F");
      break;
    case '#':
      out += QStringLiteral("%23");
      break;
    default:
      out += c;
    }
  }
  return out;
}

} // namespace

QString field_text(const amf::Value &examiner, const char *name) {
  return text_in(examiner.member(name));
}

QString address_html(const amf::Value &e) {
  QString out = html(e, "address") + kBreak;
  if (!field_text(e, "address2").isEmpty()) out += html(e, "address2") + kBreak;
  return out + last_line(e);
}

QString details_html(const amf::Value &e) {
  return address_html(e) + kBreak + QStringLiteral("PH: ") + html(e, "phone") + kBreak +
         QStringLiteral("Office Hours: ") + html(e, "office_hours") + kBreak;
}

QString directions_address(const amf::Value &e) {
  return field_text(e, "address") + ' ' + field_text(e, "address2") + ' ' + field_text(e, "city") +
         QStringLiteral(", ") + field_text(e, "state") + ' ' + field_text(e, "zip");
}

QString distance_text(const amf::Value &e) {
  const std::optional<double> miles = number_in(e.member("distance"));
  if (!miles || std::fabs(*miles) > kMaxMiles) return {};
  // Whole tenths, halves up; written from them so no binary fraction shows.
  const auto tenths = static_cast<long long>(std::floor(*miles * 10 + 0.5));
  const long long whole = std::llabs(tenths) / 10, tenth = std::llabs(tenths) % 10;
  QString text = (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
  if (tenth != 0) text += '.' + QString::number(tenth);
  return text + QStringLiteral(" MILES AWAY");
}

QUrl call_address(const QString &phone) {
  return QUrl(QStringLiteral("tel:") + phone);
}

QUrl directions_page(const QString &maps_host, const QString &latitude, const QString &longitude,
                     const QString &address) {
  // The setting may name the host alone or a whole https address; the page is https
  // either way, since it carries the driver's position.
  QString host = maps_host;
  for (const char *scheme : {"https://", "http://"})
    if (host.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
      host = host.mid(qsizetype(qstrlen(scheme)));
  while (host.endsWith('/'))
    host.chop(1);
  return QUrl(QStringLiteral("https://") + host + QStringLiteral("/maps/dir/") + segment(latitude) +
              QStringLiteral(",+") + segment(longitude) + '/' + segment(address) + '/');
}

} // namespace cvn::finder
