// velbano-shots NAME   shows the window registered as NAME over a sample
//                      program folder and prints "ready" once it is on screen.
// velbano-shots --list prints the registered names, one a line.
#include "Shots.h"

#include "desktop/Formats.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogList.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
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

TSchedaFrancobollo card(const char *descrizione, const char *valore, const char *nazione, const char *anno, bool wanted)
{
    using F = TSchedaFrancobollo;
    TSchedaFrancobollo c;
    c.setText(F::Descrizione, QString::fromUtf8(descrizione));
    c.setText(F::Valore, QString::fromUtf8(valore));
    c.setText(F::Nazione, QString::fromUtf8(nazione));
    c.setText(F::Anno, QString::fromUtf8(anno));
    c.setMancolista(wanted);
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
    const TSchedaFrancobollo cards[] = {
        card("Siracusana", "25 lire", "Italia", "1953", false),
        card("Michelangiolesca", "100 lire", "Italia", "1961", true),
        card("Castelli d'Italia", "750 lire", "Italia", "1980", false),
        card("Basilica di San Pietro", "2,50 €", "Città del Vaticano", "2005", true),
    };
    for (const auto &c : cards) {
        if (file.append(c) == 0)
            return false;
    }
    return true;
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
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("--list")) {
        for (const auto &[name, make] : registry())
            out << name << '\n';
        return 0;
    }
    const auto found = registry().find(args.value(0));
    if (args.size() != 1 || found == registry().end()) {
        std::fprintf(stderr, "usage: velbano-shots NAME | --list\n");
        return 2;
    }
    if (!sampleFolder().isValid())
        return 1;
    ProgramFolder::setForTesting(sampleFolder().path());
    if (!writeSampleCatalog()) {
        std::fprintf(stderr, "velbano-shots: cannot write the sample catalog\n");
        return 1;
    }
    Formats::applyProcessWide();
    QWidget *window = found->second();
    window->show();
    QTimer::singleShot(800, [&out] { out << "ready" << Qt::endl; });
    return app.exec();
}
