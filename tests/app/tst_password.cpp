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

// The cipher in 64-bit arithmetic, each key reduced explicitly, as a reference
// for the 16-bit steps of the real one.
QString referenceScramble(QStringView plain, Crypt::Constants k)
{
    quint64 key = k.k0;
    QString hex;
    for (QChar ch : plain) {
        const quint64 c = (ch.unicode() % 256) ^ (key / 256);
        hex += QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        key = ((key + c) * k.m + k.a) % 65536;
    }
    return hex;
}

// How a text editor may have saved the password file.
enum Form { Windows1252, Utf8Bom, Utf16LeBom };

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

Q_DECLARE_METATYPE(Crypt::Constants)
Q_DECLARE_METATYPE(Form)

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        ProgramFolder::setForTesting(m_dir.path());
        QFile::remove(PasswordStore::filePath());
    }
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
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("upper") << "404342" << true << "ABC";
    QTest::newRow("lower") << "40434a" << true << QString::fromLatin1("ABK");
    QTest::newRow("odd last digit ignored") << "4043427" << true << "ABC";
    QTest::newRow("G1 fails") << "40G1" << false << "";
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
    if (ok)
        QCOMPARE(*result, plain);
}

void TestPassword::roundTripEveryByte()
{
    QString all;
    for (int c = 0; c < 256; ++c)
        all.append(QChar(char16_t(c)));
    QCOMPARE(all.size(), 256);
    const QString upTo255 = all.left(255);
    QCOMPARE(Crypt::UnscrambleFromHex(Crypt::scrambleToHex(upTo255)).value(), upTo255);
    QCOMPARE(Crypt::UnscrambleFromHex(Crypt::scrambleToHex(all.right(255))).value(), all.right(255));

    auto *rng = QRandomGenerator::global();
    for (int round = 0; round < 200; ++round) {
        QString p;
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
    QCOMPARE(a.left(16), b.left(16));
    QVERIFY(a.right(2) != b.right(2));
    QCOMPARE(Crypt::scrambleToHex(u"PX").left(2), Crypt::scrambleToHex(u"PY").left(2));
}

void TestPassword::largeConstantsWrapAt16Bits_data()
{
    QTest::addColumn<Crypt::Constants>("k");
    QTest::addColumn<QString>("plain");
    QString descending;
    for (int c = 255; c > 0; --c)
        descending.append(QChar(char16_t(c)));
    QTest::newRow("47819, 52845, 22719") << Crypt::Constants { 47819, 52845, 22719 } << "FRANCOBOLLO";
    QTest::newRow("installed, every byte") << Crypt::installed() << descending;
    QTest::newRow("largest multiplier and addend") << Crypt::Constants { 0xFFFF, 0xFFFF, 0xFFFF } << descending;
    QTest::newRow("key plus byte past 16 bits")
        << Crypt::Constants { 0xFFFE, 0xFFFF, 0x0001 } << QString(255, QChar(0));
}

void TestPassword::largeConstantsWrapAt16Bits()
{
    QFETCH(Crypt::Constants, k);
    QFETCH(QString, plain);
    const QString expected = referenceScramble(plain, k);
    QCOMPARE(Crypt::scrambleToHex(plain, k), expected);
    QCOMPARE(Crypt::UnscrambleFromHex(expected, k).value(), plain);
}

void TestPassword::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("lower") << "francobollo"
                           << "FRANCOBOLLO";
    QTest::newRow("blanks around") << "  FrancoBollo \t"
                                   << "FRANCOBOLLO";
    QTest::newRow("inner blank stays") << "a b"
                                       << "A B";
    QTest::newRow("accented letters keep case") << QStringLiteral("perchè È") << QStringLiteral("PERCHè È");
    QTest::newRow("control characters trimmed") << QStringLiteral("\u0001x\u001F") << "X";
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
    QTest::newRow("256 with blanks around is 254")
        << (QStringLiteral(" ") + QString(254, u'x') + QStringLiteral(" ")) << true;
    QTest::newRow("U+00FF") << QStringLiteral("\u00FFx") << true;
    QTest::newRow("U+0100") << QStringLiteral("\u0100x") << false;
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
    QTest::newRow("missing file") << QByteArray() << true << "";
    QTest::newRow("missing section") << QByteArray("[Altro]\r\nValore=" + hex + "\r\n") << true << "";
    QTest::newRow("missing key") << QByteArray("[Accesso]\r\nAltro=" + hex + "\r\n") << true << "";
    QTest::newRow("value") << QByteArray("[Accesso]\r\nValore=" + hex + "\r\n") << true << "SEGRETO";
    QTest::newRow("names in other case, blanks")
        << QByteArray("[ accesso ]\nvalore = " + hex.toLower() + " \n") << true << "SEGRETO";
    QTest::newRow("not hexadecimal") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << false << "";
    QTest::newRow("stored with blanks around")
        << QByteArray("[Accesso]\r\nValore=" + Crypt::scrambleToHex(u" AB ").toLatin1() + "\r\n") << true << "AB";
}

