/*
 * Turns the blocks of a parsed page into string-keyed maps that a QML item can read as properties,
 * keeping their order, and sets them on the item together with the heading.
 */
#include "content_view.h"

#include <QVariantMap>

namespace cvn {

namespace {

QString kind_name(ContentBlock::Kind kind) {
  switch (kind) {
  case ContentBlock::Kind::Subheading:
    return QStringLiteral("subheading");
  case ContentBlock::Kind::List:
    return QStringLiteral("list");
  case ContentBlock::Kind::Link:
    return QStringLiteral("link");
  // Leaves the switch for the shared return, so a value outside the enum also reads as a
  // paragraph.
  case ContentBlock::Kind::Paragraph:
    break;
  }
  return QStringLiteral("paragraph");
}

} // namespace

QVariantList content_blocks(const ContentPage &page) {
  QVariantList out;
  for (const ContentBlock &block : page.blocks)
    out.append(QVariantMap{{QStringLiteral("kind"), kind_name(block.kind)},
                           {QStringLiteral("text"), block.text},
                           {QStringLiteral("items"), block.items},
                           {QStringLiteral("target"), block.target}});
  return out;
}

void show_content(const Control &target, const ContentPage &page, bool with_heading) {
  QQuickItem *item = target.item();
  if (!item) return;
  // Written even without a heading, as an empty string, so a reused item drops the heading of its
  // previous page.
  item->setProperty("heading", with_heading ? page.heading : QString());
  item->setProperty("blocks", content_blocks(page));
}

} // namespace cvn
