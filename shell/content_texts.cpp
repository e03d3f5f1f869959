/*
 * Reads the app's content file into questions, response looks and panels, or reports the first
 * fault with its line. load() finds the file by language, load_file() decodes it, and parse()
 * hands the text to a ContentParser used once. The parser takes one line at a time: a '## '
 * heading closes the open section and opens the next, and the lines below fill that section
 * through question_ or page_. A fault stops the loop, and no partial texts are returned. The
 * lookup methods then read the filled tables by number or name.
 */
#include "content_texts.h"

#include <QFile>
#include <QRegularExpression>

namespace cvn {

QString ContentError::text() const {
  return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
}

QString ContentTexts::resource_path(const QString &language) {
  return QStringLiteral(":/content/%1/corvane-content.md").arg(language);
}

ContentLoad ContentTexts::load(const QString &language) {
  return load_file(resource_path(language));
}

ContentLoad ContentTexts::load_file(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {std::nullopt, {0, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())}};
  const QByteArray bytes = file.readAll();
  const QString text = QString::fromUtf8(bytes);
  // fromUtf8 does not fail on bad bytes but puts U+FFFD in their place, so that character is taken
  // as the sign of a wrong encoding. A file that really contains U+FFFD is refused too.
  if (text.contains(QChar::ReplacementCharacter))
    return {std::nullopt, {0, QStringLiteral("%1 is not UTF-8 text").arg(path)}};
  return parse(text);
}

// Numbers start at 1 and the array at 0: question 1 is entry 0 and question 32 is entry 31. Any
// other number gives the same placeholder instead of reading outside the array.
const QuestionTexts &ContentTexts::question(int n) const {
  if (n < 1 || n > kQuestionCount) return no_question_;
  return questions_[static_cast<std::size_t>(n - 1)];
}

// Looks are stored from kFirstLook on: look 3 is entry 0 and look 16 is entry 13.
const ContentPage &ContentTexts::response_look(int look) const {
  if (look < kFirstLook || look > kLastLook) return no_page_;
  return looks_[static_cast<std::size_t>(look - kFirstLook)];
}

const ContentPage *ContentTexts::panel(const QString &name) const {
  const auto it = panels_.constFind(name);
  return it == panels_.constEnd() ? nullptr : &it.value();
}

// Reads the file line by line. Sections come in a fixed order, each number once and in
// sequence: the title, Question 1 to 32, Response look 3 to 16, then any panels. The first
// fault ends the reading.
class ContentParser {
public:
  ContentLoad run(QStringView text);

private:
  // The order is used in comparisons such as group_ > group, so a new group must be placed where
  // its sections stand in the file.
  enum class Group { None, Questions, Looks, Panels }; // in the file's order

  bool line(int number, const QString &text);
  bool section(int number, const QString &title);
  bool numbered_section(int number, bool question, const QString &digits);
  bool panel_section(int number, const QString &name);
  bool earlier_groups_complete(Group next, int number);
  bool close_section();
  bool question_key(int number, const QString &key, const QString &value);
  bool page_key(int number, const QString &key, const QString &value);
  bool page_text(int number, const QString &text);
  bool page_item(int number, const QString &item);
  bool fail(int number, const QString &message);
  QString section_name() const;

  ContentTexts texts_;
  std::optional<ContentError> error_;
  bool titled_ = false;
  Group group_ = Group::None;
  int questions_done_ = 0;                        // the last question reached
  // Starting one below the first look lets the same rule, next is done + 1, serve looks and
  // questions.
  int looks_done_ = ContentTexts::kFirstLook - 1; // the last look reached
  QMap<int, int> question_lines_, look_lines_;    // each number at its heading's line
  int section_line_ = 0;
  QuestionTexts *question_ = nullptr; // the open section, a question or a page
  ContentPage *page_ = nullptr;
  QString panel_name_;
  QMap<QString, int> key_lines_; // the open section's keys, at their lines
  bool blank_above_ = true;      // the line above was blank, or a heading
};

namespace {

// Matches a lower-case key, a colon, then whitespace and a value or the end of the line: 'topic:
// Sleep' gives 'topic' and 'Sleep'. 'Note: x' starts with a capital and 'a:b' has no space after
// the colon, so neither is a key.
const QRegularExpression &key_line() {
  static const QRegularExpression re(QStringLiteral("^([a-z][a-z_]*):(?:\\s+(.*))?$"));
  return re;
}

// '[Read more](terms)' gives the label 'Read more' and the address 'terms'. An address holding a
// space or a parenthesis does not match.
const QRegularExpression &link_value() {
  static const QRegularExpression re(QStringLiteral("^\\[([^\\]]+)\\]\\(([^()\\s]+)\\)$"));
  return re;
}

const QRegularExpression &panel_name() {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9][a-z0-9_/-]*$"));
  return re;
}

} // namespace

