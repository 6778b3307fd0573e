/*
 * The search and want-list scans read a catalog's fixed-size records in chunks and test their raw
 * bytes with an Accept predicate, appending each taken card's result line with its 1-based
 * position. A large catalog is split into two halves, read on separate handles and threads. The
 * second half's lines are joined after the first's so file order holds, and then search and
 * wantList sort the result.
 */
#include "search/CardScan.h"

#include "search/ResultLineStore.h"
#include "storage/CatalogFile.h"
#include "storage/RecordBytes.h"
#include "storage/Text.h"
#include "storage/WantListFlag.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

namespace CardScan {

void Criteria::add(TSchedaFrancobollo::Field field, const QString &typed)
{
    // The threshold counts texts that are filled once trimmed, while the needle keeps the blanks:
    // a criterion of blanks adds a needle but nothing to the threshold, and a filled text that
    // cannot be encoded adds to the threshold but gives no needle.
    if (!Text::trimmed(typed).isEmpty())
        ++m_threshold;
    QByteArray needle = RecordBytes::foldedNeedle(typed);
    if (!needle.isEmpty())
        m_needles.push_back({ TSchedaFrancobollo::info(field), std::move(needle) });
}

int Criteria::matches(const char *record) const
{
    int count = 0;
    for (const Needle &needle : m_needles) {
        int length = 0;
        const char *bytes = RecordBytes::field(record, needle.field, &length);
        if (RecordBytes::foldedContains(bytes, length, needle.bytes))
            ++count;
    }
    return count;
}

bool Criteria::reaches(const char *record, int threshold) const
{
    // With no criterion required, every card is taken.
    if (threshold <= 0)
        return true;
    int count = 0;
    int left = int(m_needles.size());
    for (const Needle &needle : m_needles) {
        // Stops once the fields left cannot make up the shortfall: with three needles and
        // threshold 3, a miss on the first gives 0 + 2 < 3 at the second needle and returns false.
        if (count + left < threshold)
            return false;
        --left;
        int length = 0;
        const char *bytes = RecordBytes::field(record, needle.field, &length);
        // The count rises only on a match, and the loop ends as soon as the count reaches the
        // threshold.
        if (RecordBytes::foldedContains(bytes, length, needle.bytes) && ++count >= threshold)
            return true;
    }
    return false;
}

bool isWantedValue(const char *bytes, int length)
{
    bytes = RecordBytes::trimmed(bytes, &length);
    return QByteArrayView(bytes, length) == WantListFlag::Yes;
}

bool isWanted(const char *record)
{
    int length = 0;
    const char *bytes = RecordBytes::field(record, TSchedaFrancobollo::Mancolista, &length);
    return isWantedValue(bytes, length);
}

namespace {

// Cards first .. first + count - 1, read ChunkCards at a time. The cards are
// copied, not mapped: mapping the file would spare the copy, but every page
// of a mapping costs its own fault and page-table entry, and on the virtual
// machines measured that made a scan about three times slower than reading.
bool scanRange(CatalogFile &file, qint64 first, qint64 count, const Accept &accept, ResultLineStore &lines)
{
    const auto buffer = std::make_unique<char[]>(size_t(ChunkCards) * TSchedaFrancobollo::Size);
    for (qint64 done = 0; done < count; done += ChunkCards) {
        // The last chunk may be shorter: 300 cards are read as 128, 128 and 44.
        const qint64 cards = qMin(ChunkCards, count - done);
        if (!file.readCards(first + done, cards, buffer.get()))
            return false;
        for (qint64 i = 0; i < cards; ++i) {
            const char *record = buffer.get() + i * TSchedaFrancobollo::Size;
            if (accept(record))
                lines.append(record, first + done + i);
        }
    }
    return true;
}

// The second half on a handle of its own, so both halves are read at once.
bool scanSecondHalf(const QString &path, qint64 first, qint64 count, const Accept &accept, ResultLineStore &lines)
{
    CatalogFile file(path);
    return file.open(CatalogFile::Mode::Read) && scanRange(file, first, count, accept, lines);
}

} // namespace

bool scan(const QString &path, const Accept &accept, ResultLineStore &lines, qint64 splitCards)
{
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    const qint64 total = file.count();
    if (total < splitCards || std::thread::hardware_concurrency() < 2)
        return scanRange(file, 1, total, accept, lines);
    // With 20001 cards, this thread reads cards 1 to 10000 and the worker reads 10001 to 20001.
    const qint64 half = total / 2;
    ResultLineStore second;
    bool secondOk = false;
    std::thread worker;
    try {
        worker = std::thread([&] { secondOk = scanSecondHalf(path, half + 1, total - half, accept, second); });
    } catch (const std::system_error &) {
        // When no thread can be started, the whole file is read on this thread instead.
        return scanRange(file, 1, total, accept, lines);
    }
    const bool firstOk = scanRange(file, 1, half, accept, lines);
    // Joined before any return, because the worker writes to locals of this frame.
    worker.join();
    if (!firstOk)
        return false;
    // Appended after the first half so the lines stay in file order; a failed second half still
    // contributes the lines it read.
    lines.appendAll(std::move(second));
    return secondOk;
}

bool search(const QString &path, const Criteria &criteria, int threshold, ResultLineStore &lines, qint64 splitCards)
{
    const bool ok = scan(
        path, [&](const char *record) { return criteria.reaches(record, threshold); }, lines, splitCards);
    // Sorted even after a failure, so a partial list is ordered too.
    lines.sort();
    return ok;
}

bool wantList(const QString &path, ResultLineStore &lines, qint64 splitCards)
{
    const bool ok = scan(path, isWanted, lines, splitCards);
    lines.sort();
    return ok;
}

} // namespace CardScan
