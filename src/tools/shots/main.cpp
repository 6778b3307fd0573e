// velbano-shots NAME   shows the window registered as NAME over a sample
//                      program folder and prints "ready" once it is on screen.
// velbano-shots --list prints the registered names, one a line.
#include "Samples.h"
#include "Shots.h"
#include "app/Startup.h"

#include "desktop/Formats.h"
#include "desktop/QtTranslation.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogList.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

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
};

const SampleCard kCards[] = {
    { { "Siracusana", "25 lire", "Italia", "1953", "Ordinario", "SAS 720", "Azzurro", "Bianca",
        "Nuovo con gomma integra", "2,00" },
      false },
    { { "Michelangiolesca", "100 lire", "Italia", "1961", "Ordinario", "UNI 912", "Bruno rosso", "Bianca", "", "" },
      true },
    { { "Castelli d'Italia", "750 lire", "Italia", "1980", "Ordinario", "SAS 1525", "Verde", "Fluorescente", "Usato",
        "0,50" },
      false },
    { { "Basilica di San Pietro", "2,50 €", "Città del Vaticano", "2005", "Commemorativo", "SAS 1380", "Viola",
        "Patinata", "", "" },
      true },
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

// Each card has its photo in the photo store, named after its position,
// except card 3: the windows show their blank picture for it.
bool writeSamplePhotos()
{
    if (!PhotoStore::ensureFolder())
        return false;
    for (int position = 1; position <= int(std::size(kCards)); ++position) {
        if (position != 3
            && !Samples::picture(position).save(PhotoStore::filePath(Shots::catalogName(), QString::number(position)),
                                                "JPG", 90))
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
    // Qt's own dialogs speak Italian, as in the program.
    QtTranslation::install(ProgramFolder::path());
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
    Startup::prepare();
    QWidget *window = found->second();
    window->show();
    QTimer::singleShot(800, [&out] { out << "ready" << Qt::endl; });
    return app.exec();
}
