// Any card against any criteria: the scan looks only inside the record, and
// the result line keeps its fixed shape.
#include "FuzzSupport.h"

#include "search/CardScan.h"
#include "search/ResultLine.h"
#include "storage/TSchedaFrancobollo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first bytes make up to ten criteria (field, length, bytes), the
    // rest the record.
    CardScan::Criteria criteria;
    size_t at = 0;
    for (int i = 0; i < 10 && at + 2 <= size; ++i) {
        const auto field = TSchedaFrancobollo::Field(data[at] % TSchedaFrancobollo::TextFieldCount);
        const size_t length = std::min<size_t>(data[at + 1] % 16, size - at - 2);
        criteria.add(field, QString::fromLatin1(reinterpret_cast<const char *>(data + at + 2), qsizetype(length)));
        at += 2 + length;
    }
    TSchedaFrancobollo card;
    const size_t rest = size - at;
    std::memcpy(card.data(), data + at, std::min(rest, size_t(TSchedaFrancobollo::Size)));

    const int matches = criteria.matches(card.data());
    FUZZ_CHECK(matches >= 0 && matches <= 10);
    CardScan::isWanted(card.data());
    char line[ResultLine::MaxLength];
    const int length = ResultLine::build(card.data(), line);
    FUZZ_CHECK(length >= ResultLine::FixedLength && length <= ResultLine::MaxLength);
    FUZZ_CHECK(std::memcmp(line + 50, "  Valore: ", 10) == 0);
    return 0;
}
