/*
 * Tallies a catalog in one pass over its raw records. Each card goes through Tally::add, which
 * counts it, reads its Quotazione and files it under a country, a decade and a catalogue, while
 * OverviewRows can keep its cells for the table. CollectionFigures::read lists the photo folder
 * once, then either reads every card on the caller's thread or hands the second half to a worker
 * that has its own file handle, Tally and rows. The two halves share only the read-only photo
 * flags and the atomic `done` and `stop`. After the join the second tally is merged into the
 * first, and finish() turns the gathered groups into the sorted breakdown lists.
 */
#include "overview/CollectionFigures.h"

#include "overview/OverviewRows.h"
#include "overview/QuoteValue.h"
#include "search/CardScan.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/PhotoStore.h"
#include "storage/RecordBytes.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using F = TSchedaFrancobollo;

// Labels of the groups for cards whose field gives no key; each such group is created with its
// label, so the label-on-first-use steps in Tally never replace it.
const QString kNoCountry = QStringLiteral("Senza stato emittente");
const QString kNoYear = QStringLiteral("Senza anno");
const QString kNoCatalogue = QStringLiteral("Senza catalogo");
const QString kOtherCatalogues = QStringLiteral("Altri");

// The positions of the cards of `catalogName` that have a photo in the
// folder, from one listing of it.
std::vector<bool> photoPositions(const QString &catalogName, qint64 cards)
{
    // One flag per position plus an unused slot 0, so a card's 1-based position indexes it
    // directly; a card with no matching file keeps false.
    std::vector<bool> with(std::size_t(cards) + 1, false);
    // The name built for an empty position, less its last four characters, is the prefix every
    // photo file of this catalog is matched against; what lies between it and ".jpg" is read as
    // the position.
    const QString prefix = PhotoStore::fileName(catalogName, QString()).chopped(4); // "<name>_Foto_"
    QDirIterator it(PhotoStore::folder(), QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".jpg")))
            continue;
        bool ok = false;
        // Example: with 40 cards, a middle part of "12" sets slot 12, while "0", "12a" or "41"
        // fails the parse or the range test and is ignored.
        const qint64 position = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - 4).toLongLong(&ok);
        if (ok && position >= 1 && position <= cards)
            with[std::size_t(position)] = true;
    }
    return with;
}

// The first four digits in a row: the year of "1950", "1950-55", "c. 1950".
int yearOf(const char *bytes, int length)
{
    // Length of the current run of digits; a run reaching four counts only when the next byte is
    // not a digit, so "12345" yields nothing while "1950-55" yields 1950 at its fourth digit.
    int run = 0;
    for (int i = 0; i < length; ++i) {
        if (bytes[i] >= '0' && bytes[i] <= '9') {
            if (++run == 4 && (i + 1 == length || bytes[i + 1] < '0' || bytes[i + 1] > '9'))
                return (bytes[i - 3] - '0') * 1000 + (bytes[i - 2] - '0') * 100 + (bytes[i - 1] - '0') * 10
                    + (bytes[i] - '0');
        } else {
            run = 0;
        }
    }
    // -1 when no run of exactly four digits exists, as for an empty field or "195"; addDecade
    // sends such cards to the no-year group.
    return -1;
}

// Adds a card to its group, naming a new group with `label()`.
struct Groups
{
    // Groups in the order their keys were first met; `index` maps each key to its place in `list`.
    QList<CollectionFigures::Group> list;
    QHash<QByteArray, qsizetype> index;

    // A group of another tally: added to the one of the same key, or after
    // the others.
    void addGroup(const QByteArray &key, const CollectionFigures::Group &group)
    {
        // An unseen key takes the other tally's group whole, label included; a known key keeps its
        // own label and only adds the counts.
        const auto found = index.constFind(key);
        if (found == index.constEnd()) {
            index.insert(key, list.size());
            list.append(group);
            return;
        }
        list[*found].cards += group.cards;
        list[*found].cents += group.cents;
    }

    // `label` is called only for a new key, so the text is decoded once per group, not once per
    // card.
    template <typename Label> void add(const QByteArray &key, const Label &label, qint64 cents)
    {
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The key may be raw data on the caller's stack: the group keeps
            // a copy.
            found = index.insert(QByteArray(key.constData(), key.size()), list.size());
            list.append({ label(), 0, 0 });
        }
        CollectionFigures::Group &group = list[*found];
        ++group.cards;
        group.cents += cents;
    }
};

