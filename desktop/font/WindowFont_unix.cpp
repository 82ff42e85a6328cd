#include "desktop/font/WindowFont.h"

namespace desktop {

// This platform's faces, best first, each with every name fontconfig may list it under: the
// name it lists follows the locale (「IPA Pゴシック」 under ja_JP.UTF-8), and Qt 6.4 answers
// its first question by another name with "not installed". The first face installed is the
// window's, the next one installed draws what it lacks.
// IPA P Gothic's line height fits the classic 18-pixel text boxes; Noto's does not.
const QList<QStringList> &candidateFaces()
{
    static const QList<QStringList> faces = {
        {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")},
        {QStringLiteral("Noto Sans CJK JP")},
    };
    return faces;
}

// Noto Sans CJK JP draws what IPA P Gothic lacks, before whatever fontconfig would pick.
bool namesFallbackFace()
{
    return true;
}

} // namespace desktop
