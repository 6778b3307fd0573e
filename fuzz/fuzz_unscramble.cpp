// Any text may stand in the password file: unscrambling either fails or gives
// characters that scramble back to the same digits.
#include "FuzzSupport.h"

#include "app/Crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString hex = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> plain = Crypt::UnscrambleFromHex(hex);
    if (!plain)
        return 0;
    FUZZ_CHECK(plain->size() == hex.size() / 2);
    FUZZ_CHECK(Crypt::scrambleToHex(*plain) == hex.left(plain->size() * 2).toUpper());
    return 0;
}