// One half of the tally: plain counters go straight into the referenced CollectionFigures, while
// the breakdowns are built in private members until finish() copies them out; a tally of later
// cards must be merged in before finish().
class Tally
{
public:
    Tally(CollectionFigures &figures, const std::vector<bool> &photos)
        : m_figures(figures)
        , m_photos(photos)
    {
    }

    // Adds the tally of the cards after these (the second half of the file).
    void merge(Tally &other)
    {
        // The counters are sums, so the order of the halves does not matter for them; the second
        // half's unread cards follow the first's, keeping the file's order.
        CollectionFigures &f = m_figures;
        const CollectionFigures &o = other.m_figures;
        f.cards += o.cards;
        f.wanted += o.wanted;
        f.withPhoto += o.withPhoto;
        f.collectionCents += o.collectionCents;
        f.wantedCents += o.wantedCents;
        f.withoutValue += o.withoutValue;
        f.lire += o.lire;
        f.unread.append(o.unread);
        // Groups first met in the second half come after those of the first.
        QList<QPair<qsizetype, QByteArray>> keys;
        // The hash yields keys in no useful order; sorting them by list index replays the second
        // half's groups in the order it met them, so the merged list matches a single-pass read.
        for (auto it = other.m_countries.index.constBegin(); it != other.m_countries.index.constEnd(); ++it)
            keys.append({ it.value(), it.key() });
        std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[at, key] : keys)
            m_countries.addGroup(key, other.m_countries.list[at]);
        addUp(m_noCountry, other.m_noCountry);
        for (const auto &[decade, group] : other.m_decades) {
            // operator[] creates a decade the first half never saw with an empty label, which is
            // then taken from the second half.
            CollectionFigures::Group &mine = m_decades[decade];
            if (mine.label.isEmpty())
                mine.label = group.label;
            addUp(mine, group);
        }
        addUp(m_noYear, other.m_noYear);
        // Both tallies build the same catalogue list at construction, so their groups line up
        // index by index.
        for (qsizetype i = 0; i < m_catalogues.size(); ++i)
            addUp(m_catalogues[i], other.m_catalogues[i]);
    }

    void add(const char *record, qint64 position)
    {
        CollectionFigures &f = m_figures;
        ++f.cards;
        const bool wanted = CardScan::isWanted(record);
        f.wanted += wanted;
        // The position is 1-based and within the file's count, which photoPositions sized the
        // flags for.
        f.withPhoto += m_photos[std::size_t(position)];

        int length = 0;
        const char *quote = RecordBytes::field(record, F::Quotazione, &length);
        const QuoteValue::Reading value = QuoteValue::read(quote, length);
        qint64 cents = 0; // what the card adds to the collection's value
        switch (value.kind) {
        case QuoteValue::Kind::Empty:
            ++f.withoutValue;
            break;
        // A wanted card's euro amount goes to the want list's value and adds nothing to the
        // breakdowns: one quoted at 250 cents raises wantedCents by 250 and passes 0 on.
        case QuoteValue::Kind::Euro:
            (wanted ? f.wantedCents : f.collectionCents) += value.cents;
            cents = wanted ? 0 : value.cents;
            break;
        case QuoteValue::Kind::Lire:
        // Neither kind adds to any value; both are listed with trimmed description and quote, and
        // only lire raise the `lire` count.
        case QuoteValue::Kind::Unreadable: {
            f.lire += value.kind == QuoteValue::Kind::Lire;
            int described = 0;
            const char *description = RecordBytes::field(record, F::Descrizione, &described);
            description = RecordBytes::trimmed(description, &described);
            quote = RecordBytes::trimmed(quote, &length);
            f.unread.append({ position, Cp1252::decode(description, described), Cp1252::decode(quote, length),
                              value.kind == QuoteValue::Kind::Lire });
            break;
        }
        }
        // Every card counts in each breakdown whatever its value kind; `cents` is nonzero only for
        // a euro-quoted card in the collection.
        addCountry(record, cents);
        addDecade(record, cents);
        addCatalogue(record, cents);
    }

    void finish()
    {
        CollectionFigures &f = m_figures;
        // stable_sort keeps groups with equal counts in first-met order; the no-country group is
        // appended afterwards so it comes last, and only when some card fell into it.
        f.byCountry = m_countries.list;
        std::stable_sort(
            f.byCountry.begin(), f.byCountry.end(),
            [](const CollectionFigures::Group &a, const CollectionFigures::Group &b) { return a.cards > b.cards; });
        if (m_noCountry.cards > 0)
            f.byCountry.append(m_noCountry);
        f.byDecade.clear();
        // std::map yields the decades in ascending order, so the list runs oldest first with the
        // no-year group after them.
        for (const auto &[decade, group] : m_decades)
            f.byDecade.append(group);
        if (m_noYear.cards > 0)
            f.byDecade.append(m_noYear);
        f.byCatalogue.clear();
        // Catalogue groups keep catalogues() order, then the others, then no catalogue, dropping
        // any without cards.
        for (const CollectionFigures::Group &group : m_catalogues) {
            if (group.cards > 0)
                f.byCatalogue.append(group);
        }
    }

