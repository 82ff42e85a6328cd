#include "window/WindowFont.h"

#include <QFontDatabase>

namespace window {

namespace {

const QString ipa = QStringLiteral("IPAPGothic");
const QString noto = QStringLiteral("Noto Sans CJK JP");

// IPA P Gothic's line height fits the classic 18-pixel text boxes; Noto's does not.
// One family rather than a list: with a list Qt sorts every installed font once per
// script before the first text is laid out.
QFont fontFor(bool hasIpa)
{
    // What IPA P Gothic lacks (∑, Hangul) still comes from Noto before the system's fallbacks.
    if (hasIpa)
        QFont::insertSubstitution(ipa, noto);
    QFont font(hasIpa ? ipa : noto);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

} // namespace

QFont windowFont()
{
    return fontFor(QFontDatabase::hasFamily(ipa));
}

WindowFontLookup::WindowFontLookup()
    : m_worker([this] { m_hasIpa = QFontDatabase::hasFamily(ipa); })
{
}

WindowFontLookup::~WindowFontLookup()
{
    if (m_worker.joinable())
        m_worker.join();
}

QFont WindowFontLookup::font()
{
    if (m_worker.joinable())
        m_worker.join();
    return fontFor(m_hasIpa);
}

} // namespace window
