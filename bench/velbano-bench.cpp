// Search and want list against the time it takes to read the catalog once.
//
// For catalogs of 10,000, 100,000 and 500,000 generated cards it prints, one
// line each:
//   read       reading the whole file once (the baseline)
//   search2    two criteria (Nazione "ital", Descrizione "regno"): scan, lines,
//              sort, model ready
//   searchall  no criterion: every card listed
//   wantlist   the cards on the want list
//   memory     peak memory added by the full list, against the file's size
//   exportgrid filling the export window's grid model with every card,
//              against read
//   export     writing the export file of every card, against writing as
//              many bytes with one buffered write
//   suggest    gathering the values the catalog window suggests while
//              typing (every repeating field, most used first), against read
//   suggestmemory  peak memory added by gathering them and holding them,
//              against the file's size
//   overview   the collection's overview: figures, values, breakdowns and
//              the table of every card, against read (at most 2.00x is the
//              target)
//   sort-catalogo  that table sorted by catalogue number, naturally, against
//              read
// and, from a database of the same cards, SQLite's answers to the same three
// questions (sqlite-search2, sqlite-searchall, sqlite-wantlist, in ms), each
// followed by the program's time measured in the same rounds and its ratio
// to SQLite's (search2/sqlite and so on; at most 1.00x is the target).
// Other sizes can be given on the command line. Then, once:
//   summary    preparing the summary report of 100,000 result lines and
//              writing it to a PDF file, against a plain loop that draws the
//              same lines with QPainter::drawText on QPdfWriter pages; with
//              the peak memory the summary adds.
//
// Before them, for a 24-megapixel JPEG (6000 x 4000) made by the benchmark:
//   decode     decoding the file whole with QImageReader (the baseline)
//   photo      preparing it for the card's 308-pixel photo square
//   onthread   the part of that done on the window's thread (reading the
//              file and its header); the decoding runs on a worker
//   zoom       preparing it for the zoom window on a 1920 x 1080 screen
// Times are the best of a few runs with the file in the system's cache, so
// they measure the program, not the disk.
//
// Then, for four pictures a collector meets (a 50-megapixel camera JPEG, a
// 24-megapixel progressive JPEG, a 10,000 x 14,000 PNG scan of an album page
// and a crafted 1.5 KB progressive JPEG claiming 20,000 x 20,000), one line
// each: `photo=NAME peak P MB busy B ms`. Each runs in a process of its own
// through every path the program takes a photo: the catalog window's photo
// after navigation, the zoom window, a slide-show step, the card print (to
// PDF) and storing it with the card. P is the peak memory those paths add
// (within the picture reader's 512 MB budget), B the longest the window's
// thread was busy while the photo was shown, zoomed, stepped to, printed and
// stored (a timer on that thread measures it; at most 100 ms is the target).

#include "ProcessMemory.h"
#include "editor/FieldValues.h"
#include "editor/PhotoView.h"
#include "editor/TfrmSlideshow_Euro_01.h"
#include "exchange/CatalogGridModel.h"
#include "exchange/ExportSheet.h"
#include "overview/CollectionFigures.h"
#include "overview/OverviewRows.h"
#include "print/CardReport.h"
#include "print/Report.h"
#include "search/CardScan.h"
#include "search/ResultLineModel.h"
#include "search/ResultLineStore.h"
#include "search/SummaryReport.h"
#include "storage/CardPhoto.h"
#include "storage/CatalogFile.h"
#include "storage/PhotoStore.h"
#include "storage/PictureReader.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using F = TSchedaFrancobollo;

const QStringList kNazioni = {
    "Italia",
    "Repubblica Italiana",
    "Regno d'Italia",
    "San Marino",
    "Città del Vaticano",
    "Francia",
    "Germania",
    "Svizzera",
    "Austria",
    "Regno Unito",
    "Spagna",
    "Belgio",
    "Paesi Bassi",
    "Grecia",
    "Stati Uniti",
    "Giappone",
    "Brasile",
    "Argentina",
    "Egitto",
    "Australia",
    "Canada",
    "ITALIA",
    "Colonie italiane",
    "Trieste zona A",
    "Somalia italiana",
};
const QStringList kSoggetti = {
    "Vittorio Emanuele III",
    "Umberto I",
    "Italia turrita",
    "Siracusana",
    "Michelangiolesca",
    "Castelli d'Italia",
    "Democratica",
    "Europa CEPT",
    "Natale",
    "Giornata del francobollo",
    "Imperiale",
    "Floreale",
    "Aquila",
    "Leoni",
    "Cavallino",
    "Alti valori",
    "Posta aerea",
    "Segnatasse",
    "Pacchi postali",
    "Espressi",
    "Olimpiadi di Roma",
    "Anno santo",
    "Flora e fauna",
    "Marina militare",
    "Centenario dell'unità",
    "Turistica",
    "Arte italiana",
    "Scienziati",
};
const QStringList kPeriodi = { "Regno", "Repubblica", "Luogotenenza", "RSI", "Regno - Effigie", "Repubblica - Serie" };
const QStringList kColori
    = { "rosso", "azzurro", "verde", "bruno", "arancio", "violetto", "nero", "carminio", "oltremare" };
