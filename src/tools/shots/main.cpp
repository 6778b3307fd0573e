// velbano-shots NAME   shows the window registered as NAME over a sample
//                      program folder and prints "ready" once it is on screen.
// velbano-shots --list prints the registered names, one a line.
#include "Shots.h"

#include "desktop/Formats.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogList.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

// The pictures live in the static library; naming their initialisers keeps
// the linker from dropping them, whichever window is shown.
static void initPictures()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(storage);
    Q_INIT_RESOURCE(help);
}

namespace {

std::map<QString, Shots::Factory> &registry()
{
    static std::map<QString, Shots::Factory> windows;
    return windows;
}

QTemporaryDir &sampleFolder()
{
    static QTemporaryDir dir;
    return dir;
}

using F = TSchedaFrancobollo;

// The fields a sample card fills, in the order of SampleCard::texts.
const F::Field kSampleFields[] = { F::Descrizione, F::Valore, F::Nazione, F::Anno,          F::Tipologia,
                                   F::Catalogo,    F::Colori, F::Carta,   F::Conservazione, F::Quotazione };

struct SampleCard
{
    const char *texts[std::size(kSampleFields)];
    bool wanted;
    QRgb ink;
};

const SampleCard kCards[] = {
    { { "Siracusana", "25 lire", "Italia", "1953", "Ordinario", "SAS 720", "Azzurro", "Bianca",
        "Nuovo con gomma integra", "2,00" },
      false,
      0x1F5A96 },
    { { "Michelangiolesca", "100 lire", "Italia", "1961", "Ordinario", "UNI 912", "Bruno rosso", "Bianca", "", "" },
      true,
      0x8B1E2D },
    { { "Castelli d'Italia", "750 lire", "Italia", "1980", "Ordinario", "SAS 1525", "Verde", "Fluorescente", "Usato",
        "0,50" },
      false,
      0x2E6B3A },
    { { "Basilica di San Pietro", "2,50 €", "Città del Vaticano", "2005", "Commemorativo", "SAS 1380", "Viola",
        "Patinata", "", "" },
      true,
      0x6A3D8F },
};

QString sampleText(const SampleCard &sample, F::Field field)
{
    const auto *at = std::find(std::begin(kSampleFields), std::end(kSampleFields), field);
    return QString::fromUtf8(sample.texts[at - std::begin(kSampleFields)]);
}

// A few more catalogs, empty, so that the catalog list is not a single line.
const char *const kOtherCatalogs[] = { "Italia Repubblica 1946-1980", "San Marino", "Vaticano" };

TSchedaFrancobollo card(const SampleCard &sample)
{
    TSchedaFrancobollo c;
    for (const F::Field field : kSampleFields)
        c.setText(field, sampleText(sample, field));
    c.setMancolista(sample.wanted);
    return c;
}

// A catalog of a few cards, enough to fill a list or a grid on screen.
bool writeSampleCatalog()
{
    QString error;
    if (!CatalogList::createEmpty(Shots::catalogPath(), &error))
        return false;
    CatalogFile file(Shots::catalogPath());
    if (!file.open(CatalogFile::Mode::Write))
        return false;
    for (const auto &c : kCards) {
        if (file.append(card(c)) == 0)
            return false;
    }
    return true;
}

// A stamp drawn for the sample: perforated white margin, a shaded vignette in
// the card's ink, the country above and the face value below.
QImage stampPhoto(const SampleCard &c)
{
    const QColor ink(c.ink);
    const QSize size(480, 600);
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(0xE8, 0xE4, 0xDA));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF paper(40, 40, size.width() - 80, size.height() - 80);
    QPainterPath stamp;
    stamp.addRect(paper);
    const qreal step = 20, hole = 7;
    for (qreal x = paper.left() + step / 2; x < paper.right(); x += step) {
        stamp.addEllipse(QPointF(x, paper.top()), hole, hole);
        stamp.addEllipse(QPointF(x, paper.bottom()), hole, hole);
    }
    for (qreal y = paper.top() + step / 2; y < paper.bottom(); y += step) {
        stamp.addEllipse(QPointF(paper.left(), y), hole, hole);
        stamp.addEllipse(QPointF(paper.right(), y), hole, hole);
    }
    stamp.setFillRule(Qt::OddEvenFill);
    p.fillPath(stamp, QColor(0xFB, 0xF8, 0xEF));
    const QRectF vignette = paper.adjusted(28, 28, -28, -28);
    QLinearGradient shade(vignette.topLeft(), vignette.bottomLeft());
    shade.setColorAt(0, ink.lighter(150));
    shade.setColorAt(1, ink);
    p.fillRect(vignette, shade);
    p.setPen(QPen(QColor(0xFB, 0xF8, 0xEF), 3));
    p.setBrush(ink.lighter(120));
    p.drawEllipse(vignette.center(), 140, 130);
    p.setPen(QColor(0xFB, 0xF8, 0xEF));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.drawText(vignette.adjusted(0, 14, 0, 0), Qt::AlignHCenter | Qt::AlignTop, sampleText(c, F::Nazione).toUpper());
    p.drawText(vignette.adjusted(0, 0, 0, -14), Qt::AlignHCenter | Qt::AlignBottom, sampleText(c, F::Valore));
    font.setPixelSize(20);
    font.setBold(false);
    p.setFont(font);
    p.drawText(vignette, Qt::AlignCenter | Qt::TextWordWrap,
               sampleText(c, F::Descrizione) + QStringLiteral("\n") + sampleText(c, F::Anno));
    return photo;
}

// Each card has its photo in the photo store, named after its position,
// except card 3: the windows show their blank picture for it.
bool writeSamplePhotos()
{
    if (!PhotoStore::ensureFolder())
        return false;
    int position = 0;
    for (const auto &c : kCards) {
        const QString name = QString::number(++position);
        if (position != 3 && !stampPhoto(c).save(PhotoStore::filePath(Shots::catalogName(), name), "JPG", 90))
            return false;
    }
    return true;
}

bool writeSampleFolder()
{
    QString error;
    for (const char *name : kOtherCatalogs) {
        if (!CatalogList::createEmpty(Shots::folder() + QString::fromUtf8(name) + QStringLiteral(".fil"), &error))
            return false;
    }
    return writeSampleCatalog() && writeSamplePhotos();
}

} // namespace

namespace Shots {

bool add(const char *name, Factory make)
{
    registry()[QString::fromUtf8(name)] = std::move(make);
    return true;
}

QString folder()
{
    return ProgramFolder::path();
}

QString catalogName()
{
    return QStringLiteral("Collezione");
}

QString catalogPath()
{
    return folder() + catalogName() + QStringLiteral(".fil");
}

} // namespace Shots

int main(int argc, char *argv[])
{
    // The list needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &[name, make] : registry())
            std::printf("%s\n", name.toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    const auto found = registry().find(args.value(0));
    if (args.size() != 1 || found == registry().end()) {
        std::fprintf(stderr, "usage: velbano-shots NAME | --list\n");
        return 2;
    }
    if (!sampleFolder().isValid())
        return 1;
    ProgramFolder::setForTesting(sampleFolder().path());
    if (!writeSampleFolder()) {
        std::fprintf(stderr, "velbano-shots: cannot write the sample folder\n");
        return 1;
    }
    initPictures();
    Formats::applyProcessWide();
    QWidget *window = found->second();
    window->show();
    QTimer::singleShot(800, [&out] { out << "ready" << Qt::endl; });
    return app.exec();
}
