/*
 * Looks up files compiled into the program and wraps one in a route that answers with it.
 */
#include "service/website/static_files.h"

#include <memory>
#include <stdexcept>

namespace cvn::service {
namespace {

struct EmbeddedFile {
  std::string_view name;
  std::string_view bytes;
};

// service/website/assets/*.jpg, by file name.
constexpr EmbeddedFile kAssets[] = {
#include "website_assets.inc"
};

} // namespace

std::string_view embedded_asset(std::string_view file_name) {
  for (const EmbeddedFile &file : kAssets)
    if (file.name == file_name) return file.bytes;
  throw std::logic_error("no website asset " + std::string(file_name));
}

WebRoute static_file_route(std::string_view file_name, std::string content_type) {
  // Built once and shared by copies of the handler. Each request gets its own copy of the
  // response, so headers added to it later do not change this one.
  auto file = std::make_shared<WebResponse>();
  file->content_type = std::move(content_type);
  file->body = std::string(embedded_asset(file_name));
  file->set_header("Cache-Control", "public, max-age=86400");
  return WebRoute{[file](const WebRequest &) { return *file; }, {}, false, nullptr};
}

} // namespace cvn::service
