// Writes a new installation's password file holding the first-access password.
#include "VelbanoConfig.h"
#include "app/Crypt.h"
#include "app/IniFile.h"
#include "app/PasswordStore.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit status 2 means a wrong command line, 1 means a password or file that cannot be handled,
    // and 0 means the file was written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velbano-mkpasswd PASSWORD-FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // The old file is removed first so that writeValue starts from no file at the path rather than
    // from one already there.
    QFile::remove(path);
    const QString first = QString::fromUtf8(VelbanoConfig::FirstAccessPassword);
    if (!PasswordStore::canStore(first)) {
        std::fprintf(stderr, "velbano-mkpasswd: the first-access password cannot be stored\n");
        return 1;
    }
    // The password is normalised and then scrambled to hex, so the file holds the form
    // PasswordStore works with and not the text as written in the configuration.
    const QString value = Crypt::scrambleToHex(PasswordStore::normalise(first));
    if (!IniFile::writeValue(path, QStringLiteral("Accesso"), QStringLiteral("Valore"), value)) {
        std::fprintf(stderr, "velbano-mkpasswd: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