private:
    static void addUp(CollectionFigures::Group &group, const CollectionFigures::Group &more)
    {
        group.cards += more.cards;
        group.cents += more.cents;
    }

    void addCountry(const char *record, qint64 cents)
    {
        int length = 0;
        const char *bytes = RecordBytes::field(record, F::Nazione, &length);
        // The key: the letters folded, every blank and control left out.
        char key[256];
        int n = 0;
        for (int i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c > 0x20)
                key[n++] = char(Text::lowerAZByte(c));
        }
        // A field of only blanks and controls goes to the no-country group rather than forming a
        // group with an empty key.
        if (n == 0) {
            ++m_noCountry.cards;
            m_noCountry.cents += cents;
            return;
        }
        // The key points into this stack buffer; Groups::add copies it before keeping it.
        m_countries.add(
            QByteArray::fromRawData(key, n),
            [&] {
                int trimmed = length;
                const char *text = RecordBytes::trimmed(bytes, &trimmed);
                return Cp1252::decode(text, trimmed);
            },
            cents);
    }

    void addDecade(const char *record, qint64 cents)
    {
        int length = 0;
        const char *bytes = RecordBytes::field(record, F::Anno, &length);
        const int year = yearOf(bytes, length);
        // Example: 1957 goes to decade 1950, labelled "1950-1959" on its first card; a negative
        // year picks the no-year group, whose label is already set, so the formatted text is never
        // stored for it.
        CollectionFigures::Group &group = year < 0 ? m_noYear : m_decades[year / 10 * 10];
        if (group.label.isEmpty())
            group.label = QStringLiteral("%1-%2").arg(year / 10 * 10).arg(year / 10 * 10 + 9);
        ++group.cards;
        group.cents += cents;
    }

    void addCatalogue(const char *record, qint64 cents)
    {
        int length = 0;
        const char *bytes = RecordBytes::field(record, F::Catalogo, &length);
        bytes = RecordBytes::trimmed(bytes, &length);
        // The last two slots are the others and no catalogue; a Catalogo of one or two bytes stays
        // with the others.
        qsizetype at = m_catalogues.size() - 2; // the others
        if (length == 0) {
            at = m_catalogues.size() - 1;
        } else if (length >= 3) {
            char abbreviation[3];
            bool letters = true;
            // Only ASCII letters qualify and lower-case ones are upper-cased, so "sas140" and
            // "Sassone 140" match SAS, while "S.A 1" holds a non-letter and stays with the others.
            for (int i = 0; i < 3; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                letters = letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
                abbreviation[i] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
            }
            const QStringList &names = CollectionFigures::catalogues();
            for (qsizetype i = 0; letters && i < names.size(); ++i) {
                if (names[i] == QLatin1String(abbreviation, 3)) {
                    at = i;
                    break;
                }
            }
        }
        ++m_catalogues[at].cards;
        m_catalogues[at].cents += cents;
    }

    CollectionFigures &m_figures;
    const std::vector<bool> &m_photos;
    Groups m_countries;
    CollectionFigures::Group m_noCountry { kNoCountry, 0, 0 };
    std::map<int, CollectionFigures::Group> m_decades;
    CollectionFigures::Group m_noYear { kNoYear, 0, 0 };
    // addCatalogue relies on the last two places, and merge on every tally having this same
    // layout.
    QList<CollectionFigures::Group> m_catalogues = [] {
        QList<CollectionFigures::Group> groups;
        for (const QString &name : CollectionFigures::catalogues())
            groups.append({ name, 0, 0 });
        groups.append({ kOtherCatalogues, 0, 0 });
        groups.append({ kNoCatalogue, 0, 0 });
        return groups;
    }();
};

} // namespace

