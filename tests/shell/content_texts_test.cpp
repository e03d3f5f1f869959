// The reviewable texts: the compiled-in file holds every text within its rules, and the
// parser names the line of anything malformed.
#include "shell/content_texts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace cvn {
namespace {

// Checks the compiled-in English texts against the content rules, and the parser against a small
// made-up file. The fixture tests walk the questions, response looks and panels of the loaded
// texts, while the parser tests mostly take valid_file(), edit it and parse the result. Faults are
// judged by the line the error names and by a part of its message. line_of() finds the expected
// line in the edited text, so an edit that shifts later lines needs no numbers updated. Short
// literal files cover input that ends too early, where the line is written out by hand.
std::string str(const QString &s) {
  return s.toStdString();
}

// Every text of a loaded file, each with where it stands, for the checks over all of them.
QList<std::pair<QString, QString>> all_texts(const ContentTexts &texts) {
  QList<std::pair<QString, QString>> out;
  // Adds the heading even when it is empty, but a block's text only when there is some, because a
  // list block carries its words in items. A link contributes its label; its target address is not
  // collected.
  const auto page = [&](const QString &where, const ContentPage &p) {
    out.append({where + QStringLiteral(" heading"), p.heading});
    for (const ContentBlock &b : p.blocks) {
      if (!b.text.isEmpty()) out.append({where, b.text});
      for (const QString &item : b.items)
        out.append({where, item});
    }
  };
  // Questions count from 1 and the last number is included, so `<=` is needed here and in the loop
  // over the looks.
  for (int n = 1; n <= ContentTexts::kQuestionCount; ++n) {
    const QString where = QStringLiteral("Question %1").arg(n);
    const QuestionTexts &q = texts.question(n);
    out.append({where + QStringLiteral(" topic"), q.topic});
    out.append({where + QStringLiteral(" help"), q.help});
    out.append({where + QStringLiteral(" more_info"), q.more_info});
  }
  for (int look = ContentTexts::kFirstLook; look <= ContentTexts::kLastLook; ++look)
    page(QStringLiteral("Response look %1").arg(look), texts.response_look(look));
  // panel() gives a null pointer for a name it does not know, so the dereference relies on the
  // names coming from panel_names() of the same object.
  for (const QString &name : texts.panel_names())
    page(QStringLiteral("Panel ") + name, *texts.panel(name));
  return out;
}

// Loads the English texts afresh for each test, since gtest builds a new fixture object every
// time. A test reaches them through texts().
class EnglishTexts : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so texts() is not
  // dereferenced after a failed load.
  void SetUp() override { ASSERT_TRUE(loaded_.ok()) << str(loaded_.error.text()); }
  // The reference points into loaded_ and lasts only as long as the fixture.
  const ContentTexts &texts() const { return *loaded_.texts; }
  // Filled while the fixture is constructed, which is before SetUp looks at the result.
  ContentLoad loaded_ = ContentTexts::load(QStringLiteral("en"));
};

TEST_F(EnglishTexts, EveryQuestionHasItsTextsWithinTheirLengths) {
  for (int n = 1; n <= ContentTexts::kQuestionCount; ++n) {
    const QuestionTexts &q = texts().question(n);
    // The line recorded for the question goes into the trace, so a failing check points at the
    // place to edit in the text file.
    SCOPED_TRACE("Question " + std::to_string(n) + " at line " + std::to_string(q.line));
    EXPECT_FALSE(q.topic.isEmpty());
    // Both limits are inclusive and count UTF-16 units, as QString::size() does.
    EXPECT_GE(q.help.size(), 110);
    EXPECT_LE(q.help.size(), 340);
    // The phrase must appear exactly as written, capital Y included, because this contains() is
    // case-sensitive.
    EXPECT_TRUE(q.help.contains(QLatin1String("mark Yes and write the details in the box")))
        << "the help says how a yes is marked: " << str(q.help);
    // For question 7 the text must begin with "Q7: ", and those four characters count towards the
    // 95 to 280 checked below.
    EXPECT_TRUE(q.more_info.startsWith(QStringLiteral("Q%1: ").arg(n))) << str(q.more_info);
    EXPECT_GE(q.more_info.size(), 95);
    EXPECT_LE(q.more_info.size(), 280);
  }
  EXPECT_TRUE(texts().question(13).help.contains(QLatin1String("insulin")))
      << "question 13 announces the insulin question";
}

