// The what-to-bring panel made from the response looks: each group's bring lists, without
// what every driver already brings, with a lead-in kept where a list needs one.
#include "guidance/bring_page.h"

#include <gtest/gtest.h>

namespace cvn::guidance {
namespace {

// A file whose looks 3, 6 and 15 say what to bring; every other look only talks.
QString fixture() {
  QString text = QStringLiteral("# Texts\n\n");
  for (int n = 1; n <= 32; ++n)
    text += QStringLiteral("## Question %1\n\ntopic: t\n\nhelp: h\n\nmore_info: Q%1: m\n\n").arg(n);
  for (int look = 3; look <= 16; ++look) {
    text += QStringLiteral("## Response look %1\n\nheading: Group %1\n\n").arg(look);
    if (look == 3)
      text += QStringLiteral("Bring to the exam:\n\n- Your medicine list.\n- A neurologist's "
                             "note.\n\nThe examiner decides.\n\n");
    else if (look == 6)
      text += QStringLiteral("Bring to the exam:\n\n- A recent A1C result.\n\nAnswer the insulin "
                             "question too. If you use insulin, also bring:\n\n- The assessment "
                             "form.\n\nBelow 140/90:\n\n- Up to 2 years.\n\n");
    else if (look == 15)
      text += QStringLiteral("Bring to the exam:\n\n- Your medicine list.\n\n");
    else
      text += QStringLiteral("Nothing to bring here.\n\n");
  }
  return text;
}

TEST(WhatToBring, EachGroupListsWhatItAddsToTheGeneralList) {
  ContentLoad loaded = ContentTexts::parse(fixture());
  ASSERT_TRUE(loaded.ok()) << loaded.error.text().toStdString();
  ContentPage general;
  general.heading = QStringLiteral("What to bring");
  general.blocks = {{ContentBlock::Kind::Paragraph, QStringLiteral("For every exam:"), {}, {}},
                    {ContentBlock::Kind::List, {}, {QStringLiteral("Your medicine list.")}, {}}};

  const ContentPage page = what_to_bring(general, *loaded.texts);
  using K = ContentBlock::Kind;
  const std::vector<std::tuple<K, QString, QStringList>> expected = {
      {K::Paragraph, "For every exam:", {}},
      {K::List, "", {"Your medicine list."}},
      {K::Subheading, "Group 3", {}},
      {K::List, "", {"A neurologist's note."}}, // the medicine list is already above
      {K::Subheading, "Group 6", {}},
      {K::List, "", {"A recent A1C result."}},
      {K::Paragraph, "If you use insulin, also bring:", {}}, // only the lead-in's last sentence
      {K::List, "", {"The assessment form."}},
      // Group 6's blood pressure list is no bring list; group 15 adds nothing: no heading.
  };
  EXPECT_EQ(page.heading, QStringLiteral("What to bring"));
  ASSERT_EQ(page.blocks.size(), qsizetype(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto &[kind, text, items] = expected[i];
    EXPECT_EQ(page.blocks[qsizetype(i)].kind, kind);
    EXPECT_EQ(page.blocks[qsizetype(i)].text, text);
    EXPECT_EQ(page.blocks[qsizetype(i)].items, items);
  }
}

} // namespace
} // namespace cvn::guidance