const QStringList kTipologie = { "Francobollo ordinario", "Francobollo commemorativo", "Francobollo propagandistico" };
const QStringList kCarte
    = { "Bianca", "Fluorescente", "Brillante", "Azzurrata", "Gessata", "Fosforizzata", "Fili di seta" };
const QStringList kDentellature = { "A blocco", "A pettine", "Lineare" };
const QStringList kCataloghi
    = { "SAS (Sassone)", "UNI (Unificato)", "BOL (Bolaffi)", "MIC (Michel)", "YVE (Yvert et Tellier)" };
const QStringList kConservazioni = { "Nuovo con gomma originale integra", "Annullato senza linguella",
                                     "Nuovo con linguella", "Annullato primo giorno emissione", "Nuovo senza gomma" };

QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// A card as a collector fills it: most fields set, a few long notes.
void makeCard(QRandomGenerator &rng, F &card)
{
    const int year = 1850 + int(rng.bounded(170));
    const QString subject = pick(rng, kSoggetti);
    const QString colour = pick(rng, kColori);
    const QString value = year < 2002
        ? QStringLiteral("%1 lire").arg(5 * (1 + rng.bounded(200)))
        : QStringLiteral("%1,%2 €").arg(rng.bounded(5)).arg(rng.bounded(100), 2, 10, QLatin1Char('0'));
    card.setText(F::Descrizione,
                 QStringLiteral("%1 - %2 %3 %4 n. %5")
                     .arg(pick(rng, kPeriodi), subject, value, colour)
                     .arg(rng.bounded(1, 5000)));
    card.setText(F::Valore, value);
    card.setText(F::Nazione, pick(rng, kNazioni));
    card.setText(F::Anno, QString::number(year));
    card.setText(F::Stamperia, QStringLiteral("Officina Carte Valori - Torino"));
    card.setText(F::Periodo, QStringLiteral("%1-%2").arg(year).arg(year + int(rng.bounded(1, 30))));
    card.setText(F::Tiratura, QString::number(rng.bounded(10000, 90000000)));
    card.setText(F::Tipologia, pick(rng, kTipologie));
    card.setText(F::Carta, pick(rng, kCarte));
    card.setText(F::Quotazione, QStringLiteral("%1,00 €").arg(rng.bounded(1, 2500)));
    card.setText(F::Vignetta, subject + QStringLiteral(" in cornice ornata, ") + colour);
    card.setText(F::Bozzettista, QStringLiteral("G. Rondini"));
    card.setText(F::Catalogo, pick(rng, kCataloghi) + QStringLiteral(" n. ") + QString::number(rng.bounded(1, 3000)));
    card.setText(F::Luogo,
                 QStringLiteral("Classificatore %1, pagina %2").arg(rng.bounded(1, 40)).arg(rng.bounded(1, 64)));
    card.setText(F::Colori, colour);
    card.setText(F::Dentellatura, pick(rng, kDentellature) + QStringLiteral(" 14"));
    card.setText(F::Possessore, QStringLiteral("Collezione privata"));
    card.setText(F::Serie, subject);
    card.setText(F::Timbro, rng.bounded(2) ? QStringLiteral("Annullo a doppio cerchio") : QString());
    card.setText(F::Conservazione, pick(rng, kConservazioni));
    card.setText(F::Rarita, rng.bounded(10) == 0 ? QStringLiteral("Raro") : QStringLiteral("Comune"));
    card.setText(F::Forma, QStringLiteral("Rettangolare"));
    card.setText(F::Dimensioni, QStringLiteral("20 x 24 mm"));
    card.setText(F::Centratura, QStringLiteral("Buona"));
    card.setText(F::Note,
                 rng.bounded(3) == 0 ? QStringLiteral("Acquistato a un convegno filatelico; "
                                                      "certificato di autenticità allegato.")
                                     : QString());
    card.setMancolista(rng.bounded(10) == 0);
}

