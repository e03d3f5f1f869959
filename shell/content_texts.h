// The app's reviewable texts: one Markdown file per language (content/<language>/
// corvane-content.md, compiled in as a resource), read by a strict parser that names the line
// of anything malformed. docs/content.md describes the file for its reviewers.
//
//   cvn::ContentLoad loaded = cvn::ContentTexts::load(QStringLiteral("en"));
//   if (!loaded.ok()) qWarning() << loaded.error.text();
//   const cvn::ContentTexts &texts = *loaded.texts;
//   texts.question(13).help;          // the help paragraph of question 13
//   texts.question(13).more_info;     // "Q13: ..."
//   texts.response_look(6).heading;   // the Yes response for the diabetes group
//   texts.panel(QStringLiteral("waivers"));  // a guidance panel, null when the file has none
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace cvn {

// The texts of one health history question.
struct QuestionTexts {
  QString topic;     // the condition in a few words
  QString help;      // the help paragraph of the question page
  QString more_info; // the prompt of the more-information page, "Q<n>: ..."
  int line = 0;      // the line of the question's heading in the file
};

// One block of a page's body, in the file's order.
struct ContentBlock {
  enum class Kind { Paragraph, Subheading, List, Link };
  Kind kind = Kind::Paragraph;
  QString text;      // a paragraph, a subheading, or a link's label
  QStringList items; // a list's items
  QString target;    // a link's address
};

// A heading over paragraphs, subheadings, lists and links: the guidance of a response look,
// or a guidance panel.
struct ContentPage {
  QString heading;
  QList<ContentBlock> blocks;
  int line = 0; // the line of the page's section heading in the file
};

struct ContentError {
  int line = 0; // 1-based; 0 when the file could not be read at all
  QString message;
  QString text() const;
};

struct ContentLoad;

// Every text of one language, complete: all 32 questions and the response looks 3 to 16,
// plus whatever guidance panels the file holds.
class ContentTexts {
public:
  static constexpr int kQuestionCount = 32;
  static constexpr int kFirstLook = 3;
  static constexpr int kLastLook = 16;

  // The compiled-in file of a language (":/content/<language>/corvane-content.md").
  static ContentLoad load(const QString &language);
  static ContentLoad load_file(const QString &path);
  static ContentLoad parse(QStringView text);
  static QString resource_path(const QString &language);

  // Question n, 1 to 32; empty texts for any other number.
  const QuestionTexts &question(int n) const;
  // The Yes response of a look, 3 to 16; an empty page for any other look.
  const ContentPage &response_look(int look) const;
  // A guidance panel by its name; null when the file has none of that name.
  const ContentPage *panel(const QString &name) const;
  QStringList panel_names() const { return panels_.keys(); }

private:
  friend class ContentParser;
  ContentTexts() = default;

  std::array<QuestionTexts, kQuestionCount> questions_;
  std::array<ContentPage, kLastLook - kFirstLook + 1> looks_;
  QMap<QString, ContentPage> panels_;
  QuestionTexts no_question_;
  ContentPage no_page_;
};

// What parsing or loading gives: the texts, or the first fault in the file.
struct ContentLoad {
  std::optional<ContentTexts> texts;
  ContentError error;
  bool ok() const { return texts.has_value(); }
};

} // namespace cvn