void TestPassword::readStored()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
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
    QTest::newRow("replace, keep the rest")
        << QByteArray(
               "; comment\r\n[Setup]\r\nValore=1\r\n[Accesso]\r\nPrima=x\r\nValore=00\r\nDopo=y\r\n\r\n[Z]\r\nk=v")
        << QByteArray(
               "; comment\r\n[Setup]\r\nValore=1\r\n[Accesso]\r\nPrima=x\r\nValore=@\r\nDopo=y\r\n\r\n[Z]\r\nk=v");
    QTest::newRow("section without key") << QByteArray("[Accesso]\nPrima=x\n\n[Z]\nk=v\n")
                                         << QByteArray("[Accesso]\nPrima=x\nValore=@\n\n[Z]\nk=v\n");
    QTest::newRow("no section, no final line end")
        << QByteArray("[Z]\r\nk=v") << QByteArray("[Z]\r\nk=v\r\n[Accesso]\r\nValore=@\r\n");
}

void TestPassword::writeKeepsTheRestOfTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        QVERIFY(writeBytes(PasswordStore::filePath(), before));
    QVERIFY(PasswordStore::writeNew(u"  nuova Password "));
    const QByteArray value = Crypt::scrambleToHex(u"NUOVA PASSWORD").toLatin1();
    QCOMPARE(readBytes(PasswordStore::filePath()), after.replace("@", value));
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("NUOVA PASSWORD"));
}

void TestPassword::writeFailureKeepsOldValue()
{
    // The password file's name taken by a folder: nothing can be written.
    QVERIFY(QDir().mkpath(PasswordStore::filePath()));
    QVERIFY(!PasswordStore::writeNew(u"x"));
    QVERIFY(QFileInfo(PasswordStore::filePath()).isDir());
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
    QTest::newRow("UTF-8 BOM, key added") << Utf8Bom << QStringLiteral("[Accesso]\r\nNome=Perché\r\n") << ""
                                          << QStringLiteral("[Accesso]\r\nNome=Perché\r\nValore=@\r\n");
    QTest::newRow("UTF-16LE BOM") << Utf16LeBom << QStringLiteral("; Kovač\r\n[Accesso]\r\nValore=@\r\n") << "SEGRETO"
                                  << QStringLiteral("; Kovač\r\n[Accesso]\r\nValore=@\r\n");
    // Ċ is 0A 01: taken for a line end, it would hide the section below and
    // give its Valore to Accesso.
    QTest::newRow("UTF-16LE BOM, key added")
        << Utf16LeBom << QStringLiteral("[Accesso]\r\nPrima=x\r\n[Ċirkewwa]\r\nValore=00") << ""
        << QStringLiteral("[Accesso]\r\nPrima=x\r\nValore=@\r\n[Ċirkewwa]\r\nValore=00");
    QTest::newRow("UTF-16LE BOM alone") << Utf16LeBom << QString() << "" << QStringLiteral("[Accesso]\r\nValore=@\r\n");
    QTest::newRow("CR") << Windows1252 << QStringLiteral("; Sì\r[Accesso]\rValore=@\r[Z]\rk=v\r") << "SEGRETO"
                        << QStringLiteral("; Sì\r[Accesso]\rValore=@\r[Z]\rk=v\r");
    QTest::newRow("CR, key added") << Windows1252 << QStringLiteral("[Accesso]\rPrima=x\r\r[Z]\rk=v") << ""
                                   << QStringLiteral("[Accesso]\rPrima=x\rValore=@\r\r[Z]\rk=v");
    QTest::newRow("CR, section added, no final line end")
        << Windows1252 << QStringLiteral("[Z]\rk=v") << "" << QStringLiteral("[Z]\rk=v\r[Accesso]\rValore=@\r");
    QTest::newRow("mixed") << Windows1252 << QStringLiteral("[Z]\nk=v\r[Accesso]\r\nValore=@\rDopo=y\n") << "SEGRETO"
                           << QStringLiteral("[Z]\nk=v\r[Accesso]\r\nValore=@\rDopo=y\n");
    QTest::newRow("mixed, added line ends as most do")
        << Windows1252 << QStringLiteral("; c\n[Accesso]\r\nPrima=x\r\n[Z]\rk=v\r\n") << ""
        << QStringLiteral("; c\n[Accesso]\r\nPrima=x\r\nValore=@\r\n[Z]\rk=v\r\n");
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
    QVERIFY(writeBytes(PasswordStore::filePath(), savedAs(form, before.replace(u'@', oldValue))));
    QCOMPARE(PasswordStore::readStored().value(), storedBefore);

    QVERIFY(PasswordStore::writeNew(u"  nuova Password "));
    const QString newValue = Crypt::scrambleToHex(u"NUOVA PASSWORD");
    QCOMPARE(readBytes(PasswordStore::filePath()), savedAs(form, after.replace(u'@', newValue)));
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("NUOVA PASSWORD"));
}

// Half a UTF-16 unit at the end of a damaged file stays last: a line added
// before it is still read, so a password change does not lock the user out.
void TestPassword::utf16CutShortStaysAligned()
{
    QVERIFY(writeBytes(PasswordStore::filePath(), savedAs(Utf16LeBom, QStringLiteral("[Accesso]\r\nNome=x")) + 'A'));
    QVERIFY(PasswordStore::writeNew(u"estate"));
    const QString value = Crypt::scrambleToHex(u"ESTATE");
    QCOMPARE(readBytes(PasswordStore::filePath()),
             savedAs(Utf16LeBom, QStringLiteral("[Accesso]\r\nNome=x\r\nValore=") + value + QStringLiteral("\r\n")) + 'A');
    QCOMPARE(PasswordStore::readStored().value(), QStringLiteral("ESTATE"));
}

VELBANO_TEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
