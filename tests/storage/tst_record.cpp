/*
 * Checks the fixed byte layout of a TSchedaFrancobollo card and how text moves into and out of it.
 * Each data-driven slot pairs a _data function, which fills a QTest table, with a test that
 * fetches one row at a time. layout, encodeField, decodeField and mancolista read and write raw
 * bytes through data(), so setText, text and the yes/no field are checked against exact offsets
 * and Windows-1252 bytes. wantListFromText checks the looser text-to-flag parser, and
 * cp1252RoundTrip checks the codec directly.
 */
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/WantListFlag.h"
#include "support/TestMain.h"

#include <QTest>

#include <cstring>

using F = TSchedaFrancobollo;

class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void encodeField_data();
    void encodeField();
    void decodeField_data();
    void decodeField();
    void mancolista_data();
    void mancolista();
    void wantListFromText_data();
    void wantListFromText();
    void cp1252RoundTrip();
};

void TestRecord::layout_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    // Each field takes capacity + 1 bytes, a length byte and then the characters: Valore at 121
    // directly follows Descrizione's byte 0 plus 120 characters, while later rows skip fields that
    // are not listed.
    QTest::newRow("Descrizione") << int(F::Descrizione) << 0 << 120;
    QTest::newRow("Valore") << int(F::Valore) << 121 << 30;
    QTest::newRow("Anno") << int(F::Anno) << 203 << 20;
    QTest::newRow("Vignetta") << int(F::Vignetta) << 530 << 120;
    QTest::newRow("Conservazione") << int(F::Conservazione) << 1269 << 50;
    QTest::newRow("Note") << int(F::Note) << 1524 << 250;
    // Mancolista's offset 1775 is the one hard-coded in mancolista(); File01 at 1778 is 1775 + 3,
    // and File03 at 2280 is 1778 + 2 × 251.
    QTest::newRow("Mancolista") << int(F::Mancolista) << 1775 << 2;
    QTest::newRow("File01") << int(F::File01) << 1778 << 250;
    QTest::newRow("File03") << int(F::File03) << 2280 << 250;
    QTest::newRow("Desc01") << int(F::Desc01) << 2531 << 250;
    QTest::newRow("Desc03") << int(F::Desc03) << 3033 << 250;
}

void TestRecord::layout()
{
    QFETCH(int, field);
    QFETCH(int, offset);
    QFETCH(int, capacity);
    QCOMPARE(F::info(F::Field(field)).offset, offset);
    QCOMPARE(F::info(F::Field(field)).capacity, capacity);

    // The text lands right after the length byte at that offset.
    F card;
    // "Ab" is two characters, so the three expected bytes are the length 2, then 'A' and 'b'.
    card.setText(F::Field(field), QStringLiteral("Ab"));
    QCOMPARE(QByteArray(card.data() + offset, 3),
             QByteArray("\x02"
                        "Ab",
                        3));
}