bool writeCatalog(const QString &path, qint64 cards)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator rng(20261216);
    constexpr int kBatch = 1024;
    QByteArray batch;
    F card;
    for (qint64 written = 0; written < cards;) {
        batch.clear();
        for (int i = 0; i < kBatch && written < cards; ++i, ++written) {
            makeCard(rng, card);
            batch.append(card.data(), F::Size);
        }
        if (file.write(batch) != batch.size())
            return false;
    }
    return true;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

qint64 readOnce(const QString &path)
{
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return -1;
    constexpr qint64 kChunk = CardScan::ChunkCards;
    const auto buffer = std::make_unique<char[]>(size_t(kChunk) * F::Size);
    qint64 sum = 0;
    const qint64 total = file.count();
    for (qint64 first = 1; first <= total; first += kChunk) {
        const qint64 cards = std::min(kChunk, total - first + 1);
        if (!file.readCards(first, cards, buffer.get()))
            return -1;
        sum += buffer[0];
    }
    return sum;
}

CardScan::Criteria criteria(const QString &descrizione, const QString &nazione)
{
    // The search window always hands over its ten criteria, filled or not.
    const F::Field fields[] = { F::Descrizione, F::Valore,     F::Nazione, F::Anno,     F::Tipologia,
                                F::Bozzettista, F::Possessore, F::Rarita,  F::Catalogo, F::Note };
    CardScan::Criteria c;
    for (F::Field f : fields)
        c.add(f, f == F::Descrizione ? descrizione : f == F::Nazione ? nazione : QString());
    return c;
}

qsizetype searchToModel(const QString &path, const CardScan::Criteria &c)
{
    ResultLineStore lines;
    CardScan::search(path, c, c.threshold(), lines);
    ResultLineModel model;
    model.setLines(std::move(lines));
    return model.rowCount();
}

qsizetype wantListToModel(const QString &path)
{
    ResultLineStore lines;
    CardScan::wantList(path, lines);
    ResultLineModel model;
    model.setLines(std::move(lines));
    return model.rowCount();
}