TEST_F(EnglishTexts, EveryResponseLookHasGuidanceAndLeavesTheDecisionToTheExaminer) {
  for (int look = ContentTexts::kFirstLook; look <= ContentTexts::kLastLook; ++look) {
    const ContentPage &page = texts().response_look(look);
    SCOPED_TRACE("Response look " + std::to_string(look) + " at line " + std::to_string(page.line));
    EXPECT_FALSE(page.heading.isEmpty());
    // Each flag stays true once a block has set it, so the list and the sentence may stand in
    // different blocks and in either order.
    bool brings = false, examiner_decides = false;
    for (const ContentBlock &b : page.blocks) {
      // A list block without items does not count.
      brings = brings || (b.kind == ContentBlock::Kind::List && !b.items.isEmpty());
      // Only the block's own text is searched, so the sentence would go unnoticed if it were
      // written as a list item.
      examiner_decides = examiner_decides || b.text.contains(QLatin1String("The examiner decides"));
    }
    EXPECT_TRUE(brings) << "a list of what to bring";
    EXPECT_TRUE(examiner_decides);
  }
}

TEST_F(EnglishTexts, NoTextPromisesAnOutcome) {
  // These are matched as substrings, whatever their case. "guarantee" therefore also catches
  // "guaranteed", "promise" catches "compromise", and a denial such as "no guarantee" fails too.
  const char *promises[] = {"will pass",    "guarantee",        "promise",      "will be certified",
                            "will qualify", "will be approved", "sure to pass", "certain to",
                            "no problem",   "nothing to worry"};
  for (const auto &[where, text] : all_texts(texts()))
    for (const char *promise : promises)
      EXPECT_FALSE(text.contains(QLatin1String(promise), Qt::CaseInsensitive))
          << str(where) << " says \"" << promise << "\": " << str(text);
}

// A small file that holds everything a file must: its lines are easy to edit into faults.
QString valid_file() {
  QString s = QStringLiteral("# Test texts\n\n> A note for reviewers.\n\n");
  for (int n = 1; n <= ContentTexts::kQuestionCount; ++n)
    s += QStringLiteral("## Question %1\n\ntopic: Topic %1\nhelp: Help %1\nmore_info: Q%1: More "
                        "%1\n\n")
             .arg(n);
  for (int look = ContentTexts::kFirstLook; look <= ContentTexts::kLastLook; ++look)
    s += QStringLiteral("## Response look %1\n\nheading: Heading %1\n\nParagraph %1.\n\n- Item "
                        "%1\n\n")
             .arg(look);
  s += QStringLiteral("## Panel waivers\n\nheading: Waivers\n\nA panel paragraph.\n");
  return s;
}

// The line of the file that holds exactly `text`, its last such line (1-based).
int line_of(const QString &file, const QString &text) {
  const QStringList lines = file.split(u'\n');
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (lines[i] == text) return static_cast<int>(i + 1);
  // No line has this number, so a mistyped expectation shows up as a mismatch.
  return -1;
}

TEST(ContentParser, ReadsQuestionsLooksAndPanels) {
  QString file = valid_file();
  // Puts the first item directly under the paragraph, a blank line between two items, and a
  // subheading and a link after them, so that one page holds the four kinds of block.
  file.replace(QStringLiteral("Paragraph 8.\n\n- Item 8\n"),
               QStringLiteral("Paragraph 8.\n- Item 8\n\n- Item 8b\n\n### Sub 8\n\n"
                              "link: [The form](https://example.test/form.pdf)\n"));
  // Adds spaces around the value and a note between two keys; the parser must trim the first and
  // skip the second.
  file.replace(QStringLiteral("help: Help 4\n"), QStringLiteral("help:   Help 4  \n> A note.\n"));
  const ContentLoad loaded = ContentTexts::parse(file);
  ASSERT_TRUE(loaded.ok()) << str(loaded.error.text());
  const ContentTexts &t = *loaded.texts;

  EXPECT_EQ(t.question(4).help, QStringLiteral("Help 4"));
  EXPECT_EQ(t.question(32).more_info, QStringLiteral("Q32: More 32"));
  EXPECT_EQ(t.question(7).line, line_of(file, QStringLiteral("## Question 7")));
  // A number outside 1 to 32 yields empty texts instead of a failure. The looks behave the same
  // way for 2 and 17 below.
  EXPECT_TRUE(t.question(0).help.isEmpty());
  EXPECT_TRUE(t.question(33).help.isEmpty());

  const ContentPage &look = t.response_look(8);
  EXPECT_EQ(look.heading, QStringLiteral("Heading 8"));
  // Fatal, because the checks below index blocks 0 to 3.
  ASSERT_EQ(look.blocks.size(), 4);
  EXPECT_EQ(look.blocks[0].kind, ContentBlock::Kind::Paragraph);
  EXPECT_EQ(look.blocks[1].kind, ContentBlock::Kind::List);
  EXPECT_EQ(look.blocks[1].items, QStringList({"Item 8", "Item 8b"})) << "one list across blanks";
  EXPECT_EQ(look.blocks[2].kind, ContentBlock::Kind::Subheading);
  EXPECT_EQ(look.blocks[2].text, QStringLiteral("Sub 8"));
  EXPECT_EQ(look.blocks[3].kind, ContentBlock::Kind::Link);
  EXPECT_EQ(look.blocks[3].text, QStringLiteral("The form"));
  EXPECT_EQ(look.blocks[3].target, QStringLiteral("https://example.test/form.pdf"));
  EXPECT_TRUE(t.response_look(2).heading.isEmpty());
  EXPECT_TRUE(t.response_look(17).heading.isEmpty());

  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(t.panel(QStringLiteral("waivers")), nullptr);
  EXPECT_EQ(t.panel(QStringLiteral("waivers"))->heading, QStringLiteral("Waivers"));
  EXPECT_EQ(t.panel(QStringLiteral("bring")), nullptr);
}

