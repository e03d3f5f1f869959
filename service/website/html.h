// HTML for the website's pages: escaping, filling the page fragments' slots, and the
// shared page layout every page is shown in.
#pragma once

#include "service/website/web_message.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace cvn::service {

// `text` with & < > " and ' as character references, safe inside elements and quoted
// attribute values.
std::string escape_html(std::string_view text);

// Markup the service wrote itself, put into a page as it is.
struct Markup {
  std::string html;
};

// What fills one {{slot}} of a fragment: text (escaped on the way in) or markup.
using SlotValue = std::variant<std::string_view, Markup>;

// `fragment` with every "{{name}}" replaced by its value, in one pass (a value is never
// read for slots itself). Throws std::logic_error for a slot with no value: a page
// that names a slot it is not given is a bug, not something to show.
std::string fill_slots(std::string_view fragment,
                       std::initializer_list<std::pair<std::string_view, SlotValue>> values);

// One of the page fragments built into the service (service/website/pages/), by file
// name ("privacy-policy.html"). Throws std::logic_error for a name that is not there.
std::string_view page_fragment(std::string_view file_name);

// A whole HTML page: the shared layout (the Corvane header, the footer with the terms and
// privacy links) around `content`, with `title` (escaped) as its heading.
WebResponse html_page(int status, std::string_view title, const Markup &content);

// A note for the top of a form: an error (announced as an alert) or a plain status line;
// nothing for empty text.
Markup notice(std::string_view text, bool error);

// `text` without the blanks and line breaks around it, as a form field is read.
std::string trimmed(std::string_view text);

// A page that says one thing: `text` (escaped) as its only paragraph.
WebResponse message_page(int status, std::string_view title, std::string_view text);

} // namespace cvn::service
