#pragma once

#include <QString>
#include <QStringList>

namespace desktop {

// The first installed family that is one of names, however it is spelt: Windows lists a
// face under its Japanese name as well as its English one, in full-width or half-width
// letters, with or without spaces (「ＭＳ ＵＩ ゴシック」, "MS UI Gothic"). Empty when none is.
QString installedFamily(const QStringList &names, const QStringList &installed);

} // namespace desktop
