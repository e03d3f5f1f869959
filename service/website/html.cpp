/*
 * Builds pages from fragments compiled into the program. html_page looks up the layout and has
 * fill_slots put the title and content into it; message_page and notice make small pieces of
 * markup for the same route. Plain text is escaped where it enters the markup, while a Markup
 * value goes in untouched, so whoever creates a Markup must already have escaped any text in it.
 */
#include "service/website/html.h"

#include <stdexcept>

namespace cvn::service {
namespace {

struct EmbeddedText {
  std::string_view name;
  std::string_view text;
};

// service/website/pages/*.html, by file name.
constexpr EmbeddedText kPageFragments[] = {
#include "website_pages.inc"
};

} // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string fill_slots(std::string_view fragment,
                       std::initializer_list<std::pair<std::string_view, SlotValue>> values) {
  std::string out;
  out.reserve(fragment.size() + 256);
  for (;;) {
    const std::size_t open = fragment.find("{{");
    // Without another "{{", open is npos and substr takes all that is left, so the tail is copied
    // before the return.
    out += fragment.substr(0, open);
    if (open == std::string_view::npos) return out;
    const std::size_t close = fragment.find("}}", open + 2);
    if (close == std::string_view::npos) throw std::logic_error("an unclosed {{ in a page");
    // The name is taken exactly as written: "{{ title }}" would look for a name with blanks around
    // it and throw.
    const std::string_view name = fragment.substr(open + 2, close - open - 2);
    const SlotValue *value = nullptr;
    for (const auto &[n, v] : values)
      if (n == name) value = &v;
    if (!value) throw std::logic_error("no value for the page slot " + std::string(name));
    if (const auto *text = std::get_if<std::string_view>(value))
      out += escape_html(*text);
    else
      out += std::get<Markup>(*value).html;
    // Moves past the slot in the fragment only. Values go to out, which is not searched, so a "{{"
    // typed by a user stays plain text.
    fragment.remove_prefix(close + 2);
  }
}

std::string_view page_fragment(std::string_view file_name) {
  for (const EmbeddedText &page : kPageFragments)
    if (page.name == file_name) return page.text;
  throw std::logic_error("no page fragment " + std::string(file_name));
}

WebResponse html_page(int status, std::string_view title, const Markup &content) {
  WebResponse r;
  r.status = status;
  r.body = fill_slots(page_fragment("layout.html"), {{"title", title}, {"content", content}});
  return r;
}

WebResponse message_page(int status, std::string_view title, std::string_view text) {
  return html_page(status, title, Markup{"<p>" + escape_html(text) + "</p>"});
}

Markup notice(std::string_view text, bool error) {
  // The empty markup still counts as a value, so a form without a message can fill its notice
  // slot.
  if (text.empty()) return {};
  return Markup{std::string(error ? R"(<p class="note error" role="alert">)"
                                  : R"(<p class="note" role="status">)") +
                escape_html(text) + "</p>"};
}

std::string trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  // A non-blank character exists here, so the second search cannot fail: "  ab " has start 2 and
  // last 3, giving length 2.
  return std::string(text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1));
}

} // namespace cvn::service