// Runs in a process of its own, so that nothing freed by earlier runs is
// reused: the peak memory added while the full list is built and held, in MB.
double fullListPeakMb(const QString &path)
{
#ifdef Q_OS_LINUX
    const qint64 before = statusKb("VmRSS:");
    {
        ResultLineStore lines;
        CardScan::search(path, criteria(QString(), QString()), 0, lines);
        ResultLineModel model;
        model.setLines(std::move(lines));
    }
    return double(statusKb("VmHWM:") - before) / 1024.0;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

// Like fullListPeakMb: the peak memory added while the suggested values are
// gathered and held, in MB.
double suggestPeakMb(const QString &path)
{
#ifdef Q_OS_LINUX
    const qint64 before = statusKb("VmRSS:");
    {
        const std::optional<FieldValues::Values> values = FieldValues::gather(path);
        Q_UNUSED(values);
    }
    return double(statusKb("VmHWM:") - before) / 1024.0;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

// The summary of the search window listing every card, written to `pdf`.
void summaryToPdf(const ResultLineStore &lines, const QString &pdf)
{
    Report report(SummaryReport::templatePath());
    SummaryReport::fill(report, QStringLiteral("Catalogo francobolli"), lines, QDateTime::currentDateTime());
    QPrinter printer(QPrinter::HighResolution);
    report.setUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    report.paint(&printer);
}

// The baseline: the same lines, font and pitch, drawn one by one on A4
// landscape pages of a QPdfWriter, with nothing around them.
void plainLinesToPdf(const ResultLineStore &lines, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(8);
    painter.setFont(font);
    const qreal dotsPerMm = writer.resolution() / 25.4;
    const qreal pitch = 3.3925 * dotsPerMm;
    const int perPage = 56;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        if (row > 0 && row % perPage == 0)
            writer.newPage();
        painter.drawText(QPointF(13 * dotsPerMm, 10 * dotsPerMm + (row % perPage + 1) * pitch), lines.text(row));
    }
}

ResultLineStore everyLine(const QString &path)
{
    ResultLineStore lines;
    CardScan::search(path, criteria(QString(), QString()), 0, lines);
    lines.sort();
    return lines;
}

// In a process of its own, like the list's: the peak memory the summary adds
// to the lines already listed, in MB.
double summaryPeakMb(const QString &path)
{
#ifdef Q_OS_LINUX
    const ResultLineStore lines = everyLine(path);
    const qint64 before = statusKb("VmRSS:");
    summaryToPdf(lines, path + QStringLiteral(".pdf"));
    QFile::remove(path + QStringLiteral(".pdf"));
    return double(statusKb("VmHWM:") - before) / 1024.0;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

double measureChild(const QString &option, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { option, path });
    if (!child.waitForFinished(-1))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// Writes the export file of the grid; its size in bytes, or -1.
qint64 writeExport(const QString &path, const CatalogGridModel &grid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !ExportSheet::write(file, grid) || !file.flush())
        return -1;
    return file.size();
}

// The same number of bytes in one write: what any writer of that file costs.
bool writeOnce(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

struct ExportTimes
{
    double grid = 1e300;
    double exportFile = 1e300;
    double plainWrite = 1e300;
    qint64 bytes = -1;
};

// Rounds of the three, best of each, as for the searches.
ExportTimes measureExport(const QString &catalog, const QString &output)
{
    ExportTimes t;
    CatalogGridModel grid;
    for (int round = 0; round < 3; ++round) {
        t.grid = std::min(t.grid, elapsedMs([&] { grid.fill(catalog); }));
        // Each write starts from no file, so neither pays for dropping the
        // other's pages.
        QFile::remove(output);
        t.exportFile = std::min(t.exportFile, elapsedMs([&] { t.bytes = writeExport(output, grid); }));
        QByteArray same(t.bytes < 0 ? 0 : t.bytes, 'x');
        QFile::remove(output);
        t.plainWrite = std::min(t.plainWrite, elapsedMs([&] { writeOnce(output, same); }));
    }
    QFile::remove(output);
    return t;
}

bool benchSummary(const QTemporaryDir &folder)
{
    constexpr qint64 kLines = 100000;
    const QString path = folder.filePath(QStringLiteral("Summary.fil"));
    if (!writeCatalog(path, kLines)) {
        std::fprintf(stderr, "velbano-bench: cannot write %s\n", qPrintable(path));
        return false;
    }
    const ResultLineStore lines = everyLine(path);
    const QString pdf = folder.filePath(QStringLiteral("summary.pdf"));
    double plain = 1e300, summary = 1e300;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, elapsedMs([&] { plainLinesToPdf(lines, pdf); }));
        summary = std::min(summary, elapsedMs([&] { summaryToPdf(lines, pdf); }));
    }
    const double memory = measureChild(QStringLiteral("--summary-memory"), path);
    std::printf("# summary of %lld lines against drawing them on QPdfWriter pages (%.1f ms)\n",
                static_cast<long long>(lines.size()), plain);
    std::printf("lines=%lld summary %.1f ms %.2fx, memory %.1f MB\n", static_cast<long long>(lines.size()), summary,
                summary / plain, memory);
    QFile::remove(pdf);
    QFile::remove(path);
    return true;
}

void print(qint64 cards, const char *name, double value, const char *unit, double base)
{
    std::printf("cards=%lld %s %.1f %s %.2fx\n", static_cast<long long>(cards), name, value, unit, value / base);
    std::fflush(stdout);
}

// A photograph-like picture: soft shapes of colour under fine grain, so that
// the JPEG is as large as a camera's (5 to 10 MB), not a flat gradient's.
bool writePhoto(const QString &path, const QSize &size = QSize(6000, 4000), bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(20261216);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(230, 210, 170));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)), 90));
        painter.drawEllipse(QPointF(rng.bounded(size.width()), rng.bounded(size.height())), 50 + rng.bounded(600),
                            50 + rng.bounded(400));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(rng.bounded(25)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// Resident memory in kB ("VmRSS" now, "VmHWM" peak); -1 where the system
// does not tell.
qint64 residentKb(const char *key)
{
#ifdef Q_OS_LINUX
    return statusKb(key);
#else
    Q_UNUSED(key);
    return -1;
#endif
}

// One of the four pictures, made in `path`; false when it cannot be written.
bool writePicture(const QString &name, const QString &path)
{
    if (name == QLatin1String("cam50mp"))
        return writePhoto(path, QSize(8160, 6120), false);
    if (name == QLatin1String("prog24mp"))
        return writePhoto(path, QSize(6000, 4000), true);
    if (name == QLatin1String("scan140mp")) {
        // A cream page with rows of coloured stamps, as a 1200-dpi scanner
        // gives an A4 album page.
        QImage page(10000, 14000, QImage::Format_RGB888);
        page.fill(QColor(238, 232, 214));
        QPainter painter(&page);
        QRandomGenerator rng(20261216);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 5; ++column) {
                const QRect stamp(700 + column * 1800, 900 + row * 2150, 1300, 1700);
                painter.fillRect(stamp, QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256))));
                painter.fillRect(stamp.adjusted(120, 120, -120, -600), QColor(250, 248, 240));
            }
        }
        painter.end();
        return page.save(path, "PNG");
    }
    // The crafted one: a small progressive JPEG whose frame claims 20,000 x 20,000.
    QByteArray bytes;
    {
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(QColor(120, 60, 30));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        if (!writer.write(small))
            return false;
    }
    const qsizetype frame = bytes.indexOf("\xFF\xC2");
    if (frame < 0)
        return false;
    for (int at : { 5, 7 }) {
        bytes[frame + at] = char(20000 >> 8);
        bytes[frame + at + 1] = char(20000 & 0xFF);
    }
    return writeOnce(path, bytes);
}