// Text to field: the bytes stored at the field's offset (length byte first).
void TestRecord::encodeField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain") << int(F::Valore) << "5 lire"
                           << QByteArray("\x06"
                                         "5 lire");
    // Tabs, CR and LF are trimmed along with spaces, leaving six characters.
    QTest::newRow("trimmed both ends") << int(F::Nazione) << " \t Italia \r\n"
                                       << QByteArray("\x06"
                                                     "Italia");
    QTest::newRow("inner blanks stay") << int(F::Nazione) << "San  Marino"
                                       << QByteArray("\x0B"
                                                     "San  Marino");
    QTest::newRow("accented letters") << int(F::Nazione) << QStringLiteral("Città è")
                                      << QByteArray("\x07"
                                                    "Citt\xE0 \xE8");
    // The euro sign has its own Windows-1252 byte, 0x80.
    QTest::newRow("euro sign") << int(F::Valore) << QStringLiteral("1 €")
                               << QByteArray("\x03"
                                             "1 \x80");
    // A character with no Windows-1252 byte becomes '?', so the length stays at one byte per
    // character.
    QTest::newRow("no Windows-1252 byte") << int(F::Valore) << QStringLiteral("a\u4E2Db")
                                          << QByteArray("\x03"
                                                        "a?b");
    // The emoji is two UTF-16 units but yields a single '?', so the length is 3, not 4.
    QTest::newRow("surrogate pair is one character") << int(F::Valore) << QStringLiteral("x\U0001F600y")
                                                     << QByteArray("\x03"
                                                                   "x?y");
    // U+0081 encodes back to byte 0x81, matching the way decodeField reads the undefined bytes.
    QTest::newRow("undefined byte 0x81") << int(F::Valore) << QStringLiteral("\u0081") << QByteArray("\x01\x81");
    QTest::newRow("Sì") << int(F::Mancolista) << QStringLiteral("Sì") << QByteArray("\x02\x53\xEC");
    // Text that trims to nothing is stored as a single zero length byte.
    QTest::newRow("empty") << int(F::Anno) << "   " << QByteArray(1, '\0');
    // Twenty-five characters are cut to Anno's capacity of 20, so the length byte is 0x14.
    QTest::newRow("cut to capacity") << int(F::Anno) << QString(25, u'9') << QByteArray("\x14") + QByteArray(20, '9');
}

void TestRecord::encodeField()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    const F::FieldInfo &fi = F::info(F::Field(field));

    F card;
    // Filling the whole card with 0x55 makes any byte that setText leaves untouched recognizable.
    std::memset(card.data(), 0x55, F::Size);
    card.setText(F::Field(field), text);
    QCOMPARE(QByteArray(card.data() + fi.offset, stored.size()), stored);
    // The unused bytes of the field are zeroed; nothing outside it changes.
    const QByteArray rest(card.data() + fi.offset + stored.size(), fi.capacity + 1 - stored.size());
    QCOMPARE(rest, QByteArray(rest.size(), '\0'));
    // Descrizione starts at offset 0 and has no byte before it to check.
    if (fi.offset > 0)
        QCOMPARE(card.data()[fi.offset - 1], char(0x55));
    if (fi.offset + fi.capacity + 1 < F::Size)
        QCOMPARE(card.data()[fi.offset + fi.capacity + 1], char(0x55));
}

// Field to text from raw bytes: length byte, then characters.
void TestRecord::decodeField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    // The length byte 3 limits the read to "abc"; "XYZ" lies inside capacity but past the length.
    QTest::newRow("significant bytes only") << int(F::Valore)
                                            << QByteArray("\x03"
                                                          "abcXYZ")
                                            << "abc";
    // The 0x01 byte is dropped along with the blanks, so trimming on read removes more than
    // spaces.
    QTest::newRow("trimmed") << int(F::Valore)
                             << QByteArray("\x06"
                                           "  ab\x01\x20")
                             << "ab";
    // A length of 255 is clamped to Anno's capacity of 20, so the following "NEXT" is never read.
    QTest::newRow("length past capacity")
        << int(F::Anno) << (QByteArray("\xFF") + QByteArray(20, 'x') + "NEXT") << QString(20, u'x');
    QTest::newRow("undefined bytes") << int(F::Valore) << QByteArray("\x05\x81\x8D\x8F\x90\x9D")
                                     << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    // 0x80, 0x9F, 0xE8 and 0xFF decode to €, Ÿ, è and ÿ.
    QTest::newRow("high half") << int(F::Valore) << QByteArray("\x04\x80\x9F\xE8\xFF") << QStringLiteral("€Ÿèÿ");
    // The explicit size 5 is needed because the literal starts with a NUL byte.
    QTest::newRow("zero length") << int(F::Valore)
                                 << QByteArray("\x00"
                                               "junk",
                                               5)
                                 << "";
}

void TestRecord::decodeField()
{
    QFETCH(int, field);
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    F card;
    std::memcpy(card.data() + F::info(F::Field(field)).offset, raw.constData(), raw.size());
    QCOMPARE(card.text(F::Field(field)), text);
}

