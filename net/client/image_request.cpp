/*
 * Builds the signed addresses of the image scripts. The endpoint picks the path, the client type
 * and the form of the file name, and the client type also enters the hash, so an address and its
 * hash must come from the same endpoint. The hash covers the raw values; escaping happens only as
 * each value is put into the query. The text form is built first and the URL form is parsed from
 * it.
 */
#include "image_request.h"

#include "net/protocol/signing.h"

#include <string>

namespace cvn::net {

namespace {

bool is_signature(ImageEndpoint endpoint) {
  return endpoint == ImageEndpoint::StoreSignature || endpoint == ImageEndpoint::GetSignature;
}

// The ranges are ASCII only, so a letter such as "é" is escaped, which a Unicode letter test would
// let through.
bool stays(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
  case '@':
  case '*':
  case '_':
  case '+':
  case '-':
  case '.':
  case '/':
    return true;
  default:
    return false;
  }
}

} // namespace

QString image_endpoint_path(ImageEndpoint endpoint) {
  switch (endpoint) {
  case ImageEndpoint::StoreSignature:
    return QStringLiteral("/scripts/store-signature.php");
  case ImageEndpoint::GetSignature:
    return QStringLiteral("/scripts/get-signature.php");
  case ImageEndpoint::StoreFormPage:
    return QStringLiteral("/scripts/store-form.php");
  case ImageEndpoint::GetFormPage:
    return QStringLiteral("/scripts/get-form.php");
  }
  return {};
}

QString image_app_type(ImageEndpoint endpoint) {
  return is_signature(endpoint) ? QStringLiteral("cvn-android") : QStringLiteral("cvn-iphone");
}

QString image_file_name(ImageEndpoint endpoint, const QString &user_id, int page_num) {
  if (is_signature(endpoint)) return QStringLiteral("signature-") + user_id;
  // The id is filled in last, so a "%1" inside it is not taken for a placeholder.
  return QStringLiteral("page-%1-%2").arg(page_num).arg(user_id);
}

QString encode_image_query_value(const QString &value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QString out;
  out.reserve(value.size() * 3);
  for (const QChar qc : value) {
    const char16_t c = qc.unicode();
    if (stays(c)) {
      out += qc;
    } else if (c < 256) {
      out += u'%';
      out += QLatin1Char(kHex[c >> 4]);
      out += QLatin1Char(kHex[c & 0xF]);
    } else {
      out += QLatin1String("%u");
      // Takes the hex digits from the top down. A character beyond 16 bits arrives as two
      // surrogates and gives two escapes: U+1F600 becomes "%uD83D%uDE00".
      for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(kHex[(c >> shift) & 0xF]);
    }
  }
  return out;
}

QString image_request_hash(const QString &signing_constant, ImageEndpoint endpoint,
                           const ImageIdentity &identity) {
  // No separator stands between a value and the next key, and the order is part of the signed
  // text. Storing and fetching a signature give the same hash for one identity, since the endpoint
  // adds only its client type.
  const QString canonical = QStringLiteral("user_id:") + identity.user_id +
                            QStringLiteral("username:") + identity.username +
                            QStringLiteral("password:") + identity.password +
                            QStringLiteral("device_id:") + identity.device_id +
                            QStringLiteral("app_type:") + image_app_type(endpoint);
  const QByteArray constant = signing_constant.toUtf8();
  const QByteArray text = canonical.toUtf8();
  return QString::fromStdString(
      protocol::generate_hash(std::string_view(constant.constData(), std::size_t(constant.size())),
                              std::string_view(text.constData(), std::size_t(text.size()))));
}

QString image_request_text(const QString &website_host, const QString &signing_constant,
                           ImageEndpoint endpoint, const ImageIdentity &identity, int page_num) {
  QString origin = website_host;
  // The path brings its own leading "/": "example.org//" is cut to "example.org" before the scheme
  // is added.
  while (origin.endsWith(u'/'))
    origin.chop(1);
  if (!origin.contains(QLatin1String("://"))) origin.prepend(QLatin1String("https://"));

  QString out = origin + image_endpoint_path(endpoint) + u'?';
  auto add = [&out](const char *key, const QString &value) {
    out += QLatin1String(key) + u'=' + encode_image_query_value(value) + u'&';
  };
  add("format", QStringLiteral("png"));
  add("filename", image_file_name(endpoint, identity.user_id, page_num));
  if (!is_signature(endpoint)) add("page_num", QString::number(page_num));
  add("user_id", identity.user_id);
  add("username", identity.username);
  add("password", identity.password);
  add("device_id", identity.device_id);
  add("app_type", image_app_type(endpoint));
  add("hash", image_request_hash(signing_constant, endpoint, identity));
  return out;
}

QUrl image_request_address(const QString &website_host, const QString &signing_constant,
                           ImageEndpoint endpoint, const ImageIdentity &identity, int page_num) {
  // Strict parsing is what rejects "%u20AC"; tolerant parsing would rewrite its "%" as "%25" and
  // change the value.
  return QUrl(image_request_text(website_host, signing_constant, endpoint, identity, page_num),
              QUrl::StrictMode);
}

} // namespace cvn::net
