/*
 * Checks Crypt's hex scrambling and PasswordStore's reading and writing of the password file.
 * Crypt is tested on hand-worked keys, hex parsing, round trips over every byte value and fixed
 * expected outputs with large constants. The PasswordStore tests lay raw bytes in the file with
 * writeBytes, call readStored or writeNew, and compare the bytes read back, including byte-order
 * marks and the CR, LF and mixed line ends that savedAs builds. init points ProgramFolder at a
 * temporary folder and deletes the password file before every test function and data row, so each
 * one starts without a file.
 */
#include "app/Crypt.h"
#include "app/IniFile.h"
#include "app/PasswordStore.h"
#include "storage/ProgramFolder.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Small constants whose keys are easy to follow by hand.
const Crypt::Constants kSimple { 0x0100, 1, 0 };

// How a text editor may have saved the password file.
enum Form { Windows1252, Utf8Bom, Utf16LeBom };

// Example for Utf16LeBom: "A" (U+0041) becomes FF FE 41 00, the byte-order mark followed by each
// UTF-16 unit with its low byte first.
QByteArray savedAs(Form form, const QString &text)
{
    if (form == Utf8Bom)
        return "\xEF\xBB\xBF" + text.toUtf8();
    if (form == Windows1252)
        return text.toLatin1(); // the fixtures hold no character where the two differ
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
} // namespace

// Lets QTest::addColumn and QFETCH carry Constants and Form values in data rows.
Q_DECLARE_METATYPE(Crypt::Constants)
Q_DECLARE_METATYPE(Form)

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so the file left by one row never
    // reaches the next; QFile::remove just returns false when there is no file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        ProgramFolder::setForTesting(m_dir.path());
        QFile::remove(PasswordStore::filePath());
    }
    // Sets the folder override back to an empty path once all tests have run.
    void cleanupTestCase() { ProgramFolder::setForTesting(QString()); }

    void scrambleByHand();
    void unscramble_data();
    void unscramble();
    void roundTripEveryByte();
    void keyDependsOnlyOnWhatCameBefore();
    void largeConstantsWrapAt16Bits_data();
    void largeConstantsWrapAt16Bits();
    void normalise_data();
    void normalise();
    void canStore_data();
    void canStore();
    void readStored_data();
    void readStored();
    void writeKeepsTheRestOfTheFile_data();
    void writeKeepsTheRestOfTheFile();
    void writeFailureKeepsOldValue();
    void editorSavedFileKeepsItsForm_data();
    void editorSavedFileKeepsItsForm();
    void utf16CutShortStaysAligned();

private:
    // One folder for the whole test object; init removes only the password file, so anything else
    // created in it must be removed by the test that made it.
    QTemporaryDir m_dir;
};

// With K0 = 0x0100, M = 1, A = 0 the key is 0x100 plus the sum of the
// scrambled bytes so far, so each step can be worked out by hand.
void TestPassword::scrambleByHand()
{
    // 'A' (41) ^ 01 = 40; key 0x140 -> 'B' (42) ^ 01 = 43; key 0x183 -> 'C' ^ 01 = 42.
    QCOMPARE(Crypt::scrambleToHex(u"ABC", kSimple), QStringLiteral("404342"));
    // Two digits per character with a leading zero, upper case.
    QCOMPARE(Crypt::scrambleToHex(QStringLiteral("\u000B\u00FE"), Crypt::Constants { 0, 1, 0 }),
             QStringLiteral("0BFE"));
    QCOMPARE(Crypt::scrambleToHex(u"", kSimple), QString());
    // Only the low 8 bits of a character's code count.
    QCOMPARE(Crypt::scrambleToHex(QStringLiteral("\u0141"), kSimple), Crypt::scrambleToHex(u"A", kSimple));
}

void TestPassword::unscramble_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("plain");
    // An empty string is valid input and gives an empty result, not a failure.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("upper") << "404342" << true << "ABC";
    // Lower-case digits are accepted: with the key 0x183, 0x4A ^ 0x01 = 0x4B, which is 'K'.
    QTest::newRow("lower") << "40434a" << true << QString::fromLatin1("ABK");
    // An odd final digit is dropped, so "4043427" decodes as "404342".
    QTest::newRow("odd last digit ignored") << "4043427" << true << "ABC";
    QTest::newRow("G1 fails") << "40G1" << false << "";
    // A pair must be two hex digits: a blank or a sign makes the whole result empty instead of
    // being skipped.
    QTest::newRow("blank inside a pair fails") << "40 3" << false << "";
    QTest::newRow("sign fails") << "+4" << false << "";
}

