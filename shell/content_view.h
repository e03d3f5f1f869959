// Showing a page of the reviewable texts (shell/content_texts.h) in a layout's
// ContentBlocks item (shell/qml/ContentBlocks.qml).
#pragma once

#include "shell/content_texts.h"
#include "shell/control.h"

#include <QVariantList>

namespace cvn {

// The page's blocks as the layout reads them: {kind, text, items, target} each.
QVariantList content_blocks(const ContentPage &page);

// Puts `page` into the ContentBlocks item `target`: its blocks, and its heading over them
// when `with_heading` (a panel shows the heading as its title instead).
void show_content(const Control &target, const ContentPage &page, bool with_heading);

} // namespace cvn
