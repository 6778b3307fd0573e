// Two programs sharing the program folder append into one catalog while a
// third reads it: no card is lost, none is written over another, and a reader
// never sees half a card.
#include "SharingCard.h"

#include "storage/CatalogFile.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSharing : public QObject
{
    Q_OBJECT

private slots:
    void twoWritersAndAReader();
};

void TestSharing::twoWritersAndAReader()
{
    // Enough that the two writers' appends overlap many times over: without the
    // writer lock, cards are lost at this count.
    constexpr int kPerWriter = 2000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Condiviso.fil"));
    {
        CatalogFile create(path);
        QVERIFY(create.open(CatalogFile::Mode::Write));
    }

    const QString worker = QStringLiteral(VELBANO_SHARING_WORKER);
    QProcess reader, writerA, writerB;
    reader.start(worker, { "scan", path, QString::number(2 * kPerWriter) });
    writerA.start(worker, { "append", path, "A", QString::number(kPerWriter) });
    writerB.start(worker, { "append", path, "B", QString::number(kPerWriter) });
    for (QProcess *p : { &writerA, &writerB }) {
        QVERIFY(p->waitForFinished(100000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
    }
    // The reader stops once it has seen every card; a catalog that lost some
    // never gets there.
    if (!reader.waitForFinished(10000)) {
        reader.kill();
        reader.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("the catalog holds %1 of %2 cards")
                             .arg(QFileInfo(path).size() / TSchedaFrancobollo::Size)
                             .arg(2 * kPerWriter)));
    }
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    QVERIFY(reader.readAllStandardOutput().trimmed().toLongLong() >= 1);

    QCOMPARE(QFileInfo(path).size(), 2 * kPerWriter * qint64(TSchedaFrancobollo::Size));
    CatalogFile file(path);
    QVERIFY(file.open(CatalogFile::Mode::Read));
    QHash<QString, qint64> positions;
    TSchedaFrancobollo card;
    for (qint64 p = 1; p <= file.count(); ++p) {
        QVERIFY(file.read(p, card));
        QVERIFY2(SharingCard::isWhole(card), qPrintable(QString::number(p)));
        positions.insert(card.text(TSchedaFrancobollo::Descrizione), p);
    }
    QCOMPARE(positions.size(), 2 * kPerWriter);
    // Every card of each writer is there, in the order it was appended.
    for (const QString &writer : { QStringLiteral("A"), QStringLiteral("B") }) {
        qint64 previous = 0;
        for (int i = 0; i < kPerWriter; ++i) {
            const qint64 at = positions.value(QStringLiteral("%1-%2").arg(writer).arg(i));
            QVERIFY2(at > previous, qPrintable(QStringLiteral("%1-%2").arg(writer).arg(i)));
            previous = at;
        }
    }
}

VELBANO_TEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
