/*
 * Decodes the bytes strictly through Qt's converter and encodes them anew, leaving utf8 untouched
 * unless the whole input decoded.
 */
#include "datafile/format/EucJpAsUtf8.h"

#include <QStringDecoder>

namespace datafile {

bool eucJpAsUtf8(QByteArrayView eucJp, QByteArray &utf8)
{
    QStringDecoder decoder("EUC-JP", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    const QString text = decoder(eucJp);
    if (decoder.hasError())
        return false;
    utf8 = text.toUtf8();
    return true;
}

} // namespace datafile
