#pragma once

#include <QDir>
#include <QLocale>
#include <QString>
#include <QStringList>

// What the backup and the restore say to the user, word for word the same
// wherever it is shown.
namespace BackupTexts {

inline QString path(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

inline QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(bytes >> 20);
}

// The backup.

inline QString backupCancelled()
{
    return QStringLiteral("Copia di sicurezza annullata: non è stato scritto nessun file.");
}

inline QString diskFull()
{
    return QStringLiteral("lo spazio sul disco è esaurito");
}

inline QString notOnDisk()
{
    return QStringLiteral("il disco non ha confermato la scrittura dei dati");
}

inline QString readFailed(const QString &file, const QString &reason)
{
    return QStringLiteral("Impossibile leggere il file %1: %2.\r\nLa copia di sicurezza non è stata scritta.")
        .arg(path(file), reason);
}

inline QString fileChanged()
{
    return QStringLiteral("il file è stato accorciato mentre veniva copiato");
}

inline QString writeFailed(const QString &target, const QString &reason)
{
    return QStringLiteral("Impossibile scrivere la copia di sicurezza %1: %2.\r\nNon è stato scritto nessun file.")
        .arg(path(target), reason);
}

inline QString nameNotStorable(const QString &file)
{
    return QStringLiteral("Il nome del file %1 non può essere ripristinato su ogni sistema (contiene due punti, una "
                          "barra rovesciata o un carattere di controllo): rinominare il file e ripetere la copia.")
        .arg(path(file));
}

inline QString namesCollide(const QString &one, const QString &other)
{
    return QStringLiteral("I file %1 e %2 hanno lo stesso nome a meno di maiuscole e minuscole e su Windows "
                          "sarebbero un file solo: rinominarne uno e ripetere la copia.")
        .arg(path(one), path(other));
}

// Reading a backup.

inline QString notABackup(const QString &file, const QString &reason)
{
    return QStringLiteral("Il file %1 non è una copia di sicurezza leggibile: %2.").arg(path(file), reason);
}

inline QString tooManyEntries(qint64 limit)
{
    return QStringLiteral("contiene più di %1 file").arg(QLocale(QLocale::Italian, QLocale::Italy).toString(limit));
}

inline QString manifestMissing()
{
    return QStringLiteral("manca l'elenco dei file");
}

inline QString manifestTooBig(qint64 limit)
{
    return QStringLiteral("L'elenco dei file della copia, una volta decompresso, supera %1 MB: la copia è danneggiata "
                          "o non è una copia di sicurezza del programma.")
        .arg(megabytes(limit));
}

inline QString manifestDamaged(const QString &reason)
{
    return QStringLiteral("l'elenco dei file è danneggiato (%1)").arg(reason);
}

// `reason` is one of the refusals below.
inline QString refusedEntry(const QString &name, const QString &reason)
{
    return QStringLiteral("La copia contiene il file \"%1\", che non può essere ripristinato: %2.\r\n"
                          "Non è stato scritto nessun file.")
        .arg(name, reason);
}

inline QString absolutePath()
{
    return QStringLiteral("il percorso parte dalla radice del disco");
}

inline QString backslash()
{
    return QStringLiteral("il nome contiene una barra rovesciata");
}

inline QString driveOrColon()
{
    return QStringLiteral("il nome contiene una lettera di unità o i due punti");
}

inline QString badCharacters()
{
    return QStringLiteral("il nome contiene caratteri che un nome di file non può avere");
}

inline QString climbs()
{
    return QStringLiteral("il percorso risale nelle cartelle superiori o ha parti vuote");
}

inline QString notPlainFile()
{
    return QStringLiteral("è un collegamento, una cartella o un file speciale");
}

inline QString unknownFolder()
{
    return QStringLiteral("si trova in una cartella che il programma non usa");
}

inline QString tooDeep()
{
    return QStringLiteral("si trova in una sottocartella");
}

inline QString notProgramFile()
{
    return QStringLiteral("non è un catalogo né un file del programma");
}

inline QString sameNameOtherCase()
{
    return QStringLiteral("un altro file della copia ha lo stesso nome a meno di maiuscole e minuscole");
}

inline QString notListed()
{
    return QStringLiteral("non compare nell'elenco dei file della copia");
}

inline QString listedTwice()
{
    return QStringLiteral("compare due volte nell'elenco dei file della copia");
}

inline QString listedButMissing(const QString &name)
{
    return QStringLiteral("l'elenco cita il file \"%1\", che nella copia non c'è").arg(name);
}

// Checking a backup and restoring it.

inline QString mismatched(const QStringList &names)
{
    return QStringLiteral(
               "La copia è danneggiata: questi file non corrispondono all'elenco dei file della copia:\r\n%1")
        .arg(names.join(QStringLiteral("\r\n")));
}

inline QString entryMismatch(const QString &name)
{
    return QStringLiteral("La copia è danneggiata: il file \"%1\" non corrisponde all'elenco dei file della copia.\r\n"
                          "I file ripristinati prima di esso sono al loro posto, gli altri sono rimasti come erano.")
        .arg(name);
}

inline QString restoreFailed(const QString &file, const QString &reason)
{
    return QStringLiteral("Impossibile ripristinare il file %1: %2.\r\n"
                          "I file ripristinati prima di esso sono al loro posto, gli altri sono rimasti come erano.")
        .arg(path(file), reason);
}

inline QString restoreCancelled()
{
    return QStringLiteral("Ripristino annullato: i file ripristinati fino a quel momento sono al loro posto, gli altri "
                          "sono rimasti come erano.");
}

} // namespace BackupTexts