ContentLoad ContentTexts::parse(QStringView text) {
  return ContentParser().run(text);
}

ContentLoad ContentParser::run(QStringView text) {
  // A byte order mark left in front would keep the first line from starting with '# '.
  if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
  QList<QStringView> lines = text.split(u'\n');
  // A file that ends with a newline has an empty last piece that is not a line.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  int number = 0;
  // trimmed() also takes off the carriage return of a Windows line ending, and any indentation, so
  // an indented line is read like any other.
  for (QStringView raw : lines)
    if (!line(++number, raw.trimmed().toString())) break;
  // A file still untitled here holds nothing but blank lines and notes, as line() refuses other
  // text before the title. The last section has no heading after it to close it, so that happens
  // here; asking for Panels then demands all questions and looks, while panels themselves are
  // optional.
  if (!error_) {
    if (!titled_)
      fail(1, QStringLiteral("the file starts with its title, a line '# ...'"));
    else if (close_section())
      earlier_groups_complete(Group::Panels, number);
  }
  if (error_) return {std::nullopt, *error_};
  return {std::move(texts_), {}};
}

// Returns false so that a caller can report and stop in one statement; a later fault never
// replaces the first.
bool ContentParser::fail(int number, const QString &message) {
  if (!error_) error_ = ContentError{number, message};
  return false;
}

QString ContentParser::section_name() const {
  switch (group_) {
  case Group::Questions:
    return QStringLiteral("Question %1").arg(questions_done_);
  case Group::Looks:
    return QStringLiteral("Response look %1").arg(looks_done_);
  case Group::Panels:
    return QStringLiteral("Panel %1").arg(panel_name_);
  case Group::None:
    break;
  }
  return {};
}

// Sorts one trimmed line by its opening characters and returns false once a fault is recorded. The
// order of the tests matters: markers come before keys, and on a page what matches nothing is a
// paragraph.
bool ContentParser::line(int number, const QString &text) {
  if (text.isEmpty()) {
    blank_above_ = true;
    return true;
  }
  // blank_above_ stays as it was: a note between two paragraph lines does not count as the blank
  // line they need.
  if (text.startsWith(u'>')) return true; // a note to reviewers; the app never shows it
  if (!titled_) {
    if (!text.startsWith(QLatin1String("# ")))
      return fail(number, QStringLiteral("the file starts with its title, a line '# ...'"));
    titled_ = true;
    blank_above_ = true;
    return true;
  }
  if (text.startsWith(QLatin1String("# ")))
    return fail(number, QStringLiteral("a second title; the file has one '# ' line, at its top"));
  if (text.startsWith(QLatin1String("## "))) {
    blank_above_ = true;
    return section(number, text.mid(3).trimmed());
  }
  if (text.startsWith(QLatin1String("### "))) {
    if (!page_)
      return fail(number, QStringLiteral("a '### ' subheading belongs in a response look or a "
                                         "panel"));
    if (page_->heading.isEmpty())
      return fail(number, QStringLiteral("the page's 'heading:' comes before its text"));
    const QString sub = text.mid(4).trimmed();
    if (sub.isEmpty()) return fail(number, QStringLiteral("an empty subheading"));
    page_->blocks.append({ContentBlock::Kind::Subheading, sub, {}, {}});
    blank_above_ = true;
    return true;
  }
  if (text.startsWith(u'#'))
    return fail(number,
                QStringLiteral("a heading is '## ' for a section or '### ' for a subheading"));
  if (group_ == Group::None) return fail(number, QStringLiteral("text before the first section"));

  // The space is part of the marker, so '-5 degrees' on a page is a paragraph; a lone '-' is let
  // in to be reported as an empty item.
  if (text == QLatin1String("-") || text.startsWith(QLatin1String("- ")) ||
      text.startsWith(QLatin1String("* "))) {
    if (!page_)
      return fail(number, QStringLiteral("a list item belongs in a response look or a panel"));
    return page_item(number, text.mid(1).trimmed());
  }
  const QRegularExpressionMatch key = key_line().match(text);
  if (key.hasMatch()) {
    const QString name = key.captured(1);
    const QString value = key.captured(2).trimmed();
    // A page may have several links, so only other keys are held to one each; key_lines_ supplies
    // the line of the first for the message.
    if (key_lines_.contains(name) && name != QLatin1String("link"))
      return fail(number, QStringLiteral("a second '%1:' in %2 (the first is at line %3)")
                              .arg(name, section_name())
                              .arg(key_lines_.value(name)));
    key_lines_.insert(name, number);
    const bool ok = question_ ? question_key(number, name, value) : page_key(number, name, value);
    blank_above_ = false;
    return ok;
  }
  if (!page_)
    return fail(number, QStringLiteral("each text of a question is one line 'key: value' "
                                       "(topic, help or more_info)"));
  return page_text(number, text);
}

