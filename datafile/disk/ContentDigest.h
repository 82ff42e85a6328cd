#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace datafile {

// A fast digest of a file's bytes, to tell at exit whether another program changed them: the
// same bytes give the same digest however they were read, in one pass or in chunks. Not a
// guard against a forger: whoever can write the file can do anything to it anyway.
class ContentDigest {
public:
    void add(QByteArrayView bytes);
    QByteArray result() const;

private:
    void addBlock(const char *data);

    static constexpr qsizetype BlockSize = 64 * 1024;
    QByteArray m_pending; // the start of a block not yet full
    size_t m_state = 0;
    qint64 m_size = 0;
};

} // namespace datafile
