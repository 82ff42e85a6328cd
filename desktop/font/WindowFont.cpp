#include "desktop/font/WindowFont.h"

#include <QFontDatabase>

namespace window {

namespace {

const QString ipa = QStringLiteral("IPAPGothic");
const QString noto = QStringLiteral("Noto Sans CJK JP");

// Looked up once: each question to Qt's font database is a fontconfig match. A second
// thread asking meanwhile waits for the first answer.
bool hasIpa()
{
    static const bool installed = [] {
        const bool found = QFontDatabase::hasFamily(ipa);
        // What IPA P Gothic lacks (∑, Hangul) still comes from Noto before the system's fallbacks.
        if (found)
            QFont::insertSubstitution(ipa, noto);
        return found;
    }();
    return installed;
}

} // namespace

// IPA P Gothic's line height fits the classic 18-pixel text boxes; Noto's does not.
// One family rather than a list: with a list Qt sorts every installed font once per
// script before the first text is laid out.
QFont windowFont()
{
    QFont font(hasIpa() ? ipa : noto);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

WindowFontLookup::WindowFontLookup()
    : m_worker([] { hasIpa(); })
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
    return windowFont();
}

} // namespace window