// The longest the window's thread went without serving a timer that asks
// every millisecond: how long it was busy at a stretch.
class BusyMeter : public QObject
{
public:
    BusyMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, double(m_since.nsecsElapsed()) / 1e6);
            m_since.restart();
        });
        m_since.start();
        m_timer.start();
    }
    double longest() const { return std::max(m_longest, double(m_since.nsecsElapsed()) / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Lets the event loop run until `done` holds (or a minute has passed).
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// In a process of its own: the picture at `path` as the card at position 1
// of the catalog "Bench" in the program folder `folder`, through every path.
// Prints "peak-MB busy-ms print-ms store-ms shown-width shown-height".
int pictureChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = app.arguments().at(2);
    const QString folder = app.arguments().at(3);
    ProgramFolder::setForTesting(folder);
    PhotoStore::ensureFolder();
    const QString catalog = folder + QStringLiteral("/Bench.fil");
    if (!writeCatalog(catalog, 1) || !QFile::copy(path, PhotoStore::filePath(u"Bench", u"1")))
        return 1;
    // Everything the windows need is loaded before the measuring starts.
    PhotoView view;
    view.resize(308, 308);
    view.show();
    PhotoView zoom;
    zoom.resize(1860, 990);
    zoom.show();
    TfrmSlideshow_Euro_01 show(nullptr, catalog, QStringLiteral("Bench"));
    show.show();
    QElapsedTimer settling; // lets the windows settle for a moment
    settling.start();
    waitFor([&] { return settling.elapsed() >= 300; });
    const qint64 before = residentKb("VmRSS:");

    double busy = 0;
    double printMs = 0;
    double storeMs = 0;
    CardPhoto photo;
    QSize shown;
    {
        BusyMeter meter;
        bool navigated = false;
        QTimer::singleShot(20, [&] {
            navigated = true;
            // Navigation: the card's photo read on the window's thread.
            photo
                = CardPhoto::fromFile(PhotoStore::filePath(u"Bench", u"1"), PhotoStore::folder()).value_or(CardPhoto());
            view.setPhoto(photo);
        });
        waitFor([&] { return navigated; });
        waitFor([&] { return !view.isDecoding(); });
        shown = view.shownImage().size();
        zoom.setPhoto(view.photo());
        waitFor([&] { return !zoom.isDecoding(); });
        show.findChild<QAbstractButton *>(QStringLiteral("cmdAvanti"))->click();
        waitFor([&] { return !show.isLoadingPhoto(); });
        // The print and the store run inside the user's command, as they
        // always do: their long work waits on the decoding thread.
        bool printed = false;
        QTimer::singleShot(0, [&] {
            printMs = elapsedMs([&] {
                Report report(CardReport::templatePath());
                CardReport::fill(report, CardSheet(), photo, QDateTime::currentDateTime());
                QPrinter printer(QPrinter::HighResolution);
                report.setUpPrinter(printer);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(folder + QStringLiteral("/scheda.pdf"));
                report.paint(&printer);
            });
            storeMs = elapsedMs([&] { photo.saveJpeg(PhotoStore::filePath(u"Bench", u"2")); });
            printed = true;
        });
        waitFor([&] { return printed; });
        busy = meter.longest();
    }
    const double peak = double(residentKb("VmHWM:") - before) / 1024.0;
    std::printf("%.1f %.1f %.1f %.1f %d %d\n", peak, busy, printMs, storeMs, shown.width(), shown.height());
    return 0;
}

bool benchPictures(const QString &folder)
{
    std::printf("# pictures through show, zoom, slide show, print and store; budget %lld MB\n",
                static_cast<long long>(PictureReader::kBudgetBytes >> 20));
    for (const char *name : { "cam50mp", "prog24mp", "scan140mp", "bomb20000" }) {
        const QString path = folder + QStringLiteral("/") + QLatin1String(name);
        if (!writePicture(QLatin1String(name), path))
            return false;
        const QString programFolder = folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".d");
        QDir().mkpath(programFolder);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--picture"), path, programFolder });
        child.waitForFinished(-1);
        const QStringList f = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' ');
        if (f.size() != 6)
            return false;
        const QSize stored = QImageReader(path).size();
        std::printf("# %s: %lld bytes, %d x %d, shown at %s x %s (0 x 0: refused, blank picture); print %s ms, "
                    "store %s ms\n",
                    name, static_cast<long long>(QFileInfo(path).size()), stored.width(), stored.height(),
                    qPrintable(f[4]), qPrintable(f[5]), qPrintable(f[2]), qPrintable(f[3]));
        std::printf("photo=%s peak %s MB busy %s ms\n", name, qPrintable(f[0]), qPrintable(f[1]));
        std::fflush(stdout);
        QFile::remove(path);
        QDir(programFolder).removeRecursively();
    }
    return true;
}

