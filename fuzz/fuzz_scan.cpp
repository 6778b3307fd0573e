// Any card against any criteria: each criterion matches exactly when a plain
// matcher on decoded text finds it, the scan looks only inside the record,
// and the result line keeps its fixed shape.
#include "FuzzSupport.h"

#include "search/CardScan.h"
#include "search/ResultLine.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// The plain way: decode the field's bytes, fold A-Z on both sides, look for
// the text. A character Windows-1252 cannot hold is in no decoded field, so
// such a criterion finds nothing by itself.
bool referenceMatch(const TSchedaFrancobollo &card, TSchedaFrancobollo::Field field, const QString &typed)
{
    if (typed.isEmpty())
        return false;
    int length = 0;
    const char *bytes = card.fieldBytes(field, &length);
    return Text::lowerAZ(Cp1252::decode(bytes, length)).contains(Text::lowerAZ(typed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first bytes make up to ten criteria (field, length, bytes), the
    // rest the record.
    // A length byte with its top bit set makes the text UTF-8, so that it can
    // hold characters Windows-1252 has not.
    CardScan::Criteria criteria;
    std::vector<std::pair<TSchedaFrancobollo::Field, QString>> typed;
    size_t at = 0;
    for (int i = 0; i < 10 && at + 2 <= size; ++i) {
        const auto field = TSchedaFrancobollo::Field(data[at] % TSchedaFrancobollo::TextFieldCount);
        const size_t length = std::min<size_t>(data[at + 1] % 16, size - at - 2);
        const char *text = reinterpret_cast<const char *>(data + at + 2);
        const QString criterion = data[at + 1] & 0x80 ? QString::fromUtf8(text, qsizetype(length))
                                                      : Cp1252::decode(text, qsizetype(length));
        criteria.add(field, criterion);
        typed.emplace_back(field, criterion);
        at += 2 + length;
    }
    TSchedaFrancobollo card;
    const size_t rest = size - at;
    std::memcpy(card.data(), data + at, std::min(rest, size_t(TSchedaFrancobollo::Size)));

    const int matches = criteria.matches(card.data());
    int expected = 0;
    for (const auto &[field, criterion] : typed)
        expected += referenceMatch(card, field, criterion) ? 1 : 0;
    FUZZ_CHECK(matches == expected);
    for (int threshold = 0; threshold <= 10; ++threshold)
        FUZZ_CHECK(criteria.reaches(card.data(), threshold) == (matches >= threshold));
    CardScan::isWanted(card.data());
    char line[ResultLine::MaxLength];
    const int length = ResultLine::build(card.data(), line);
    FUZZ_CHECK(length >= ResultLine::FixedLength && length <= ResultLine::MaxLength);
    FUZZ_CHECK(std::memcmp(line + 50, "  Valore: ", 10) == 0);
    return 0;
}