bool ContentParser::section(int number, const QString &title) {
  static const QRegularExpression numbered(QStringLiteral("^(Question|Response look) (\\S+)$"));
  static const QRegularExpression panel(QStringLiteral("^Panel (\\S+)$"));
  // Runs before section_line_ and the counters move on, so a fault in the section being closed
  // names that section and its heading's line.
  if (!close_section()) return false;
  section_line_ = number;
  const QRegularExpressionMatch n = numbered.match(title);
  if (n.hasMatch())
    return numbered_section(number, n.captured(1) == QLatin1String("Question"), n.captured(2));
  const QRegularExpressionMatch p = panel.match(title);
  if (p.hasMatch()) return panel_section(number, p.captured(1));
  return fail(number, QStringLiteral("unknown section '## %1'; the sections are '## Question N', "
                                     "'## Response look N' and '## Panel NAME'")
                          .arg(title));
}

bool ContentParser::numbered_section(int number, bool question, const QString &digits) {
  static const QRegularExpression all_digits(QStringLiteral("^[0-9]{1,3}$"));
  const QString what = question ? QStringLiteral("Question") : QStringLiteral("Response look");
  if (!all_digits.match(digits).hasMatch())
    return fail(number, QStringLiteral("'%1' after '%2' is not a number").arg(digits, what));
  // At most three digits get this far, so the conversion cannot overflow; leading zeros are
  // dropped, and '007' is 7.
  const int n = digits.toInt();
  const int first = question ? 1 : ContentTexts::kFirstLook;
  const int last = question ? ContentTexts::kQuestionCount : ContentTexts::kLastLook;
  if (n < first || n > last)
    return fail(number,
                QStringLiteral("%1 %2 is outside %3 to %4").arg(what).arg(n).arg(first).arg(last));
  const Group group = question ? Group::Questions : Group::Looks;
  if (group_ > group)
    return fail(number, question ? QStringLiteral("the questions come before the response looks "
                                                  "and the panels")
                                 : QStringLiteral("the response looks come before the panels"));
  if (!earlier_groups_complete(group, number)) return false;
  group_ = group;
  QMap<int, int> &lines = question ? question_lines_ : look_lines_;
  int &done = question ? questions_done_ : looks_done_;
  if (lines.contains(n))
    return fail(number, QStringLiteral("%1 %2 appears twice (first at line %3)")
                            .arg(what)
                            .arg(n)
                            .arg(lines.value(n)));
  // The numbers seen run without gaps up to `done`, so past both tests n is exactly done + 1. With
  // 4 done, a 6 reports that 5 is missing.
  if (n > done + 1)
    return fail(
        number,
        QStringLiteral("%1 %2 is missing (the next is %1 %3)").arg(what).arg(done + 1).arg(n));
  lines.insert(n, number);
  done = n;
  if (question) {
    question_ = &texts_.questions_[static_cast<std::size_t>(n - 1)];
    question_->line = number;
  } else {
    page_ = &texts_.looks_[static_cast<std::size_t>(n - ContentTexts::kFirstLook)];
    page_->line = number;
  }
  return true;
}

bool ContentParser::panel_section(int number, const QString &name) {
  if (!panel_name().match(name).hasMatch())
    return fail(number, QStringLiteral("the panel name '%1' may hold only small letters, digits, "
                                       "'_', '-' and '/'")
                            .arg(name));
  if (!earlier_groups_complete(Group::Panels, number)) return false;
  group_ = Group::Panels;
  // Must come before panels_[name] below, which would hand back the earlier page and let the two
  // run together.
  if (const ContentPage *seen = texts_.panel(name))
    return fail(
        number,
        QStringLiteral("Panel %1 appears twice (first at line %2)").arg(name).arg(seen->line));
  panel_name_ = name;
  // Creates the entry. The pointer is dropped by close_section() before another panel can be added
  // to the map.
  page_ = &texts_.panels_[name];
  page_->line = number;
  return true;
}

