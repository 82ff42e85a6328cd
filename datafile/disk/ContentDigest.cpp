/*
 * Hashes bytes in blocks of BlockSize, each block's hash seeding the next, with the boundaries
 * counted from the start of the data rather than of each add().
 */
#include "datafile/disk/ContentDigest.h"

#include <QHashFunctions>

#include <algorithm>

namespace datafile {

void ContentDigest::add(QByteArrayView bytes)
{
    m_size += bytes.size();
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    if (!m_pending.isEmpty()) {
        // After a first call with 40 KiB, a second one of 40 KiB gives 24 KiB to complete the
        // block and leaves 16 KiB pending.
        const qsizetype take = std::min(left, BlockSize - m_pending.size());
        m_pending.append(data, take);
        data += take;
        left -= take;
        if (m_pending.size() < BlockSize)
            return;
        addBlock(m_pending.constData());
        m_pending.clear();
    }
    // Whole blocks straight from the caller's bytes; only a block's start is ever copied.
    for (; left >= BlockSize; data += BlockSize, left -= BlockSize)
        addBlock(data);
    m_pending.append(data, left);
}

void ContentDigest::addBlock(const char *data)
{
    m_state = qHashBits(data, size_t(BlockSize), m_state);
}

QByteArray ContentDigest::result() const
{
    // The partial block is hashed without changing any member, so more bytes can be added
    // afterwards.
    const size_t last = qHashBits(m_pending.constData(), size_t(m_pending.size()), m_state);
    QByteArray digest;
    digest.append(reinterpret_cast<const char *>(&last), sizeof last);
    digest.append(reinterpret_cast<const char *>(&m_size), sizeof m_size);
    return digest;
}

} // namespace datafile
