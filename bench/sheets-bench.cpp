// Spreadsheet files in and out against the same cards without any format,
// and against LibreOffice doing the same work on the same files.
//
// For catalogs of 10,000 and 100,000 generated cards it prints, one line each:
//   read         reading every card and taking its 26 texts (the baseline of
//                the exports)
//   export-csv   "Salva come…" to CSV, ODS and XLSX, against read; beside
//   export-ods   them, where LibreOffice is installed, its time to write the
//   export-xlsx  same sheet from the CSV ("lo Y ms", start-up included)
//   append       appending the same cards, already made, to an empty catalog
//                (the baseline of the imports; the best of three runs, and so
//                is the CSV import measured against it)
//   import-csv   reading the file "Salva come…" wrote, checking every row and
//   import-ods   appending the cards to an empty catalog, against append;
//   import-xlsx  beside them LibreOffice's time to read the file and write it
//                as CSV
//   memory-...   the peak memory an import or export adds, measured in a
//                process of its own, against the 300 MB budget
// Then, once:
//   map-wide     mapping a header of a sheet's 16,384 columns by its texts,
//                against mapping the export's header of 26 (linear: about
//                630x; the window opens such a sheet within a second)
//   check-repeated  reading and checking a CSV of one row of 26 cells, each
//                with a problem, repeated a million times, against
//                reading the same file alone (a cell like the one above is not
//                checked again: the checking adds little to the reading)
// Every import must give back the very cards of the catalog, byte for byte:
// a card that differs fails the benchmark. Each timed step starts with the
// disk's write-back of the steps before it done.
// Other sizes can be given on the command line.

#include "ProcessMemory.h"
#include "exchange/CardImport.h"
#include "exchange/CardRows.h"
#include "exchange/ColumnMapping.h"
#include "sheets/CsvSheet.h"
#include "sheets/Sheets.h"
#include "sheets/XlsSheet.h"
#include "storage/CardAppend.h"
#include "storage/CatalogFile.h"
#include "storage/TSchedaFrancobollo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using F = TSchedaFrancobollo;

constexpr double kBudgetMb = 300.0;

// Cards with texts of every length a collector writes, some accents and a
// year, a tenth of them on the want list.
F makeCard(QRandomGenerator &rng, qint64 i)
{
    static const QStringList words { "Regno",      "d'Italia", "Repubblica", "Vaticano", "Gronchi", "rosa",
                                     "Siracusana", "più",      "città",      "serie",    "posta",   "aerea" };
    F card;
    for (int f = 0; f < F::TextFieldCount; ++f) {
        QString text;
        const int n = int(rng.bounded(1, f == F::Note ? 30 : 6));
        for (int w = 0; w < n; ++w)
            text += (w > 0 ? QStringLiteral(" ") : QString()) + words[int(rng.bounded(words.size()))];
        // What a field cannot hold is cut, and never leaves a blank at its
        // end, which the import would trim.
        const int capacity = F::info(F::Field(f)).capacity;
        card.setText(F::Field(f), text.left(capacity).trimmed());
    }
    card.setText(F::Anno, QString::number(1850 + i % 170));
    card.setMancolista(i % 10 == 0);
    return card;
}

bool writeCatalog(const QString &path, qint64 cards)
{
    QFile::remove(path);
    QRandomGenerator rng(22);
    CatalogFile file(path);
    return file.open(CatalogFile::Mode::Write)
        && CardAppend::appendAll(file, cards, [&rng](qint64 i, F &card) { card = makeCard(rng, i); }) == 1;
}

// Each timed step starts with the writes of the steps before it on disk: the
// kernel's write-back of one step (LibreOffice's files, a catalog of 300 MB)
// would otherwise throttle the writes of the next, whichever it is.
void settle()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

