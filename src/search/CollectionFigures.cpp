/*
 * One pass over a catalog's cards gathers the figures of its collection overview: counts of cards,
 * of wanted cards and of cards with a photo, euro values in cents, the cards whose quote is in
 * lire or unreadable, and groupings by country, decade and catalogue. read lists the photo folder
 * once, then reads the file in chunks and hands every record to Tally::add and, when asked, to
 * OverviewRows. Tally holds the groups while reading, and finish copies them into the figures in
 * display order, with the catch-all groups last. A progress callback sees the number of cards done
 * before each chunk and may stop the read.
 */
#include "search/CollectionFigures.h"

#include "search/CardScan.h"
#include "search/OverviewRows.h"
#include "search/QuoteValue.h"
#include "search/RecordBytes.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/PhotoStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using F = TSchedaFrancobollo;

// Labels of the catch-all groups, each placed after the named groups of its list.
const QString kNoCountry = QStringLiteral("Senza stato emittente");
const QString kNoYear = QStringLiteral("Senza anno");
const QString kNoCatalogue = QStringLiteral("Senza catalogo");
const QString kOtherCatalogues = QStringLiteral("Altri");

// The positions of the cards of `catalogName` that have a photo in the
// folder, from one listing of it.
std::vector<bool> photoPositions(const QString &catalogName, qint64 cards)
{
    // One entry per position plus an unused index 0, so a card's position indexes the vector
    // directly.
    std::vector<bool> with(std::size_t(cards) + 1, false);
    const QString prefix = PhotoStore::fileName(catalogName, QString()).chopped(4); // "<name>_Foto_"
    QDirIterator it(PhotoStore::folder(), QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".jpg")))
            continue;
        bool ok = false;
        // The text between the prefix and ".jpg" must be a whole number within the catalog; any
        // other file in the folder is ignored.
        const qint64 position = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - 4).toLongLong(&ok);
        if (ok && position >= 1 && position <= cards)
            with[std::size_t(position)] = true;
    }
    return with;
}

// The first four digits in a row: the year of "1950", "1950-55", "c. 1950".
int yearOf(const char *bytes, int length)
{
    int run = 0;
    for (int i = 0; i < length; ++i) {
        if (bytes[i] >= '0' && bytes[i] <= '9') {
            // The fourth digit counts only when no digit follows it: "c. 1950" gives 1950, while
            // "12345" never has a run of exactly four and gives -1.
            if (++run == 4 && (i + 1 == length || bytes[i + 1] < '0' || bytes[i + 1] > '9'))
                return (bytes[i - 3] - '0') * 1000 + (bytes[i - 2] - '0') * 100 + (bytes[i - 1] - '0') * 10
                    + (bytes[i] - '0');
        } else {
            run = 0;
        }
    }
    return -1;
}

// Adds a card to its group, naming a new group with `label()`.
struct Groups
{
    QList<CollectionFigures::Group> list;
    // Maps each key to its group's index in list, so groups stay in the order their first card was
    // read.
    QHash<QByteArray, qsizetype> index;

    template <typename Label> void add(const QByteArray &key, const Label &label, qint64 cents)
    {
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The key may be raw data on the caller's stack: the group keeps
            // a copy.
            found = index.insert(QByteArray(key.constData(), key.size()), list.size());
            // The label is built only for a new group, so its text is decoded once per group.
            list.append({ label(), 0, 0 });
        }
        CollectionFigures::Group &group = list[*found];
        ++group.cards;
        group.cents += cents;
    }
};

class Tally
{
public:
    // The photo flags must hold an entry for every position up to the catalog's card count.
    Tally(CollectionFigures &figures, std::vector<bool> photos)
        : m_figures(figures)
        , m_photos(std::move(photos))
    {
    }

