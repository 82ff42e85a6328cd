#include "window/WindowFont.h"

#include "window/FaceNames.h"

#include <QFontDatabase>

namespace window {

namespace {

const QString ipa = QStringLiteral("IPAPGothic");
const QString noto = QStringLiteral("Noto Sans CJK JP");

#ifdef Q_OS_WIN
// The face of Japanese Windows' own windows, which every Japanese Windows has; then IPA P
// Gothic, which Wine lists as 「IPA Pゴシック」.
const QStringList windowsFaces = {QStringLiteral("MS UI Gothic"), QStringLiteral("ＭＳ ＵＩ ゴシック"), ipa,
                                  QStringLiteral("IPA Pゴシック")};
#endif

// Looked up once: each question to Qt's font database is a fontconfig match. A second
// thread asking meanwhile waits for the first answer.
QString family()
{
    static const QString chosen = [] {
#ifdef Q_OS_WIN
        const QString windowsFace = installedFamily(windowsFaces, QFontDatabase::families());
        if (!windowsFace.isEmpty())
            return windowsFace;
#endif
        const bool found = QFontDatabase::hasFamily(ipa);
        // What IPA P Gothic lacks (∑, Hangul) still comes from Noto before the system's fallbacks.
        if (found)
            QFont::insertSubstitution(ipa, noto);
        return found ? ipa : noto;
    }();
    return chosen;
}

} // namespace

// IPA P Gothic's line height fits the classic 18-pixel text boxes; Noto's does not.
// One family rather than a list: with a list Qt sorts every installed font once per
// script before the first text is laid out.
QFont windowFont()
{
    QFont font(family());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

WindowFontLookup::WindowFontLookup()
    : m_worker([] { family(); })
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