// Reaching a section of group `next` (or the end of the file, as Panels), every group before
// it must be whole.
bool ContentParser::earlier_groups_complete(Group next, int number) {
  // A response look that follows question 30 fails here with Question 31 missing, reported at the
  // look's line.
  if (next > Group::Questions && questions_done_ < ContentTexts::kQuestionCount)
    return fail(number, QStringLiteral("Question %1 is missing").arg(questions_done_ + 1));
  if (next > Group::Looks && looks_done_ < ContentTexts::kLastLook)
    return fail(number, QStringLiteral("Response look %1 is missing").arg(looks_done_ + 1));
  return true;
}

// The open section is complete: every key of a question, a heading and some text on a page.
bool ContentParser::close_section() {
  // A key being present is enough, as question_key() has already refused empty values.
  if (question_) {
    for (const char *key : {"topic", "help", "more_info"})
      if (!key_lines_.contains(QLatin1String(key)))
        return fail(section_line_,
                    QStringLiteral("%1 has no '%2:'").arg(section_name(), QLatin1String(key)));
  }
  if (page_) {
    if (page_->heading.isEmpty())
      return fail(section_line_, QStringLiteral("%1 has no 'heading:'").arg(section_name()));
    if (page_->blocks.isEmpty())
      return fail(section_line_,
                  QStringLiteral("%1 has no text under its heading").arg(section_name()));
  }
  question_ = nullptr;
  page_ = nullptr;
  // Lets the next section use the same keys again. Before the first heading no section is open, so
  // the checks above are skipped and the call just resets.
  key_lines_.clear();
  blank_above_ = true;
  return true;
}

bool ContentParser::question_key(int number, const QString &key, const QString &value) {
  QString *field = nullptr;
  if (key == QLatin1String("topic"))
    field = &question_->topic;
  else if (key == QLatin1String("help"))
    field = &question_->help;
  else if (key == QLatin1String("more_info"))
    field = &question_->more_info;
  else
    return fail(number, QStringLiteral("unknown key '%1:' in %2; a question has topic, help and "
                                       "more_info")
                            .arg(key, section_name()));
  if (value.isEmpty())
    return fail(number, QStringLiteral("empty '%1:' in %2").arg(key, section_name()));
  *field = value;
  return true;
}

bool ContentParser::page_key(int number, const QString &key, const QString &value) {
  if (key == QLatin1String("heading")) {
    if (!page_->blocks.isEmpty())
      return fail(number, QStringLiteral("the page's 'heading:' comes before its text"));
    if (value.isEmpty())
      return fail(number, QStringLiteral("empty 'heading:' in %1").arg(section_name()));
    page_->heading = value;
    return true;
  }
  if (key == QLatin1String("link")) {
    if (page_->heading.isEmpty())
      return fail(number, QStringLiteral("the page's 'heading:' comes before its text"));
    const QRegularExpressionMatch link = link_value().match(value);
    if (!link.hasMatch())
      return fail(number, QStringLiteral("a link is written 'link: [label](address)'"));
    page_->blocks.append(
        {ContentBlock::Kind::Link, link.captured(1).trimmed(), {}, link.captured(2)});
    return true;
  }
  return fail(number, QStringLiteral("unknown key '%1:' in %2; a page has heading and link, and "
                                     "its paragraphs and '- ' lists need no key")
                          .arg(key, section_name()));
}

// A 'heading:' or 'link:' line, a list item and another paragraph all clear blank_above_, so a
// paragraph right below one of them is refused; one right below a '### ' line is accepted.
bool ContentParser::page_text(int number, const QString &text) {
  if (page_->heading.isEmpty())
    return fail(number, QStringLiteral("the page's 'heading:' comes before its text"));
  // A Markdown viewer would join this line to the one above, so the reviewer would read
  // something other than what the app shows.
  if (!blank_above_)
    return fail(number, QStringLiteral("a paragraph is one line, with a blank line before it"));
  page_->blocks.append({ContentBlock::Kind::Paragraph, text, {}, {}});
  blank_above_ = false;
  return true;
}

bool ContentParser::page_item(int number, const QString &item) {
  if (page_->heading.isEmpty())
    return fail(number, QStringLiteral("the page's 'heading:' comes before its text"));
  if (item.isEmpty()) return fail(number, QStringLiteral("an empty list item"));
  // Items with only blank lines between them make one list, as Markdown reads them.
  if (page_->blocks.isEmpty() || page_->blocks.last().kind != ContentBlock::Kind::List)
    page_->blocks.append({ContentBlock::Kind::List, {}, {}, {}});
  // A paragraph, link or subheading in between has made another block the last one, so the next
  // item begins a new list.
  page_->blocks.last().items.append(item);
  blank_above_ = false;
  return true;
}

} // namespace cvn
