// One of the programs that share a catalog in tst_sharing:
//   sharing_worker append PATH TAG COUNT   appends COUNT cards, each with its
//                                          own open, lock and close
//   sharing_worker scan PATH TOTAL         reads the catalog over and over
//                                          until it holds TOTAL cards
//   sharing_worker hold PATH               takes the writer lock, says "held"
//                                          and keeps it until its input ends
// Exits with 0 when everything went as it should; the scanner prints how
// many scans it made.
#include "SharingCard.h"

#include "storage/CatalogFile.h"

#include <QCoreApplication>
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
    std::fprintf(stderr, "usage: sharing_worker append PATH TAG COUNT | scan PATH TOTAL | hold PATH\n");
    return 2;
}
