/*
 * Reads and writes the password file's one scrambled entry in the program folder through IniFile,
 * normalising the typed text before it is stored.
 */
#include "app/PasswordStore.h"

#include "app/Crypt.h"
#include "app/IniFile.h"
#include "storage/ProgramFolder.h"
#include "storage/Text.h"

namespace PasswordStore {
namespace {
const QString kSection = QStringLiteral("Accesso");
const QString kKey = QStringLiteral("Valore");
} // namespace

QString fileName()
{
    return QStringLiteral("unins000.dll");
}

QString filePath()
{
    return ProgramFolder::path() + fileName();
}

QString normalise(QStringView typed)
{
    return Text::trimmed(Text::upperAZ(typed));
}

std::optional<QString> readStored()
{
    const QString value = IniFile::readValue(filePath(), kSection, kKey);
    const auto plain = Crypt::UnscrambleFromHex(value);
    if (!plain)
        return std::nullopt;
    // Trimmed again after unscrambling.
    return Text::trimmed(*plain);
}

bool canStore(QStringView typed)
{
    const QString n = normalise(typed);
    if (n.size() > 255)
        return false;
    // Checked after normalising, so the limits apply to the form that is stored.
    for (QChar c : n) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

bool writeNew(QStringView typed)
{
    const QString value = Text::trimmed(Crypt::scrambleToHex(normalise(typed)));
    return IniFile::writeValue(filePath(), kSection, kKey, value);
}

} // namespace PasswordStore
