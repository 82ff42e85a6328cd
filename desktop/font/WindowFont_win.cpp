#include "desktop/font/WindowFont.h"

namespace desktop {

// The face of Japanese Windows' own windows first, which every Japanese Windows has; then the
// faces of the Linux build, where a Windows lacks it (Wine), each by every name it is listed under.
const QList<QStringList> &candidateFaces()
{
    static const QList<QStringList> faces = {
        {QStringLiteral("MS UI Gothic"), QStringLiteral("ＭＳ ＵＩ ゴシック")},
        {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")},
        {QStringLiteral("Noto Sans CJK JP")},
    };
    return faces;
}

// A face named as the fallback makes Qt 6.4 add its own fallbacks at once (loadEngine), which
// reads every installed family, one EnumFontFamiliesEx each, before the first text is drawn.
// Without it Qt asks only for a character the face lacks, and Japanese Windows' fallbacks for
// such a character are Japanese faces.
bool namesFallbackFace()
{
    return false;
}

} // namespace desktop
