#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file in tests/fixtures.
inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}