TEST(ContentParser, TakesWindowsLineEndsAndAByteOrderMark) {
  QString file = valid_file();
  file.replace(u'\n', QStringLiteral("\r\n"));
  // The mark is put in front as a character, so the title is no longer the first thing in the
  // string unless the parser drops it.
  const ContentLoad loaded = ContentTexts::parse(QChar(0xFEFF) + file);
  ASSERT_TRUE(loaded.ok()) << str(loaded.error.text());
  // A carriage return left at the end of the value would make this comparison fail.
  EXPECT_EQ(loaded.texts->question(1).topic, QStringLiteral("Topic 1"));
}

TEST(ContentParser, MalformedFilesNameTheLine) {
  // These blocks must match what valid_file() writes character for character, or the search for
  // them finds nothing.
  const QString q7 = QStringLiteral("## Question 7\n\ntopic: Topic 7\nhelp: Help 7\nmore_info: Q7: "
                                    "More 7\n\n");
  const QString q32 = QStringLiteral("## Question 32\n\ntopic: Topic 32\nhelp: Help 32\n"
                                     "more_info: Q32: More 32\n\n");
  const QString look16 = QStringLiteral(
      "## Response look 16\n\nheading: Heading 16\n\nParagraph 16.\n\n- Item 16\n\n");
  const struct {
    const char *fault;
    // Only the first occurrence of `find` is replaced. Where a number could be the start of a
    // longer one, as 3 is of 30, the closing newline pins the exact line.
    QString find, replace;
    QString at; // the line of the edited file the error names
    // A part of the message is enough, so a case can stop before a line number that depends on the
    // layout, as in "(first at line ".
    const char *message;
  } cases[] = {
      {"a question left out", q7, "", "## Question 8", "Question 7 is missing"},
      {"the last question left out", q32, "", "## Response look 3", "Question 32 is missing"},
      {"a question twice", "## Question 8", "## Question 7", "## Question 7",
       "Question 7 appears twice (first at line "},
      {"a question number too high", "## Question 32", "## Question 33", "## Question 33",
       "Question 33 is outside 1 to 32"},
      {"a question number in words", "## Question 3\n", "## Question three\n", "## Question three",
       "'three' after 'Question' is not a number"},
      {"a look below 3", "## Response look 3\n", "## Response look 2\n", "## Response look 2",
       "Response look 2 is outside 3 to 16"},
      {"a look above 16", "## Response look 16\n", "## Response look 17\n", "## Response look 17",
       "Response look 17 is outside 3 to 16"},
      {"the last look left out", look16, "", "## Panel waivers", "Response look 16 is missing"},
      {"a look twice", "## Response look 9\n", "## Response look 8\n", "## Response look 8",
       "Response look 8 appears twice"},
      {"an empty help", "help: Help 5\n", "help:\n", "help:", "empty 'help:' in Question 5"},
      {"an empty heading", "heading: Heading 5\n", "heading:  \n",
       "heading:  ", "empty 'heading:' in Response look 5"},
      {"a key left out", "more_info: Q9: More 9\n", "", "## Question 9",
       "Question 9 has no 'more_info:'"},
      {"a key twice", "help: Help 4\n", "help: Help 4\nhelp: Again\n", "help: Again",
       "a second 'help:' in Question 4 (the first is at line "},
      {"a misspelt key", "help: Help 4\n", "hlep: Help 4\n", "hlep: Help 4",
       "unknown key 'hlep:' in Question 4"},
      {"a key of a page in a question", "topic: Topic 6\n", "heading: Topic 6\n",
       "heading: Topic 6", "unknown key 'heading:' in Question 6"},
      {"a key of a question on a page", "heading: Heading 6\n", "help: Heading 6\n",
       "help: Heading 6", "unknown key 'help:' in Response look 6"},
      {"a help wrapped onto a second line", "help: Help 4\n", "help: Help\n4\n", "4",
       "each text of a question is one line"},
      {"a paragraph wrapped onto a second line", "Paragraph 6.\n", "Paragraph\n6.\n", "6.",
       "a paragraph is one line"},
      {"an empty list item", "- Item 6\n", "- \n", "- ", "an empty list item"},
      {"a list in a question", "help: Help 4\n", "help: Help 4\n- an item\n", "- an item",
       "a list item belongs in a response look or a panel"},
      {"a link without its address", "- Item 6\n", "link: [The form]\n", "link: [The form]",
       "a link is written 'link: [label](address)'"},
      {"text before the page's heading", "heading: Heading 6\n\nParagraph 6.\n",
       "Paragraph 6.\n\nheading: Heading 6\n", "Paragraph 6.",
       "the page's 'heading:' comes before its text"},
      {"a page with a heading alone", "\nParagraph 6.\n\n- Item 6\n", "", "## Response look 6",
       "Response look 6 has no text under its heading"},
      {"a page with no heading", "heading: Heading 6\n\nParagraph 6.\n\n- Item 6\n", "",
       "## Response look 6", "Response look 6 has no 'heading:'"},
      {"an unknown section", "## Question 4\n", "## Questions 4\n", "## Questions 4",
       "unknown section '## Questions 4'"},
      {"a deeper heading", "- Item 6\n", "#### Deep\n", "#### Deep",
       "a heading is '## ' for a section or '### ' for a subheading"},
      {"a subheading in a question", "help: Help 4\n", "help: Help 4\n### Sub\n", "### Sub",
       "a '### ' subheading belongs in a response look or a panel"},
      {"a second title", "## Question 2\n", "# Again\n## Question 2\n", "# Again",
       "a second title"},
      {"no title", "# Test texts\n", "", "## Question 1", "the file starts with its title"},
      {"text before the first section", "## Question 1\n", "Stray text\n## Question 1\n",
       "Stray text", "text before the first section"},
      {"a panel before the looks", "## Response look 3\n",
       "## Panel early\n\n"
       "heading: Early\n\nText.\n\n"
       "## Response look 3\n",
       "## Panel early", "Response look 3 is missing"},
      {"a question after the looks", "## Panel waivers\n", "## Question 1\n", "## Question 1",
       "the questions come before the response looks and the panels"},
      {"a look after the panels", "A panel paragraph.\n",
       "A panel paragraph.\n\n## Response look 3\n", "## Response look 3",
       "the response looks come before the panels"},
      {"a panel twice", "A panel paragraph.\n",
       "A panel paragraph.\n\n## Panel waivers\n\nheading: Again\n\nMore.\n", "## Panel waivers",
       "Panel waivers appears twice (first at line "},
      {"a panel name with capitals", "## Panel waivers\n", "## Panel Waivers\n", "## Panel Waivers",
       "the panel name 'Waivers' may hold only"},
  };
  const QString valid = valid_file();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fault);
    QString file = valid;
    const qsizetype at = file.indexOf(c.find);
    // Catches a case whose search text no longer fits after valid_file() has changed; without it
    // the case would have no place to edit.
    ASSERT_GE(at, 0) << "the fixture has no " << str(c.find);
    file.replace(at, c.find.size(), c.replace);
    const ContentLoad loaded = ContentTexts::parse(file);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error.line, line_of(file, c.at)) << str(loaded.error.text());
    EXPECT_TRUE(loaded.error.message.contains(QLatin1String(c.message)))
        << str(loaded.error.text());
  }
}