// The order of this list sets the order of the catalogue breakdown and the indices addCatalogue
// writes to.
const QStringList &CollectionFigures::catalogues()
{
    static const QStringList names { "SAS", "UNI", "CEI", "BOL", "YVE", "MIC", "GIB",
                                     "SCO", "VAC", "CER", "DAL", "HEL", "ZUM" };
    return names;
}

namespace {

// Cards first .. first + count - 1 into the tally and the rows, ChunkCards at
// a time; `done` counts the cards read, `stop` says when to give up.
bool readRange(CatalogFile &file, qint64 first, qint64 count, Tally &tally, OverviewRows *rows,
               std::atomic<qint64> &done, const std::atomic<bool> &stop)
{
    // One buffer of a chunk of records, reused for every chunk; the positions passed on are
    // 1-based, first + at + i.
    std::vector<char> buffer(std::size_t(CardScan::ChunkCards) * F::Size);
    for (qint64 at = 0; at < count; at += CardScan::ChunkCards) {
        // `stop` is checked once per chunk, so the other half or the progress callback halts this
        // one within a chunk's worth of cards.
        if (stop)
            return false;
        const qint64 n = std::min(CardScan::ChunkCards, count - at);
        if (!file.readCards(first + at, n, buffer.data()))
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const char *record = buffer.data() + i * F::Size;
            tally.add(record, first + at + i);
            if (rows)
                rows->append(record, first + at + i);
        }
        // `done` is shared by both halves and read by the caller's progress reports.
        done += n;
    }
    return true;
}

} // namespace

bool CollectionFigures::read(const QString &path, const QString &catalogName, CollectionFigures &figures,
                             OverviewRows *rows, const Progress &progress, qint64 splitCards)
{
    // The output is reset first, so a false return leaves partial counts, not those of an earlier
    // call.
    figures = CollectionFigures();
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    const qint64 total = file.count();
    // Listed once and shared read-only by both tallies.
    const std::vector<bool> photos = photoPositions(catalogName, total);
    Tally tally(figures, photos);
    std::atomic<qint64> done { 0 };
    std::atomic<bool> stop { false };
    // From the search's size on, the second half is read at once on a
    // thread of its own, on a handle of its own, and added after the first.
    qint64 half = total >= splitCards && std::thread::hardware_concurrency() >= 2 ? total / 2 : total;
    CollectionFigures secondFigures;
    Tally second(secondFigures, photos);
    OverviewRows secondRows;
    bool secondOk = true;
    std::thread worker;
    if (half < total) {
        try {
            // The worker captures locals by reference; every path after this joins it before
            // returning. A failed open or read sets `stop`, which ends the caller's loop at its
            // next chunk.
            worker = std::thread([&] {
                CatalogFile other(path);
                secondOk = other.open(CatalogFile::Mode::Read)
                    && readRange(other, half + 1, total - half, second, rows ? &secondRows : nullptr, done, stop);
                if (!secondOk)
                    stop = true;
            });
        } catch (const std::system_error &) {
            half = total; // no thread to be had: all of it here
        }
    }
    // The first half reports the progress of both, on the caller's thread.
    bool firstOk = true;
    constexpr qint64 kStep = CardScan::ChunkCards;
    // Progress is asked before each chunk with the combined count of both halves; a false answer
    // ends this loop and, through `stop`, the worker's.
    for (qint64 at = 0; firstOk && at < half; at += kStep) {
        firstOk = (!progress || progress(done, total))
            && readRange(file, 1 + at, std::min(kStep, half - at), tally, rows, done, stop);
    }
    stop = stop || !firstOk;
    // The worker writes `second`, `secondRows` and `secondOk`, so none of them may be read before
    // the join.
    if (worker.joinable())
        worker.join();
    if (!firstOk || !secondOk)
        return false;
    if (half < total) {
        // The second half's groups and rows go after the first's, as a single pass would have left
        // them.
        tally.merge(second);
        if (rows)
            rows->appendAll(std::move(secondRows));
    }
    tally.finish();
    // A last report of total out of total; if the callback answers stop even here, read returns
    // false although the figures are complete.
    return !progress || progress(total, total);
}
