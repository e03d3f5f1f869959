// Files the website serves as they are (the dashboard's banner), compiled into the service
// from service/website/assets/ so it finds them wherever it runs from.
#pragma once

#include "service/website/web_routes.h"

#include <string>
#include <string_view>

namespace cvn::service {

// Where the app's dashboard loads its banner from.
inline constexpr std::string_view kBannerPath =
    "/wp-content/uploads/2017/02/advertise-here-banner1-1.jpg";

// The bytes of one file of service/website/assets/, by file name. Throws std::logic_error for
// a name that is not there.
std::string_view embedded_asset(std::string_view file_name);

// A route that answers GET and HEAD with the file, which caches may keep for a day.
WebRoute static_file_route(std::string_view file_name, std::string content_type);

} // namespace cvn::service