bool benchPhoto(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Bench_Foto.jpg");
    if (!writePhoto(path))
        return false;
    std::printf("# a %lld-byte JPEG of 6000 x 4000; times against decoding it whole\n",
                static_cast<long long>(QFileInfo(path).size()));
    QSize shown;
    QSize zoomed;
    double decode = 1e300, photo = 1e300, onthread = 1e300, zoom = 1e300;
    for (int round = 0; round < 5; ++round) {
        decode = std::min(decode, elapsedMs([&] { QImageReader(path).read(); }));
        photo = std::min(photo,
                         elapsedMs([&] { shown = CardPhoto::fromFile(path)->scaledToFit(QSize(308, 308)).size(); }));
        onthread = std::min(onthread, elapsedMs([&] { CardPhoto::fromFile(path); }));
        zoom = std::min(zoom,
                        elapsedMs([&] { zoomed = CardPhoto::fromFile(path)->scaledToFit(QSize(1860, 990)).size(); }));
    }
    std::printf("# shown at %d x %d, zoomed at %d x %d\n", shown.width(), shown.height(), zoomed.width(),
                zoomed.height());
    const auto line = [&](const char *name, double ms) { std::printf("%s %.1f ms %.2fx\n", name, ms, ms / decode); };
    line("decode", decode);
    line("photo", photo);
    line("onthread", onthread);
    line("zoom", zoom);
    std::fflush(stdout);
    QFile::remove(path);
    return true;
}