void TestPassword::unscramble()
{
    QFETCH(QString, hex);
    QFETCH(bool, ok);
    QFETCH(QString, plain);
    const auto result = Crypt::UnscrambleFromHex(hex, kSimple);
    QCOMPARE(result.has_value(), ok);
    // On failure the optional holds no value, so the text is compared only when decoding should
    // succeed.
    if (ok)
        QCOMPARE(*result, plain);
}

void TestPassword::roundTripEveryByte()
{
    QString all;
    for (int c = 0; c < 256; ++c)
        all.append(QChar(char16_t(c)));
    QCOMPARE(all.size(), 256);
    // Two strings of 255 characters, codes 0 to 254 and codes 1 to 255, between them cover every
    // byte value, 0 and 255 included.
    const QString upTo255 = all.left(255);
    // The one-argument overloads use the default constants.
    QCOMPARE(Crypt::UnscrambleFromHex(Crypt::scrambleToHex(upTo255)).value(), upTo255);
    QCOMPARE(Crypt::UnscrambleFromHex(Crypt::scrambleToHex(all.right(255))).value(), all.right(255));

    auto *rng = QRandomGenerator::global();
    for (int round = 0; round < 200; ++round) {
        QString p;
        // bounded(256) gives 0 to 255, so empty strings are among the random cases.
        const int length = rng->bounded(256);
        for (int i = 0; i < length; ++i)
            p.append(QChar(char16_t(rng->bounded(256))));
        QCOMPARE(Crypt::UnscrambleFromHex(Crypt::scrambleToHex(p)).value(), p);
    }
}

void TestPassword::keyDependsOnlyOnWhatCameBefore()
{
    const QString a = Crypt::scrambleToHex(u"PASSWORDA");
    const QString b = Crypt::scrambleToHex(u"PASSWORDB");
    // The first eight characters match, so the first 16 hex digits match; only the last character
    // differs, and so do its two digits.
    QCOMPARE(a.left(16), b.left(16));
    QVERIFY(a.right(2) != b.right(2));
    // The first output byte depends only on 'P' and the starting key, never on the characters
    // after it.
    QCOMPARE(Crypt::scrambleToHex(u"PX").left(2), Crypt::scrambleToHex(u"PY").left(2));
}

// What the cipher wrote with these constants when it was known good.
void TestPassword::largeConstantsWrapAt16Bits_data()
{
    QTest::addColumn<Crypt::Constants>("k");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("hex");
    QString descending;
    // Codes 255 down to 1: 255 characters, each byte value except 0.
    for (int c = 255; c > 0; --c)
        descending.append(QChar(char16_t(c)));
    const Crypt::Constants usual { 47819, 52845, 22719 };
    QTest::newRow("47819, 52845, 22719") << usual << "FRANCOBOLLO"
                                         << "FC3CB13C708F8EF5CF1C75";
    QTest::newRow("47819, 52845, 22719, every byte")
        << usual << descending
        << QStringLiteral("452006BAD43669C6FE268C4216568F2BDA1FAB8751C90D7DD0B99343763485D6550E98C99384A3C903A6D926"
                          "F144998B25D6484C72B676EA2593AAD95640C0F804290FF4790998737D7FAC8AC8CCEA22B5A0B23735CAE348"
                          "FFC817FC5339887F305782E1118C56A63EFE7D44667B9480A05ED9606ED09696933BA169E1049375137ADEEE"
                          "C868D13AC73EC1D6CF162E05B5EC765E121DBE29A7E5D9D9AB8BB6F78C2ECBB1B5B0F4BEECB5BB36F1E95C89"
                          "D3D45F128638DB193F6C74013614C630248446E8DCD1D15B211423328A9E01F74E645AD838874C01D1667F66"
                          "4164D43536F51347BECF7792A80B54C142E02BBD5A64D08F620FF149443B9533C9E25E");
    // Every constant at 0xFFFF, so each product and sum of the key needs more than 16 bits.
    QTest::newRow("largest multiplier and addend")
        << Crypt::Constants { 0xFFFF, 0xFFFF, 0xFFFF } << descending
        << QStringLiteral("00FE02FC05FB04FA0BF50EF009F708F617E91AE41DE31FE112EC11EF10EE13ED2ED32CD22BD536D738C63BC5"
                          "3DC33CC222DC21DF20DE23DC2DD32CD22BD429D758A65AA45DA25FA051AF53AD56AB54AA4AB449B74FB14AB3"
                          "44BA47B841BF43BD7E837C817A8778867688748A728C708E6E906D926B9469966799659B639D5E9FA061A263"
                          "9B6599679768956A936C916E8E708C728A74887686788479827F807DBE43BF41B946BA44B44DB64FB749B54A"
                          "AA54A855AE53AF51A15EA35CA45AA658D829D52AD32CD02DDD22DE20D821DD22C23CC03DC53BC738C829CA2B"
                          "D32CD02DEE13EF10E811ED12E21FE31DE51AE617F708F409F10EF20BFB04F806FE03FF");
    // The first output byte is 00 XOR FF, the high byte of 0xFFFE; key plus that byte, 0xFFFE +
    // 0xFF = 0x100FD, no longer fits in 16 bits, and the 510 F digits expected say that every
    // later byte comes out FF as well.
    QTest::newRow("key plus byte past 16 bits")
        << Crypt::Constants { 0xFFFE, 0xFFFF, 0x0001 } << QString(255, QChar(0)) << QString(510, u'F');
}

