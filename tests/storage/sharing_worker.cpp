// One of the programs that share a catalog in tst_sharing:
//   sharing_worker append PATH TAG COUNT   appends COUNT cards, each with its
//                                          own open, lock and close
//   sharing_worker scan PATH TOTAL         reads the catalog over and over
//                                          until it holds TOTAL cards
//   sharing_worker hold PATH               takes the writer lock, says "held"
//                                          and keeps it until its input ends
//   sharing_worker open PATH               a copy with the catalog open in
//                                          its catalog window: marks it in
//                                          use, says "open N" (its cards),
//                                          then answers lines of its input:
//                                          "save" appends a card unless the
//                                          catalog was replaced ("saved P" or
//                                          "replaced"), "reopen" marks it anew
//   sharing_worker password PATH COUNT     changes the password COUNT times,
//                                          each read back whole
// Exits with 0 when everything went as it should; the scanner prints how
// many scans it made.
#include "SharingCard.h"

#include "app/IniFile.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogPresence.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int append(const QString &path, const QString &tag, int count)
{
    for (int i = 0; i < count; ++i) {
        CatalogFile file(path);
        if (!file.open(CatalogFile::Mode::Write)
            || file.append(SharingCard::make(QStringLiteral("%1-%2").arg(tag).arg(i))) == 0) {
            std::fprintf(stderr, "append %d of %s failed\n", i, qPrintable(tag));
            return 1;
        }
    }
    return 0;
}

int scan(const QString &path, qint64 total)
{
    constexpr qint64 kChunk = 64;
    std::vector<char> buffer(size_t(kChunk) * TSchedaFrancobollo::Size);
    qint64 scans = 0;
    for (qint64 seen = 0; seen < total; ++scans) {
        CatalogFile file(path);
        if (!file.open(CatalogFile::Mode::Read))
            return 1;
        seen = file.count();
        for (qint64 first = 1; first <= seen; first += kChunk) {
            const qint64 cards = std::min(kChunk, seen - first + 1);
            if (!file.readCards(first, cards, buffer.data()))
                return 1;
            for (qint64 i = 0; i < cards; ++i) {
                TSchedaFrancobollo card;
                std::copy_n(buffer.data() + i * TSchedaFrancobollo::Size, TSchedaFrancobollo::Size, card.data());
                if (!SharingCard::isWhole(card)) {
                    std::fprintf(stderr, "scan %lld: card %lld is not whole\n", scans, first + i);
                    return 1;
                }
            }
        }
    }
    std::printf("%lld\n", scans);
    return 0;
}

int hold(const QString &path)
{
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Write))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    return 0;
}

// Answers one line of the test at a time, as the user of a second copy.
int open(const QString &path)
{
    CatalogPresence presence;
    if (!presence.take(path))
        return 1;
    auto say = [](const QByteArray &line) {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    };
    say("open " + QByteArray::number(QFileInfo(path).size() / TSchedaFrancobollo::Size));
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "save") {
            if (presence.replaced()) {
                say("replaced");
                continue;
            }
            CatalogFile file(path);
            const qint64 at = file.open(CatalogFile::Mode::Write) ? file.append(SharingCard::make("seconda copia")) : 0;
            say("saved " + QByteArray::number(at));
        } else if (command == "reopen") {
            say(presence.reopen() ? "reopened" : "not reopened");
        }
    }
    return 0;
}

// Every value read back is one that was written whole: this copy's own, or
// the one a restore puts back.
int password(const QString &path, int count)
{
    const QString section = QStringLiteral("Accesso");
    const QString key = QStringLiteral("Valore");
    for (int i = 0; i < count; ++i) {
        const QString value = QStringLiteral("VALORE-%1").arg(i % 2);
        if (!IniFile::writeValue(path, section, key, value)) {
            std::fprintf(stderr, "write %d failed\n", i);
            return 1;
        }
        const QString read = IniFile::readValue(path, section, key);
        if (!read.startsWith(QLatin1String("VALORE-"))) {
            std::fprintf(stderr, "read %d gave \"%s\"\n", i, qPrintable(read));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("append"))
        return append(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("scan"))
        return scan(args[2], args[3].toLongLong());
    if (args.size() == 3 && args[1] == QLatin1String("hold"))
        return hold(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("open"))
        return open(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("password"))
        return password(args[2], args[3].toInt());
    std::fprintf(stderr,
                 "usage: sharing_worker append PATH TAG COUNT | scan PATH TOTAL | hold PATH | open PATH"
                 " | password PATH COUNT\n");
    return 2;
}
