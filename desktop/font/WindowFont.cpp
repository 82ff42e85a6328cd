#include "desktop/font/WindowFont.h"

#include "desktop/font/FaceNames.h"

#include <QFontDatabase>
#include <QStringList>

namespace desktop {

WindowFaces findWindowFaces()
{
    // One listing rather than a question per name: each question may be a fontconfig match.
    const QStringList families = QFontDatabase::families();
    WindowFaces faces;
    for (const QStringList &names : candidateFaces()) {
        const QString listed = installedFamily(names, families);
        if (listed.isEmpty())
            continue;
        if (faces.family.isEmpty()) {
            faces.family = listed;
            if (!namesFallbackFace())
                break;
        } else {
            faces.fallback = listed;
            break;
        }
    }
    // None installed: the last is asked for by name, and the style hint picks a sans serif.
    if (faces.family.isEmpty())
        faces.family = candidateFaces().constLast().constFirst();
    return faces;
}

// One family rather than a list: with a list Qt sorts every installed font once per script
// before the first text is laid out.
QFont windowFont(const WindowFaces &faces)
{
    if (!faces.fallback.isEmpty())
        QFont::insertSubstitution(faces.family, faces.fallback); // does nothing the second time
    QFont font(faces.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

QFont windowFont()
{
    return windowFont(findWindowFaces());
}

WindowFontLookup::WindowFontLookup()
    : m_worker([this] { m_faces = findWindowFaces(); })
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
    return windowFont(m_faces);
}

} // namespace desktop
