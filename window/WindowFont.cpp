#include "window/WindowFont.h"

#include <QFontDatabase>

namespace window {

QFont windowFont()
{
    // IPA P Gothic's line height fits the classic 18-pixel text boxes; Noto's does not.
    // One family rather than a list: with a list Qt sorts every installed font once per
    // script before the first text is laid out.
    const QString ipa = QStringLiteral("IPAPGothic");
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    const bool hasIpa = QFontDatabase::hasFamily(ipa);
    // What IPA P Gothic lacks (∑, Hangul) still comes from Noto before the system's fallbacks.
    if (hasIpa)
        QFont::insertSubstitution(ipa, noto);
    QFont font(hasIpa ? ipa : noto);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

} // namespace window
