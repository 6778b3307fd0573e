// Prints the password a password file holds, unscrambled, as UTF-8: the walk
// reads back what the change-password window wrote.
#include "app/Crypt.h"
#include "app/IniFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: walk_password PASSWORD-FILE\n");
        return 2;
    }
    const QString value
        = IniFile::readValue(QString::fromLocal8Bit(argv[1]), QStringLiteral("Accesso"), QStringLiteral("Valore"));
    const auto plain = Crypt::UnscrambleFromHex(value);
    if (!plain) {
        std::fprintf(stderr, "walk_password: the stored value is not hexadecimal\n");
        return 1;
    }
    std::fputs(plain->toUtf8().constData(), stdout);
    return 0;
}