// SQLite beside the program: the cards in a database of the ten searchable
// fields (plus Quotazione, which the lines show, and the want-list flag),
// asked the same questions with LIKE '%...%', each answer ordered as the
// lines are and read to the last row.
namespace SqliteSide {

const char kColumns[] = "descrizione, valore, nazione, anno, tipologia, bozzettista, possessore, rarita, catalogo, "
                        "note, quotazione, mancolista";
const F::Field kFields[] = { F::Descrizione, F::Valore, F::Nazione,  F::Anno, F::Tipologia,  F::Bozzettista,
                             F::Possessore,  F::Rarita, F::Catalogo, F::Note, F::Quotazione, F::Mancolista };
const char kSelect[] = "SELECT pos, descrizione, valore, nazione, quotazione, anno FROM cards ";
const char kOrder[] = " ORDER BY descrizione, valore, nazione, quotazione, anno";

bool fill(QSqlDatabase &db, const QString &catalog)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE cards (pos INTEGER PRIMARY KEY, descrizione TEXT, valore TEXT, "
                               "nazione TEXT, anno TEXT, tipologia TEXT, bozzettista TEXT, possessore TEXT, "
                               "rarita TEXT, catalogo TEXT, note TEXT, quotazione TEXT, mancolista TEXT)")))
        return false;
    CatalogFile file(catalog);
    if (!file.open(CatalogFile::Mode::Read) || !db.transaction())
        return false;
    q.prepare(QStringLiteral("INSERT INTO cards VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    F card;
    for (qint64 position = 1; position <= file.count(); ++position) {
        if (!file.read(position, card))
            return false;
        q.addBindValue(position);
        for (F::Field f : kFields)
            q.addBindValue(card.text(f));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// Runs a query and reads every row, as a list would; the number of rows.
qsizetype answer(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return -1;
    qsizetype rows = 0;
    while (q.next()) {
        for (int i = 0; i < 6; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

struct Answers
{
    double search2 = -1, searchall = -1, wantlist = -1;
    double ownSearch2 = -1, ownSearchall = -1, ownWantlist = -1;
    qsizetype hits = 0, all = 0, wanted = 0;
};

// The program's three questions, timed again in the same rounds as SQLite's,
// each beside SQLite's answer to it, so a busy moment of the machine weighs
// on both sides alike.
struct Questions
{
    std::function<void()> search2, searchall, wantlist;
};

void timeRounds(QSqlDatabase &db, const Questions &own, Answers &a)
{
    const QString two = QLatin1String(kSelect)
        + QStringLiteral("WHERE descrizione LIKE '%regno%' AND nazione LIKE '%ital%'") + QLatin1String(kOrder);
    const QString all = QLatin1String(kSelect) + QLatin1String(kOrder);
    const QString wanted
        = QLatin1String(kSelect) + QStringLiteral("WHERE mancolista = 'S\u00ec'") + QLatin1String(kOrder);
    answer(db, all); // the database into the system's cache
    a.search2 = a.searchall = a.wantlist = 1e300;
    a.ownSearch2 = a.ownSearchall = a.ownWantlist = 1e300;
    for (int round = 0; round < 5; ++round) {
        a.ownSearch2 = std::min(a.ownSearch2, elapsedMs(own.search2));
        a.search2 = std::min(a.search2, elapsedMs([&] { a.hits = answer(db, two); }));
        a.ownSearchall = std::min(a.ownSearchall, elapsedMs(own.searchall));
        a.searchall = std::min(a.searchall, elapsedMs([&] { a.all = answer(db, all); }));
        a.ownWantlist = std::min(a.ownWantlist, elapsedMs(own.wantlist));
        a.wantlist = std::min(a.wantlist, elapsedMs([&] { a.wanted = answer(db, wanted); }));
    }
}

Answers measure(const QString &catalog, const QString &dbPath, const Questions &own)
{
    Answers a;
    const QString connection = QStringLiteral("bench");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dbPath);
        if (!db.open())
            std::fprintf(stderr, "velbano-bench: SQLite: %s\n", qPrintable(db.lastError().text()));
        else if (!fill(db, catalog))
            std::fprintf(stderr, "velbano-bench: SQLite: cannot fill the database\n");
        else
            timeRounds(db, own, a);
    }
    QSqlDatabase::removeDatabase(connection);
    QFile::remove(dbPath);
    return a;
}

void printBeside(qint64 cards, const char *name, double sqliteMs, double ownMs)
{
    std::printf("cards=%lld sqlite-%s %.1f ms\n", static_cast<long long>(cards), name, sqliteMs);
    std::printf("cards=%lld %s/sqlite %.1f ms %.2fx\n", static_cast<long long>(cards), name, ownMs, ownMs / sqliteMs);
    std::fflush(stdout);
}

void report(qint64 cards, const Answers &a)
{
    if (a.search2 < 0)
        return;
    std::printf("# SQLite: %lld found by two criteria, %lld listed, %lld wanted\n", static_cast<long long>(a.hits),
                static_cast<long long>(a.all), static_cast<long long>(a.wanted));
    printBeside(cards, "search2", a.search2, a.ownSearch2);
    printBeside(cards, "searchall", a.searchall, a.ownSearchall);
    printBeside(cards, "wantlist", a.wantlist, a.ownWantlist);
}

} // namespace SqliteSide

} // namespace

int main(int argc, char **argv)
{
    // Fonts and PDF writing need the GUI library, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--picture") == 0)
        return pictureChild(argc, argv);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--memory")) {
        std::printf("%.1f\n", fullListPeakMb(args[1]));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--suggest-memory")) {
        std::printf("%.1f\n", suggestPeakMb(args[1]));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--summary-memory")) {
        std::printf("%.1f\n", summaryPeakMb(args[1]));
        return 0;
    }
    // --overview CATALOG CARDS: a catalog of that many cards written, then
    // its overview read and sorted by catalogue number ten times, for a
    // profiler.
    if (args.size() == 3 && args[0] == QLatin1String("--overview")) {
        if (!QFile::exists(args[1]) && !writeCatalog(args[1], args[2].toLongLong()))
            return 1;
        for (int round = 0; round < 10; ++round) {
            CollectionFigures figures;
            OverviewRows rows;
            CollectionFigures::read(args[1], QStringLiteral("Bench"), figures, &rows);
            rows.sort(OverviewRows::Catalogo, Qt::AscendingOrder);
        }
        return 0;
    }
    QList<qint64> sizes;
    for (const QString &arg : args)
        sizes.append(arg.toLongLong());
    if (sizes.isEmpty())
        sizes = { 10000, 100000, 500000 };
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "velbano-bench: no temporary folder\n");
        return 1;
    }
    if (!benchPhoto(folder.path())) {
        std::fprintf(stderr, "velbano-bench: cannot write the photo\n");
        return 1;
    }
    if (!benchPictures(folder.path())) {
        std::fprintf(stderr, "velbano-bench: a picture could not be made or measured\n");
        return 1;
    }
    std::printf("# times against read; memory against the catalog file's size\n");
    for (qint64 cards : sizes) {
        const QString path = folder.filePath(QStringLiteral("Bench_%1.fil").arg(cards));
        if (!writeCatalog(path, cards)) {
            std::fprintf(stderr, "velbano-bench: cannot write %s\n", qPrintable(path));
            return 1;
        }
        readOnce(path); // into the system's cache
        const CardScan::Criteria two = criteria(QStringLiteral("regno"), QStringLiteral("ital"));
        const CardScan::Criteria none = criteria(QString(), QString());
        qsizetype hits = 0;
        qsizetype all = 0;
        qsizetype wanted = 0;
        // Rounds of all four, best of each: a busy moment of the machine
        // then spoils one round of each, not one measurement.
        double read = 1e300, search2 = 1e300, searchall = 1e300, wantlist = 1e300, suggest = 1e300;
        double overview = 1e300, sortCatalogo = 1e300;
        for (int round = 0; round < 5; ++round) {
            read = std::min(read, elapsedMs([&] { readOnce(path); }));
            search2 = std::min(search2, elapsedMs([&] { hits = searchToModel(path, two); }));
            searchall = std::min(searchall, elapsedMs([&] { all = searchToModel(path, none); }));
            wantlist = std::min(wantlist, elapsedMs([&] { wanted = wantListToModel(path); }));
            suggest = std::min(suggest, elapsedMs([&] { FieldValues::gather(path); }));
            CollectionFigures figures;
            OverviewRows rows;
            overview = std::min(
                overview, elapsedMs([&] { CollectionFigures::read(path, QStringLiteral("Bench"), figures, &rows); }));
            sortCatalogo
                = std::min(sortCatalogo, elapsedMs([&] { rows.sort(OverviewRows::Catalogo, Qt::AscendingOrder); }));
        }
        const double memory = measureChild(QStringLiteral("--memory"), path);
        const double fileMb = double(cards) * F::Size / (1024.0 * 1024.0);

        std::printf("# %lld cards: %lld found by two criteria, %lld listed, %lld wanted\n",
                    static_cast<long long>(cards), static_cast<long long>(hits), static_cast<long long>(all),
                    static_cast<long long>(wanted));
        print(cards, "read", read, "ms", read);
        print(cards, "search2", search2, "ms", read);
        print(cards, "searchall", searchall, "ms", read);
        print(cards, "wantlist", wantlist, "ms", read);
        print(cards, "memory", memory, "MB", fileMb);
        print(cards, "suggest", suggest, "ms", read);
        print(cards, "suggestmemory", measureChild(QStringLiteral("--suggest-memory"), path), "MB", fileMb);
        print(cards, "overview", overview, "ms", read);
        print(cards, "sort-catalogo", sortCatalogo, "ms", read);
        const ExportTimes exported = measureExport(path, folder.filePath(QStringLiteral("Archivio_Francobolli.xls")));
        std::printf("# export file of %lld cards: %.1f MB\n", static_cast<long long>(cards),
                    double(exported.bytes) / (1024.0 * 1024.0));
        print(cards, "exportgrid", exported.grid, "ms", read);
        print(cards, "export", exported.exportFile, "ms", exported.plainWrite);
        SqliteSide::report(cards,
                           SqliteSide::measure(path, path + QStringLiteral(".sqlite"),
                                               { [&] { searchToModel(path, two); }, [&] { searchToModel(path, none); },
                                                 [&] { wantListToModel(path); } }));
        QFile::remove(path);
    }
    return benchSummary(folder) ? 0 : 1;
}