void TestPassword::largeConstantsWrapAt16Bits()
{
    QFETCH(Crypt::Constants, k);
    QFETCH(QString, plain);
    QFETCH(QString, hex);
    QCOMPARE(Crypt::scrambleToHex(plain, k), hex);
    // The reverse direction with the same constants must give back the plain text.
    QCOMPARE(Crypt::UnscrambleFromHex(hex, k).value(), plain);
}

void TestPassword::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("lower") << "francobollo"
                           << "FRANCOBOLLO";
    QTest::newRow("blanks around") << "  FrancoBollo \t"
                                   << "FRANCOBOLLO";
    // Only the ends are trimmed; blanks inside are kept.
    QTest::newRow("inner blank stays") << "a b"
                                       << "A B";
    // Only ASCII letters change case: è stays lower case.
    QTest::newRow("accented letters keep case") << QStringLiteral("perchè È") << QStringLiteral("PERCHè È");
    // U+0001 and U+001F are trimmed from the ends just like blanks.
    QTest::newRow("control characters trimmed") << QStringLiteral("\u0001x\u001F") << "X";
    // U+00A0 is above U+0020 and counts as a character, not as a blank to trim.
    QTest::newRow("non-breaking space is not trimmed") << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0X");
}

void TestPassword::normalise()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    QCOMPARE(PasswordStore::normalise(typed), normalised);
}

void TestPassword::canStore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("255 characters") << QString(255, u'x') << true;
    QTest::newRow("256 characters") << QString(256, u'x') << false;
    // Blanks are trimmed before counting, so 1 + 254 + 1 characters count as 254.
    QTest::newRow("256 with blanks around is 254")
        << (QStringLiteral(" ") + QString(254, u'x') + QStringLiteral(" ")) << true;
    QTest::newRow("U+00FF") << QStringLiteral("\u00FFx") << true;
    // Scrambling keeps only the low 8 bits, as scrambleByHand shows for U+0141 and 'A', so a
    // character past U+00FF could not be read back as typed.
    QTest::newRow("U+0100") << QStringLiteral("\u0100x") << false;
    // € is U+20AC, past U+00FF.
    QTest::newRow("euro sign") << QStringLiteral("1€") << false;
}

void TestPassword::canStore()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QCOMPARE(PasswordStore::canStore(typed), ok);
}

void TestPassword::readStored_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    const QByteArray hex = Crypt::scrambleToHex(u"SEGRETO").toLatin1();
    // A missing file, section or key all give an empty stored password rather than a failure.
    QTest::newRow("missing file") << QByteArray() << true << "";
    QTest::newRow("missing section") << QByteArray("[Altro]\r\nValore=" + hex + "\r\n") << true << "";
    QTest::newRow("missing key") << QByteArray("[Accesso]\r\nAltro=" + hex + "\r\n") << true << "";
    QTest::newRow("value") << QByteArray("[Accesso]\r\nValore=" + hex + "\r\n") << true << "SEGRETO";
    // Section and key names match in any case and with blanks around them, lower-case hex is
    // accepted and LF line ends are read too.
    QTest::newRow("names in other case, blanks")
        << QByteArray("[ accesso ]\nvalore = " + hex.toLower() + " \n") << true << "SEGRETO";
    // A value that is not valid hex is the only case here where reading fails.
    QTest::newRow("not hexadecimal") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << false << "";
    QTest::newRow("stored with blanks around")
        << QByteArray("[Accesso]\r\nValore=" + Crypt::scrambleToHex(u" AB ").toLatin1() + "\r\n") << true << "AB";
}

