#pragma once

#include <QString>
#include <QTextDocument>

namespace testing_support {

// The text a tool tip shows for `toolTip`, as Qt decides: markup when it looks like
// markup, else the text as it stands.
inline QString shownToolTipText(const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

}  // namespace testing_support
