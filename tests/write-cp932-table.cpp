// Writes the table that the codec on Windows is checked against, from the codec on Linux:
//   write-cp932-table tests/data/cp932-linux.table
#include "Cp932Table.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const datafile::Cp932Codec codec;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!codec.isValid() || !file.open(QIODevice::WriteOnly) || file.write(compactCp932Table(codec)) < 0)
        return 1;
    return 0;
}