    void add(const char *record, qint64 position)
    {
        CollectionFigures &f = m_figures;
        ++f.cards;
        const bool wanted = CardScan::isWanted(record);
        f.wanted += wanted;
        f.withPhoto += m_photos[std::size_t(position)];

        int length = 0;
        const char *quote = RecordBytes::field(record, F::Quotazione, &length);
        const QuoteValue::Reading value = QuoteValue::read(quote, length);
        qint64 cents = 0; // what the card adds to the collection's value
        // An empty quote counts the card as without value; an euro value goes to the wanted total
        // or the collection total; a lire or unreadable quote adds no value and lists the card
        // with its trimmed description and quote.
        switch (value.kind) {
        case QuoteValue::Kind::Empty:
            ++f.withoutValue;
            break;
        case QuoteValue::Kind::Euro:
            (wanted ? f.wantedCents : f.collectionCents) += value.cents;
            // The groupings add up only the value of cards the collection holds, never that of
            // wanted cards.
            cents = wanted ? 0 : value.cents;
            break;
        case QuoteValue::Kind::Lire:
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
        addCountry(record, cents);
        addDecade(record, cents);
        addCatalogue(record, cents);
    }

    void finish()
    {
        CollectionFigures &f = m_figures;
        f.byCountry = m_countries.list;
        // Countries are ordered by card count, most first. The stable sort keeps tied countries in
        // the order they were first read, and the cards without a country come last whatever their
        // number.
        std::stable_sort(
            f.byCountry.begin(), f.byCountry.end(),
            [](const CollectionFigures::Group &a, const CollectionFigures::Group &b) { return a.cards > b.cards; });
        if (m_noCountry.cards > 0)
            f.byCountry.append(m_noCountry);
        f.byDecade.clear();
        for (const auto &[decade, group] : m_decades)
            f.byDecade.append(group);
        if (m_noYear.cards > 0)
            f.byDecade.append(m_noYear);
        f.byCatalogue.clear();
        // Catalogues keep the fixed order of the names, followed by the others and then the blank
        // ones, and any group with no card is dropped.
        for (const CollectionFigures::Group &group : m_catalogues) {
            if (group.cards > 0)
                f.byCatalogue.append(group);
        }
    }

private:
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
        if (n == 0) {
            ++m_noCountry.cards;
            m_noCountry.cents += cents;
            return;
        }
        // A new country takes the first card's text as its label, trimmed but keeping its own
        // case.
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
        // A year of 1957 falls in the decade keyed 1950, labelled "1950-1959"; the no-year group
        // already has a label, so it is never renamed.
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
        // The fixed list ends with the others group and then the no-catalogue group. A blank field
        // goes to the last group; a field shorter than three characters, or not starting with
        // three known letters, goes to the others.
        qsizetype at = m_catalogues.size() - 2; // the others
        if (length == 0) {
            at = m_catalogues.size() - 1;
        } else if (length >= 3) {
            char abbreviation[3];
            bool letters = true;
            for (int i = 0; i < 3; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                letters = letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
                // Lower-case letters are raised, so "sas 123" matches "SAS".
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
    std::vector<bool> m_photos;
    Groups m_countries;
    CollectionFigures::Group m_noCountry { kNoCountry, 0, 0 };
    std::map<int, CollectionFigures::Group> m_decades;
    CollectionFigures::Group m_noYear { kNoYear, 0, 0 };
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

const QStringList &CollectionFigures::catalogues()
{
    static const QStringList names { "SAS", "UNI", "CEI", "BOL", "YVE", "MIC", "GIB",
                                     "SCO", "VAC", "CER", "DAL", "HEL", "ZUM" };
    return names;
}

bool CollectionFigures::read(const QString &path, const QString &catalogName, CollectionFigures &figures,
                             OverviewRows *rows, const Progress &progress)
{
    // Reset first, so after a false return the counts hold what was read so far, while the grouped
    // lists stay as reset because finish has not run.
    figures = CollectionFigures();
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    const qint64 total = file.count();
    Tally tally(figures, photoPositions(catalogName, total));
    std::vector<char> buffer(std::size_t(CardScan::ChunkCards) * F::Size);
    for (qint64 first = 1; first <= total; first += CardScan::ChunkCards) {
        // Before each chunk, progress gets the cards done and the total; a false answer stops the
        // read and returns false.
        if (progress && !progress(first - 1, total))
            return false;
        const qint64 n = std::min(CardScan::ChunkCards, total - first + 1);
        if (!file.readCards(first, n, buffer.data()))
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const char *record = buffer.data() + i * F::Size;
            tally.add(record, first + i);
            // Each record also goes to the overview rows when the caller passed them.
            if (rows)
                rows->append(record, first + i);
        }
    }
    tally.finish();
    // The last progress call reports the whole catalog, and its answer becomes the result; an
    // empty catalog still gets this call, as 0 of 0.
    return !progress || progress(total, total);
}