TEST(ContentParser, AFileThatStopsEarlyMissesWhatItLacks) {
  const struct {
    QString file;
    int line;
    const char *message;
  } cases[] = {
      {"", 1, "the file starts with its title"},
      {"# Only a title\n", 1, "Question 1 is missing"},
      {"# Title\n\n## Question 1\n\ntopic: T\nhelp: H\nmore_info: Q1: M\n", 7,
       "Question 2 is missing"},
  };
  for (const auto &c : cases) {
    const ContentLoad loaded = ContentTexts::parse(c.file);
    ASSERT_FALSE(loaded.ok()) << str(c.file);
    EXPECT_EQ(loaded.error.line, c.line) << str(loaded.error.text());
    EXPECT_TRUE(loaded.error.message.contains(QLatin1String(c.message)))
        << str(loaded.error.text());
  }
  // The whole file without its looks: the end of the file is where look 3 is missing.
  QString file = valid_file();
  file.truncate(file.indexOf(QStringLiteral("## Response look 3")));
  const ContentLoad loaded = ContentTexts::parse(file);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error.text(),
            QStringLiteral("line %1: Response look 3 is missing").arg(file.count(u'\n')));
}

TEST(ContentParser, AFileThatCannotBeReadSaysWhich) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ContentLoad missing = ContentTexts::load_file(dir.filePath(QStringLiteral("none.md")));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error.line, 0);
  EXPECT_TRUE(missing.error.text().contains(QLatin1String("none.md")));
  EXPECT_FALSE(ContentTexts::load(QStringLiteral("xx")).ok()) << "no such language";
}

} // namespace
} // namespace cvn
