/*
 * Copies the general page and appends, for each response look in turn, the bring lists that add to
 * it. The general items are gathered first because every later list is filtered against them.
 */
#include "bring_page.h"

#include <QSet>

namespace cvn::guidance {

namespace {

const QString kLeadIn = QStringLiteral("Bring to the exam:");

bool leads_to_a_bring_list(const ContentBlock &block) {
  return block.kind == ContentBlock::Kind::Paragraph &&
         (block.text == kLeadIn || block.text.endsWith(QLatin1String("bring:")));
}

// The 2 skips the full stop and the blank: "Bring your meter. If you use insulin, also bring:"
// gives "If you use insulin, also bring:". Without such a break the text comes back whole.
QString last_sentence(const QString &text) {
  const qsizetype stop = text.lastIndexOf(QLatin1String(". "));
  return stop < 0 ? text : text.mid(stop + 2);
}

} // namespace

ContentPage what_to_bring(const ContentPage &general, const ContentTexts &texts) {
  ContentPage page = general;
  QSet<QString> everyone; // what the general list already asks every driver to bring
  for (const ContentBlock &block : general.blocks)
    for (const QString &item : block.items)
      everyone.insert(item);

  for (int look = ContentTexts::kFirstLook; look <= ContentTexts::kLastLook; ++look) {
    const ContentPage &group = texts.response_look(look);
    QList<ContentBlock> found;
    // A list counts only directly after its lead-in, so a page of fewer than two blocks gives
    // nothing.
    for (qsizetype i = 0; i + 1 < group.blocks.size(); ++i) {
      const ContentBlock &lead = group.blocks[i];
      const ContentBlock &list = group.blocks[i + 1];
      if (!leads_to_a_bring_list(lead) || list.kind != ContentBlock::Kind::List) continue;
      QStringList items;
      // Items match by exact text; two looks may still repeat the same item.
      for (const QString &item : list.items)
        if (!everyone.contains(item)) items.append(item);
      if (items.isEmpty()) continue;
      if (lead.text != kLeadIn)
        found.append({ContentBlock::Kind::Paragraph, last_sentence(lead.text), {}, {}});
      found.append({ContentBlock::Kind::List, {}, items, {}});
    }
    if (found.isEmpty()) continue;
    page.blocks.append({ContentBlock::Kind::Subheading, group.heading, {}, {}});
    page.blocks.append(found);
  }
  return page;
}

} // namespace cvn::guidance
