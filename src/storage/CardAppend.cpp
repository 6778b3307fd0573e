#include "storage/CardAppend.h"

#include "storage/CatalogFile.h"
#include "storage/TSchedaFrancobollo.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

#include <vector>

namespace {

// Cards written at a time: about 400 KB.
constexpr qint64 kBlockCards = 128;

// A block of cards is written straight from an array of records.
static_assert(sizeof(TSchedaFrancobollo) == TSchedaFrancobollo::Size, "a record is its bytes and nothing else");

} // namespace

namespace CardAppend {

qint64 appendAll(CatalogFile &file, qint64 number, const std::function<void(qint64, TSchedaFrancobollo &)> &card)
{
    if (!file.isOpen())
        return 0;
    const qint64 oldSize = file.size();
    const qint64 first = file.count() + 1;
    const qint64 tailStart = (first - 1) * TSchedaFrancobollo::Size;
    QByteArray tail;
    if (oldSize > tailStart) {
        tail.resize(oldSize - tailStart);
        // The incomplete tail is not a card: read it through a plain seek.
        QFile raw(file.path());
        if (!raw.open(QIODevice::ReadOnly) || !raw.seek(tailStart) || raw.read(tail.data(), tail.size()) != tail.size())
            return 0;
    }
    std::vector<TSchedaFrancobollo> block(size_t(std::min(number, kBlockCards)));
    for (qint64 done = 0; done < number;) {
        const qint64 n = std::min<qint64>(kBlockCards, number - done);
        for (qint64 i = 0; i < n; ++i) {
            block[size_t(i)] = TSchedaFrancobollo();
            card(done + i, block[size_t(i)]);
        }
        if (!file.appendCards(block.front().data(), n)) {
            file.restore(oldSize, tail);
            return 0;
        }
        done += n;
    }
    return first;
}

} // namespace CardAppend