void TestRecord::mancolista_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("expected"); // 1 yes, 0 no, -1 neither
    QTest::newRow("Sì") << QByteArray("\x02\x53\xEC") << 1;
    QTest::newRow("No") << QByteArray("\x02No") << 0;
    // The length byte counts "S " as the value, and that is neither answer.
    QTest::newRow("Sì trailing blank in length") << QByteArray("\x02S ") << -1;
    // Matching is exact and case-sensitive, so "sì" and "SI" are not read as yes.
    QTest::newRow("lower-case sì") << QByteArray("\x02s\xEC") << -1;
    QTest::newRow("SI") << QByteArray("\x02SI") << -1;
    QTest::newRow("empty") << QByteArray("\x00\x00\x00", 3) << -1;
}

void TestRecord::mancolista()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, expected);
    F card;
    // Three bytes cover the length byte plus Mancolista's capacity of 2.
    std::memcpy(card.data() + 1775, raw.constData(), 3);
    const auto value = card.mancolista();
    QCOMPARE(value.has_value() ? int(*value) : -1, expected);

    F written;
    // Writing true must give exactly the bytes of the "Sì" row that reading accepts as yes.
    written.setMancolista(true);
    QCOMPARE(QByteArray(written.data() + 1775, 3), QByteArray("\x02\x53\xEC"));
    written.setMancolista(false);
    QCOMPARE(QByteArray(written.data() + 1775, 3), QByteArray("\x02No"));
}

void TestRecord::wantListFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer"); // 1 yes, 0 no, -1 neither

    // Unlike mancolista(), fromText ignores case and surrounding blanks and accepts several
    // spellings of yes and no.
    QTest::newRow("Sì") << "Sì" << 1;
    QTest::newRow("SÌ") << "SÌ" << 1;
    QTest::newRow("si") << " si " << 1;
    QTest::newRow("x") << "X" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("Vero") << "Vero" << 1;
    QTest::newRow("No") << "No" << 0;
    QTest::newRow("0") << "0" << 0;
    // Empty text counts as no rather than neither.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("FALSO") << "FALSO" << 0;
    QTest::newRow("forse") << "forse" << -1;
    QTest::newRow("2") << "2" << -1;
}

void TestRecord::wantListFromText()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    const std::optional<bool> got = WantListFlag::fromText(text);
    QCOMPARE(got ? int(*got) : -1, answer);
}

void TestRecord::cp1252RoundTrip()
{
    // Every byte decodes to one character that encodes back to the same byte.
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(one)), one);
    }
    QVERIFY(!Cp1252::canEncode(QStringLiteral("\u0100")));
    QVERIFY(!Cp1252::canEncode(QStringLiteral("x\U0001F600")));
    // A lone high surrogate cannot be encoded on its own.
    QVERIFY(!Cp1252::canEncode(QStringView(u"\xD800", 1)));
    QVERIFY(Cp1252::canEncode(QStringLiteral("Sì €")));

    // One character of each kind at every place of a text long enough for
    // the plain-ASCII stretch read four characters at a time.
    const QList<QPair<QString, char>> odd { { "à", '\xE0' }, { "€", '\x80' }, { "Ā", '?' }, { "😀", '?' } };
    for (const auto &[character, byte] : odd) {
        for (int at = 0; at <= 10; ++at) {
            // The text is eleven characters with the odd one at index at; for the emoji the
            // QString holds twelve UTF-16 units but the expected bytes are still eleven.
            const QString text = QString(at, u'a') + character + QString(10 - at, u'b');
            const QByteArray expected = QByteArray(at, 'a') + byte + QByteArray(10 - at, 'b');
            // whole starts true, so the check below shows that encode clears it exactly when it
            // had to substitute '?'.
            bool whole = true;
            QCOMPARE(Cp1252::encode(text, &whole), expected);
            QCOMPARE(whole, byte != '?');
        }
    }
}

VELBANO_TEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