// `stale`, a file the work replaces, is deleted before the clock starts:
// deleting a catalog of 300 MB takes about as long as writing it, and the
// baseline's best round, its first, has none to delete.
double elapsedMs(const std::function<void()> &work, const QString &stale = {})
{
    if (!stale.isEmpty())
        QFile::remove(stale);
    settle();
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

qint64 readTexts(const QString &path)
{
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return -1;
    qint64 sum = 0;
    F card;
    for (qint64 p = 1; p <= file.count(); ++p) {
        if (!file.read(p, card))
            return -1;
        sum += CardRows::row(card).size();
    }
    return sum;
}

bool appendPlain(const std::vector<F> &cards, const QString &target)
{
    QFile::remove(target);
    CatalogFile file(target);
    return file.open(CatalogFile::Mode::Write)
        && CardAppend::appendAll(file, qint64(cards.size()), [&cards](qint64 i, F &card) { card = cards[size_t(i)]; })
        == 1;
}

bool exportTo(const QString &catalog, Sheets::Format format, const QString &sheet)
{
    QString error;
    return CardRows::write(catalog, *Sheets::writer(format), sheet, &error);
}

qint64 importFrom(const QString &sheet, const QString &target)
{
    QFile::remove(target);
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(sheet);
    QStringList cells;
    if (!reader->open(sheet))
        return -1;
    // As the import window does: the header maps the columns, then the
    // sheet is read again from its start.
    CardImport::readHeader(*reader, cells);
    CardImport import(ColumnMapping::guess(cells), false);
    if (!reader->selectSheet(0) || !import.read(*reader))
        return -1;
    CatalogFile file(target);
    if (!import.problems().isEmpty() || !file.open(CatalogFile::Mode::Write) || import.append(file) != 1)
        return -1;
    return import.cardCount();
}

// LibreOffice converting `from` into `format` ("csv", "ods", "xlsx") in a
// folder of its own, start-up included; -1 when it is not installed or
// fails. Its profile is made once, before the first timed run.
double libreOfficeMs(const QString &from, const QString &format, const QString &folder)
{
    static const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return -1;
    static QTemporaryDir profile;
    auto convert = [&](const QString &file, const QString &to) {
        QStringList arguments { QStringLiteral("-env:UserInstallation=")
                                    + QString::fromLatin1(QUrl::fromLocalFile(profile.path()).toEncoded()),
                                QStringLiteral("--headless"),
                                QStringLiteral("--convert-to"),
                                to,
                                QStringLiteral("--outdir"),
                                folder };
        // The program's CSV: semicolons, quotes, UTF-8.
        if (file.endsWith(QStringLiteral(".csv")))
            arguments << QStringLiteral("--infilter=CSV:59,34,76,1");
        arguments << file;
        QProcess process;
        process.start(soffice, arguments);
        return process.waitForFinished(-1) && process.exitCode() == 0;
    };
    static const bool ready = [&] {
        QTemporaryDir warm;
        QFile first(warm.filePath(QStringLiteral("a.csv")));
        return first.open(QIODevice::WriteOnly) && first.write("a;b\n1;2\n") > 0 && (first.close(), true)
            && convert(first.fileName(), QStringLiteral("ods"));
    }();
    if (!ready)
        return -1;
    settle();
    QElapsedTimer timer;
    timer.start();
    return convert(from, format) ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

// The cards of two catalog files that differ.
qint64 differentCards(const QString &a, const QString &b)
{
    CatalogFile one(a), two(b);
    if (!one.open(CatalogFile::Mode::Read) || !two.open(CatalogFile::Mode::Read) || one.count() != two.count())
        return -1;
    qint64 differ = 0;
    F x, y;
    for (qint64 p = 1; p <= one.count(); ++p) {
        if (!one.read(p, x) || !two.read(p, y))
            return -1;
        differ += std::memcmp(x.data(), y.data(), F::Size) != 0 ? 1 : 0;
    }
    return differ;
}

// In a process of its own: the peak memory the work adds, in MB.
double peakMb(const std::function<void()> &work)
{
#ifdef Q_OS_LINUX
    const qint64 before = statusKb("VmRSS:");
    work();
    return double(statusKb("VmHWM:") - before) / 1024.0;
#else
    work();
    return -1;
#endif
}

double measureChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

void print(qint64 cards, const QString &name, double value, const char *unit, double base, double lo = -1)
{
    std::printf("cards=%lld %s %.1f %s %.2fx", static_cast<long long>(cards), qPrintable(name), value, unit,
                value / base);
    if (lo > 0)
        std::printf(" lo %.1f ms %.2fx", lo, value / lo);
    std::printf("\n");
}

const QList<Sheets::Format> kFormats { Sheets::Format::Csv, Sheets::Format::Ods, Sheets::Format::Xlsx };

void wideAndRepeated(const QString &folder)
{
    QStringList narrow, wide;
    for (const SheetWriter::Column &column : CardRows::columns())
        narrow.append(column.header);
    for (int column = 0; column < SheetCells::kMaxColumns - 26; ++column)
        wide.append(QStringLiteral("Colonna %1").arg(column + 1));
    wide += narrow;
    double narrowMs = 1e300, wideMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        narrowMs = std::min(narrowMs,
                            elapsedMs([&] {
                                for (int i = 0; i < 100; ++i)
                                    ColumnMapping::guess(narrow);
                            }) / 100);
        wideMs = std::min(wideMs, elapsedMs([&] { ColumnMapping::guess(wide); }));
    }
    print(26, QStringLiteral("map-wide"), wideMs, "ms", narrowMs);

    // Characters the archive cannot hold, a want-list value neither yes nor
    // no: a problem in every cell.
    QStringList row;
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        row.append(field == F::Mancolista ? QStringLiteral("forse") : QStringLiteral("Жук %1").arg(field));
    const QByteArray line = row.join(u';').toUtf8() + "\r\n";
    constexpr qint64 kRows = 1000000;
    const QString sheet = folder + QStringLiteral("/ripetuta.csv");
    QFile file(sheet);
    if (!file.open(QIODevice::WriteOnly) || file.write(narrow.join(u';').toUtf8() + "\r\n") < 0)
        return;
    for (qint64 i = 0; i < kRows; ++i)
        file.write(line);
    file.close();
    double readMs = 1e300, checkMs = 1e300;
    qint64 problems = 0;
    for (int round = 0; round < 3; ++round) {
        readMs = std::min(readMs, elapsedMs([&] {
                              CsvSheetReader reader;
                              QStringList cells;
                              reader.open(sheet);
                              while (reader.readRow(cells)) { }
                          }));
        checkMs = std::min(checkMs, elapsedMs([&] {
                               CsvSheetReader reader;
                               reader.open(sheet);
                               CardImport import(ColumnMapping::guess(narrow), false);
                               import.read(reader);
                               problems = import.problemCount();
                           }));
    }
    print(kRows, QStringLiteral("check-repeated"), checkMs, "ms", readMs);
    if (problems != kRows * ColumnMapping::FieldCount)
        std::fprintf(stderr, "sheets-bench: %lld problems counted\n", static_cast<long long>(problems));
}

} // namespace

