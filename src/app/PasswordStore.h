#pragma once

#include <QString>

#include <optional>

// The installation's password, kept scrambled as "Valore" in section
// "Accesso" of the password file in the program folder.
namespace PasswordStore {

QString fileName(); // "unins000.dll"
QString filePath();

// ASCII letters to upper case, then trimmed: the form compared and stored.
QString normalise(QStringView typed);

// The stored password, unscrambled and trimmed. A missing file or entry gives
// the empty text; a value that is not hexadecimal gives nothing.
std::optional<QString> readStored();

// The cipher holds at most 255 characters of U+0000..U+00FF; anything else
// would be stored in a form that never matches again.
bool canStore(QStringView typed);

// Stores the normalised password; false when the file cannot be written.
bool writeNew(QStringView typed);

} // namespace PasswordStore