void TestPassword::readStored()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    // An empty row leaves the file absent, as init removed it.
    if (!content.isEmpty())
        QVERIFY(writeBytes(PasswordStore::filePath(), content));
    const auto result = PasswordStore::readStored();
    QCOMPARE(result.has_value(), ok);
    if (ok)
        QCOMPARE(*result, stored);
}

void TestPassword::writeKeepsTheRestOfTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // with @ for the new value
    QTest::newRow("no file") << QByteArray() << QByteArray("[Accesso]\r\nValore=@\r\n");
    // Only Valore inside [Accesso] is replaced: the Valore under [Setup], the comment, the blank
    // line and the last line without a line end all stay byte for byte.
    QTest::newRow("replace, keep the rest")
        << QByteArray(
               "; comment\r\n[Setup]\r\nValore=1\r\n[Accesso]\r\nPrima=x\r\nValore=00\r\nDopo=y\r\n\r\n[Z]\r\nk=v")
        << QByteArray(
               "; comment\r\n[Setup]\r\nValore=1\r\n[Accesso]\r\nPrima=x\r\nValore=@\r\nDopo=y\r\n\r\n[Z]\r\nk=v");
    // The key goes after the section's last key line, before the blank line, ending with LF like
    // the rest of the file.
    QTest::newRow("section without key") << QByteArray("[Accesso]\nPrima=x\n\n[Z]\nk=v\n")
                                         << QByteArray("[Accesso]\nPrima=x\nValore=@\n\n[Z]\nk=v\n");
    // The missing final line end is added first, then the section, all with the file's CRLF.
    QTest::newRow("no section, no final line end")
        << QByteArray("[Z]\r\nk=v") << QByteArray("[Z]\r\nk=v\r\n[Accesso]\r\nValore=@\r\n");
}

void TestPassword::writeKeepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        QVERIFY(writeBytes(PasswordStore::filePath(), before));
    // writeNew stores the normalised text, "NUOVA PASSWORD", so that is what the expected value
    // scrambles.
    QVERIFY(PasswordStore::writeNew(u"  nuova Password "));
    const QByteArray value = Crypt::scrambleToHex(u"NUOVA PASSWORD").toLatin1();
    QCOMPARE(readBytes(PasswordStore::filePath()), after.replace("@", value));
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("NUOVA PASSWORD"));
}

void TestPassword::writeFailureKeepsOldValue()
{
    // The password file's name taken by a folder: nothing can be written.
    QVERIFY(QDir().mkpath(PasswordStore::filePath()));
    // A folder under the file's name makes writing fail, and writeNew must return false.
    QVERIFY(!PasswordStore::writeNew(u"x"));
    QVERIFY(QFileInfo(PasswordStore::filePath()).isDir());
    // init's QFile::remove does not remove a folder, so this test removes it itself before later
    // tests run.
    QVERIFY(QDir(PasswordStore::filePath()).removeRecursively());
}