int main(int argc, char **argv)
{
    if (const int served = XlsSheetReader::serveChild(argc, argv); served >= 0)
        return served;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // --import SHEET TARGET, --export CATALOG FORMAT SHEET: the work alone,
    // for a profiler.
    if (args.size() == 3 && args[0] == u"--import")
        return importFrom(args[1], args[2]) < 0 ? 1 : 0;
    if (args.size() == 4 && args[0] == u"--export")
        return exportTo(args[1], Sheets::Format(args[2].toInt()), args[3]) ? 0 : 1;
    // --memory-import SHEET TARGET, --memory-export CATALOG FORMAT SHEET
    if (args.size() == 3 && args[0] == u"--memory-import") {
        std::printf("%.1f\n", peakMb([&] { importFrom(args[1], args[2]); }));
        return 0;
    }
    if (args.size() == 4 && args[0] == u"--memory-export") {
        std::printf("%.1f\n", peakMb([&] { exportTo(args[1], Sheets::Format(args[2].toInt()), args[3]); }));
        return 0;
    }
    QList<qint64> sizes;
    for (const QString &arg : args)
        sizes.append(arg.toLongLong());
    if (sizes.isEmpty())
        sizes = { 10000, 100000 };
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // VELBANO_BENCH_KEEP=1 keeps the catalog and the sheets for a profiler.
    if (qEnvironmentVariableIsSet("VELBANO_BENCH_KEEP")) {
        folder.setAutoRemove(false);
        std::printf("# files in %s\n", qPrintable(folder.path()));
    }
    std::printf("# exports against reading the cards' texts; imports against appending the same cards;\n"
                "# memory against the %.0f MB budget\n",
                kBudgetMb);
    for (qint64 cards : sizes) {
        const QString catalog = folder.filePath(QStringLiteral("Bench.fil"));
        const QString target = folder.filePath(QStringLiteral("Copia.fil"));
        if (!writeCatalog(catalog, cards)) {
            std::fprintf(stderr, "sheets-bench: cannot write the catalog\n");
            return 1;
        }
        std::vector<F> made(static_cast<size_t>(cards));
        {
            CatalogFile file(catalog);
            file.open(CatalogFile::Mode::Read);
            file.readCards(1, cards, made.front().data());
        }
        double read = 1e300, append = 1e300;
        for (int round = 0; round < 3; ++round) {
            read = std::min(read, elapsedMs([&] { readTexts(catalog); }));
            append = std::min(append, elapsedMs([&] { appendPlain(made, target); }, target));
        }
        print(cards, QStringLiteral("read"), read, "ms", read);
        const QString loFolder = folder.filePath(QStringLiteral("lo"));
        QDir().mkpath(loFolder);
        for (Sheets::Format format : kFormats) {
            const QString suffix = Sheets::suffix(format);
            const QString sheet = folder.filePath(QStringLiteral("schede.") + suffix);
            const double ms = elapsedMs([&] { exportTo(catalog, format, sheet); });
            const double lo = format == Sheets::Format::Csv
                ? -1
                : libreOfficeMs(folder.filePath(QStringLiteral("schede.csv")), suffix, loFolder);
            print(cards, QStringLiteral("export-") + suffix, ms, "ms", read, lo);
        }
        print(cards, QStringLiteral("append"), append, "ms", append);
        bool same = true;
        for (Sheets::Format format : kFormats) {
            const QString suffix = Sheets::suffix(format);
            const QString sheet = folder.filePath(QStringLiteral("schede.") + suffix);
            // Against appending (the best of three runs) the CSV import is
            // timed the same way; against LibreOffice, which runs once, once.
            qint64 imported = 0;
            double ms = 1e300;
            for (int round = 0; round < (format == Sheets::Format::Csv ? 3 : 1); ++round)
                ms = std::min(ms, elapsedMs([&] { imported = importFrom(sheet, target); }, target));
            const qint64 differ = differentCards(catalog, target);
            if (imported != cards || differ != 0) {
                std::fprintf(stderr, "sheets-bench: %s imported %lld cards, %lld of them not as they were\n",
                             qPrintable(suffix), static_cast<long long>(imported), static_cast<long long>(differ));
                same = false;
            }
            const double lo = libreOfficeMs(sheet, QStringLiteral("csv"), loFolder);
            print(cards, QStringLiteral("import-") + suffix, ms, "ms", append, lo);
        }
        if (!same)
            return 1;
        for (Sheets::Format format : kFormats) {
            const QString sheet = folder.filePath(QStringLiteral("schede.") + Sheets::suffix(format));
            const double exportMb = measureChild({ QStringLiteral("--memory-export"), catalog,
                                                   QString::number(int(format)), sheet + QStringLiteral(".m") });
            print(cards, QStringLiteral("memory-export-") + Sheets::suffix(format), exportMb, "MB", kBudgetMb);
            const double importMb = measureChild({ QStringLiteral("--memory-import"), sheet, target });
            print(cards, QStringLiteral("memory-import-") + Sheets::suffix(format), importMb, "MB", kBudgetMb);
        }
    }
    wideAndRepeated(folder.path());
    return 0;
}
