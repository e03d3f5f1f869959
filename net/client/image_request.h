// The signed addresses of the website's image scripts: the signature and the five form pages,
// stored by a POST of PNG bytes and fetched by a GET, each carrying the user's identity and
// an image request hash in its query.
#pragma once

#include <QString>
#include <QUrl>

namespace cvn::net {

// Who asks: the user record's id, the user name and password as typed at the sign-in that
// opened the session, and the installation's identifier.
struct ImageIdentity {
  QString user_id, username, password, device_id;
};

enum class ImageEndpoint { StoreSignature, GetSignature, StoreFormPage, GetFormPage };

// "/scripts/store-signature.php" and the like.
QString image_endpoint_path(ImageEndpoint endpoint);
// The client type the endpoint is signed and sent with: "cvn-android" for the signature,
// "cvn-iphone" for the form pages (in this build too).
QString image_app_type(ImageEndpoint endpoint);
// "signature-812", or "page-3-812" for the third page.
QString image_file_name(ImageEndpoint endpoint, const QString &user_id, int page_num);

// A query value as the image scripts read it: ASCII letters, digits and @*_+-./ stay;
// every other character below 256 becomes "%" and two upper-case hex digits, every one
// from 256 up (each UTF-16 unit) "%u" and four: "a b" -> "a%20b", "é" -> "%E9",
// "€" -> "%u20AC", "+" stays "+".
QString encode_image_query_value(const QString &value);

// The request hash over "user_id:<id>username:<name>password:<password>device_id:<id>
// app_type:<type>", the values as they are (not encoded). The file name and the page
// number are not signed.
QString image_request_hash(const QString &signing_constant, ImageEndpoint endpoint,
                           const ImageIdentity &identity);

// The whole address as text: the website host (an https:// origin as the settings keep it,
// or a bare host name), the endpoint's path, "?", then key=value& for every parameter, so
// it always ends with "&". `page_num` counts for the form pages only.
QString image_request_text(const QString &website_host, const QString &signing_constant,
                           ImageEndpoint endpoint, const ImageIdentity &identity, int page_num = 0);

// The same address as a URL, byte for byte on the wire. A URL cannot carry the "%u" form
// (a "%" must be followed by two hex digits, and Qt's network stack would send "%25u..."
// and re-encode every other "%" with it), so when a value holds a character from 256 up the
// result is an invalid URL, which the transfers refuse without sending anything.
QUrl image_request_address(const QString &website_host, const QString &signing_constant,
                           ImageEndpoint endpoint, const ImageIdentity &identity, int page_num = 0);

} // namespace cvn::net