// Files as a text editor may save them: with a byte-order mark, with CR or
// mixed line ends. The stored value is found, and writing a new one keeps the
// encoding, every line end and every other byte.
void TestPassword::editorSavedFileKeepsItsForm_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("before"); // with @ for SEGRETO scrambled
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QString>("after"); // with @ for the new value
    QTest::newRow("UTF-8 BOM") << Utf8Bom << QStringLiteral("[Accesso]\r\nValore=@\r\n; Sì, così\r\n") << "SEGRETO"
                               << QStringLiteral("[Accesso]\r\nValore=@\r\n; Sì, così\r\n");
    // The added key ends with CRLF, the line end the file already uses.
    QTest::newRow("UTF-8 BOM, key added") << Utf8Bom << QStringLiteral("[Accesso]\r\nNome=Perché\r\n") << ""
                                          << QStringLiteral("[Accesso]\r\nNome=Perché\r\nValore=@\r\n");
    QTest::newRow("UTF-16LE BOM") << Utf16LeBom << QStringLiteral("; Kovač\r\n[Accesso]\r\nValore=@\r\n") << "SEGRETO"
                                  << QStringLiteral("; Kovač\r\n[Accesso]\r\nValore=@\r\n");
    // Ċ is 0A 01: taken for a line end, it would hide the section below and
    // give its Valore to Accesso.
    QTest::newRow("UTF-16LE BOM, key added")
        << Utf16LeBom << QStringLiteral("[Accesso]\r\nPrima=x\r\n[Ċirkewwa]\r\nValore=00") << ""
        << QStringLiteral("[Accesso]\r\nPrima=x\r\nValore=@\r\n[Ċirkewwa]\r\nValore=00");
    // A file holding only FF FE gets the new section in UTF-16LE with CRLF line ends.
    QTest::newRow("UTF-16LE BOM alone") << Utf16LeBom << QString() << "" << QStringLiteral("[Accesso]\r\nValore=@\r\n");
    QTest::newRow("CR") << Windows1252 << QStringLiteral("; Sì\r[Accesso]\rValore=@\r[Z]\rk=v\r") << "SEGRETO"
                        << QStringLiteral("; Sì\r[Accesso]\rValore=@\r[Z]\rk=v\r");
    QTest::newRow("CR, key added") << Windows1252 << QStringLiteral("[Accesso]\rPrima=x\r\r[Z]\rk=v") << ""
                                   << QStringLiteral("[Accesso]\rPrima=x\rValore=@\r\r[Z]\rk=v");
    // CR is added after k=v before the new section, since the file ends without a line end.
    QTest::newRow("CR, section added, no final line end")
        << Windows1252 << QStringLiteral("[Z]\rk=v") << "" << QStringLiteral("[Z]\rk=v\r[Accesso]\rValore=@\r");
    QTest::newRow("mixed") << Windows1252 << QStringLiteral("[Z]\nk=v\r[Accesso]\r\nValore=@\rDopo=y\n") << "SEGRETO"
                           << QStringLiteral("[Z]\nk=v\r[Accesso]\r\nValore=@\rDopo=y\n");
    // Line ends are counted: three CRLF against one LF and one CR, so the added line ends with
    // CRLF.
    QTest::newRow("mixed, added line ends as most do")
        << Windows1252 << QStringLiteral("; c\n[Accesso]\r\nPrima=x\r\n[Z]\rk=v\r\n") << ""
        << QStringLiteral("; c\n[Accesso]\r\nPrima=x\r\nValore=@\r\n[Z]\rk=v\r\n");
    // One CR and one LF tie, and CR comes first in the file, so Valore ends with CR.
    QTest::newRow("mixed, a tie goes to the first") << Windows1252 << QStringLiteral("[Accesso]\rPrima=x\n") << ""
                                                    << QStringLiteral("[Accesso]\rPrima=x\nValore=@\r");
}

void TestPassword::editorSavedFileKeepsItsForm()
{
    QFETCH(Form, form);
    QFETCH(QString, before);
    QFETCH(QString, storedBefore);
    QFETCH(QString, after);
    const QString oldValue = Crypt::scrambleToHex(u"SEGRETO");
    // The file holds the old value scrambled from SEGRETO; rows without a Valore key expect an
    // empty stored password.
    QVERIFY(writeBytes(PasswordStore::filePath(), savedAs(form, before.replace(u'@', oldValue))));
    QCOMPARE(PasswordStore::readStored().value(), storedBefore);

    QVERIFY(PasswordStore::writeNew(u"  nuova Password "));
    const QString newValue = Crypt::scrambleToHex(u"NUOVA PASSWORD");
    // Compared as raw bytes, so the byte-order mark, encoding and every line end must all come
    // through unchanged.
    QCOMPARE(readBytes(PasswordStore::filePath()), savedAs(form, after.replace(u'@', newValue)));
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("NUOVA PASSWORD"));
}

// Half a UTF-16 unit at the end of a damaged file stays last: a line added
// before it is still read, so a password change does not lock the user out.
void TestPassword::utf16CutShortStaysAligned()
{
    // BOM, two bytes per UTF-16 unit, then one stray byte 'A': an odd length that cannot end on a
    // whole unit.
    QVERIFY(writeBytes(PasswordStore::filePath(), savedAs(Utf16LeBom, QStringLiteral("[Accesso]\r\nNome=x")) + 'A'));
    QVERIFY(PasswordStore::writeNew(u"estate"));
    const QString value = Crypt::scrambleToHex(u"ESTATE");
    // The new line is inserted before the stray byte, which stays last, so every unit before it
    // keeps its two-byte alignment.
    QCOMPARE(readBytes(PasswordStore::filePath()),
             savedAs(Utf16LeBom, QStringLiteral("[Accesso]\r\nNome=x\r\nValore=") + value + QStringLiteral("\r\n"))
                 + 'A');
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("ESTATE"));
}

VELBANO_TEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
