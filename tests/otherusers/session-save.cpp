// One session of the data file without its window, for the test with two users
// (tests/e2e/otherusers.sh): opens the data file of XDG_DATA_HOME, makes GO.ready, waits for
// GO, adds a record and saves, answering the question ANSWER (yes or no) and printing it.
// FAULTS, when given, is set as NADARIMU_FAULTS just before the save, so that the preloaded
// shim counts the save's calls only.
// Usage: session-save GO ANSWER [FAULTS]
#include "datafile/DataFileSession.h"
#include "window/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString go = QFile::decodeName(argv[1]);
    const bool answer = qstrcmp(argv[2], "yes") == 0;

    datafile::DataFileSession session;
    records::RecordTable table;
    const datafile::OpenResult opened = session.open(table);
    say(QStringLiteral("opened: %1 records").arg(opened.recCount));
    if (!opened.mayGoOn())
        return 1;
    QFile ready(go + QStringLiteral(".ready"));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    for (int waited = 0; waited < 3000 && !QFileInfo::exists(go); ++waited)
        QThread::msleep(10);

    const qint16 count = qint16(opened.recCount + 1);
    table.setField(count, records::Name, QStringLiteral("新しい人"));
    if (argc > 3)
        qputenv("NADARIMU_FAULTS", argv[3]);
    const datafile::SaveResult saved = session.save(table, count, [&](datafile::FileChange change) {
        say(QStringLiteral("asked: ") + window::fileChangedQuestion(session.displayPath(), session.path(), change).replace(u'\n', u' '));
        return answer;
    });
    qunsetenv("NADARIMU_FAULTS");
    say(saved.ok ? QStringLiteral("saved") : saved.declined ? QStringLiteral("declined") : QStringLiteral("failed: ") + saved.errorString);
    return 0;
}
