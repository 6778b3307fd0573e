// Any bytes may be the password file: reading never fails, and setting the
// value then reading it back gives the value set.
#include "FuzzSupport.h"

#include "app/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString section = QStringLiteral("Accesso");
    const QString key = QStringLiteral("Valore");
    IniFile::valueIn(content, section, key);
    const QString value = QStringLiteral("0A1B2C");
    const QByteArray written = IniFile::withValue(content, section, key, value);
    FUZZ_CHECK(IniFile::valueIn(written, section, key) == value);
    // Setting it again changes nothing more.
    FUZZ_CHECK(IniFile::withValue(written, section, key, value) == written);
    return 0;
}
