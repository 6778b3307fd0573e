/*
 * Italian messages for the backup and the restore, each built by an inline function that returns a
 * QString. The messages fit together. Lowercase fragments with no final period, such as diskFull
 * or climbs, are reasons. They go into a full sentence like readFailed, writeFailed, notABackup or
 * refusedEntry, whose template adds the colon and the period. windowsRefuses in turn takes one of
 * the four phrases that name characters. Paths of files go through path(), and counts and sizes
 * use the Italian locale. Multi-line messages break their lines with \r\n.
 */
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
    // Shows the path with the separators of this system: on Windows "C:/Velbano/a.dat" becomes
    // "C:\Velbano\a.dat", and elsewhere the path is unchanged.
    return QDir::toNativeSeparators(file);
}

inline QString megabytes(qint64 bytes)
{
    // Shifting right by 20 bits gives whole mebibytes and truncates: 3,670,016 bytes (3.5 MiB)
    // shows as 3. The Italian locale groups thousands with a dot, so 1234 shows as "1.234".
    return QLocale(QLocale::Italian, QLocale::Italy).toString(bytes >> 20);
}

// The backup.

inline QString backupCancelled()
{
    // A complete sentence, shown on its own rather than as a reason.
    return QStringLiteral("Copia di sicurezza annullata: non è stato scritto nessun file.");
}

inline QString diskFull()
{
    // A reason fragment: the sentence it goes into supplies the capital letter, the colon and the
    // final period.
    return QStringLiteral("lo spazio sul disco è esaurito");
}

inline QString notOnDisk()
{
    return QStringLiteral("il disco non ha confermato la scrittura dei dati");
}

inline QString readFailed(const QString &file, const QString &reason)
{
    // The reason follows the colon and is closed by the template's period, so it must be a
    // lowercase fragment without one.
    return QStringLiteral("Impossibile leggere il file %1: %2.\r\nLa copia di sicurezza non è stata scritta.")
        .arg(path(file), reason);
}

inline QString fileChanged()
{
    // A reason for readFailed, for a file that gave fewer bytes than its size said.
    return QStringLiteral("il file è stato accorciato mentre veniva copiato");
}

inline QString writeFailed(const QString &target, const QString &reason)
{
    return QStringLiteral("Impossibile scrivere la copia di sicurezza %1: %2.\r\nNon è stato scritto nessun file.")
        .arg(path(target), reason);
}

inline QString linkLeadsOutside()
{
    // A reason fragment, not a sentence, for a file that was left out.
    return QStringLiteral("è un collegamento a un file fuori dalla cartella del programma");
}

inline QString namesCollide(const QString &one, const QString &other)
{
    // Both names go through path(), so they show with native separators.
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
    // A reason for notABackup. The limit is grouped the Italian way, so 10000 reads "10.000".
    return QStringLiteral("contiene più di %1 file").arg(QLocale(QLocale::Italian, QLocale::Italy).toString(limit));
}

inline QString manifestMissing()
{
    return QStringLiteral("manca l'elenco dei file");
}

inline QString manifestTooBig(qint64 limit)
{
    // The limit is in bytes and is shown in whole MB through megabytes(), so 5,242,880 reads "5".
    return QStringLiteral("L'elenco dei file della copia, una volta decompresso, supera %1 MB: la copia è danneggiata "
                          "o non è una copia di sicurezza del programma.")
        .arg(megabytes(limit));
}

inline QString manifestDamaged(const QString &reason)
{
    // The inner reason goes inside parentheses, and the result is itself a fragment for
    // notABackup.
    return QStringLiteral("l'elenco dei file è danneggiato (%1)").arg(reason);
}

// `reason` is one of the refusals below.
inline QString refusedEntry(const QString &name, const QString &reason)
{
    // The entry name is inserted in quotes exactly as given, without path(), since it is a name
    // inside the archive.
    return QStringLiteral("La copia contiene il file \"%1\", che non può essere ripristinato: %2.\r\n"
                          "Non è stato scritto nessun file.")
        .arg(name, reason);
}

inline QString absolutePath()
{
    return QStringLiteral("il percorso parte dalla radice del disco");
}

inline QString climbs()
{
    return QStringLiteral("il percorso risale nelle cartelle superiori o ha parti vuote");
}

inline QString notPlainFile()
{
    return QStringLiteral("è un collegamento, una cartella o un file speciale");
}

inline QString encrypted()
{
    return QStringLiteral("è cifrato con una password, e il programma non legge file cifrati");
}

inline QString unknownMethod()
{
    return QStringLiteral("è compresso con un metodo che il programma non sa leggere");
}

// Names one system takes and Windows refuses: `what` is one of the four
// below.
inline QString windowsRefuses(const QString &what)
{
    // With colonNamed() this reads "su Windows un nome di file non può contenere i due punti".
    return QStringLiteral("su Windows un nome di file non può contenere %1").arg(what);
}

inline QString backslashNamed()
{
    return QStringLiteral("la barra rovesciata");
}

inline QString colonNamed()
{
    return QStringLiteral("i due punti");
}

inline QString controlNamed()
{
    return QStringLiteral("caratteri di controllo");
}

inline QString reservedNamed()
{
    return QStringLiteral("i caratteri < > \" | ? *");
}

inline QString windowsRefusesEnding()
{
    return QStringLiteral("su Windows un nome di file non può finire con un punto o uno spazio");
}

inline QString windowsDevice(const QString &stem)
{
    // The stem is inserted as given, with no quotes and no conversion.
    return QStringLiteral("su Windows il nome %1 è riservato a un dispositivo").arg(stem);
}

// A file of the program folder a restore does not write through.
inline QString targetIsLink()
{
    return QStringLiteral("al suo posto c'è un collegamento, e il ripristino non scrive attraverso i collegamenti");
}

inline QString folderIsLink(const QString &folder)
{
    // Unlike the file paths elsewhere, the folder is not passed through path().
    return QStringLiteral("la cartella %1 è un collegamento, e il ripristino non scrive attraverso i collegamenti")
        .arg(folder);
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
    // The names follow the header one per line. An empty list leaves the header followed only by a
    // line break.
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
    // Tells the user that the restore stopped part way: files restored before this one stay, and
    // the rest are untouched.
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
