#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

namespace datafile {

// Reads UTF-16 bytes held in memory as UTF-8, a piece at a time, so that the field scanner,
// which splits bytes at ASCII separators, can read a UTF-16 file. A byte-order mark is not
// passed on; a unit that is no character becomes U+FFFD.
class Utf16AsUtf8 : public QIODevice {
public:
    Utf16AsUtf8(const QByteArray &utf16, bool littleEndian);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_utf16;
    qsizetype m_taken = 0;
    QStringDecoder m_decoder;
    QByteArray m_ready;
    qsizetype m_readyFrom = 0;
};

} // namespace datafile
