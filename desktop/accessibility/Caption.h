#pragma once

#include <QString>

namespace desktop {

// A caption as it is read: "パソコン所有(&C)" is "パソコン所有(C)", and "&&" a plain "&".
QString withoutAccessKeyMark(const QString &caption);

} // namespace desktop
