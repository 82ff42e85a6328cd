#include "datafile/disk/PathLook.h"

namespace datafile {

QString deviceInPlaceReason()
{
    return QStringLiteral("ファイルではなく、装置や名前付きパイプなどがあります");
}

} // namespace datafile
