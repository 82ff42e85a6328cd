#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace datafile {

// The bytes of a whole data file as a save writes them: the records the table holds, then the
// records the file held beyond the table, which stay where the reader put them instead of
// being copied after the others. A file of 100 MB is so held once, not twice.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(QByteArray whole) // NOLINT(google-explicit-constructor): a file of one piece
        : m_head(std::move(whole))
    {
    }
    FileBytes(QByteArray head, QByteArray tail)
        : m_head(std::move(head))
        , m_tail(std::move(tail))
    {
    }

    qsizetype size() const { return m_head.size() + m_tail.size(); }
    // In order; written one after the other, they are the file.
    std::array<QByteArrayView, 2> pieces() const { return {QByteArrayView(m_head), QByteArrayView(m_tail)}; }
    QByteArray joined() const { return m_tail.isEmpty() ? m_head : m_head + m_tail; }

private:
    QByteArray m_head;
    QByteArray m_tail;
};

} // namespace datafile
