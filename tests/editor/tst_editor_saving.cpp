/*
 * Drives the stamp-card editor window through EditorFixture to check what pressing Salva does to
 * the catalog file, the photo folder and the screen. Each test builds a fixture, may write sample
 * cards to the catalog, fills fields and clicks buttons by object name. It then compares the
 * recorded message boxes, the position label, the focus and the catalog bytes against records
 * built by requiredOnly() or taken from sampleCards(). The catalog is a run of fixed-size records,
 * so recordAt() and multiples of TSchedaFrancobollo::Size let a test check one card while proving
 * the rest of the file kept its bytes. The failure cases check the message kind and that cards
 * already stored are left as they were.
 */
#include "editor/EditorSupport.h"

#include "storage/CatalogFile.h"
#include "storage/CatalogTexts.h"
#include "storage/PhotoStore.h"
#include "support/FileAccess.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

// Warning expected when Duplica is pressed on a card that has never been saved; duplicateNewCard
// expects it as the only message.
const QString kDuplicateNew = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
// Information expected after a stored card is duplicated; the "\n\r" pairs must match the editor's
// text exactly, since texts are compared whole.
const QString kDuplicated
    = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                     "Al termine premere Salva per inserire la scheda in archivio.");

// Positions are 1-based, as on lblPosizione, so card 4 starts at 3 * Size; a position past the end
// yields a short or empty array through QByteArray::mid.
QByteArray recordAt(const QByteArray &file, int position)
{
    return file.mid((position - 1) * TSchedaFrancobollo::Size, TSchedaFrancobollo::Size);
}

// The record the required fields of fillRequired() make, everything else empty.
TSchedaFrancobollo requiredOnly(const QString &tag, bool wanted)
{
    // Starts from a fresh card so every field other than the four required ones and the flag
    // compares as empty in cardBytes().
    TSchedaFrancobollo card;
    card.setText(TSchedaFrancobollo::Descrizione, QStringLiteral("Descrizione ") + tag);
    card.setText(TSchedaFrancobollo::Valore, QStringLiteral("Valore ") + tag);
    card.setText(TSchedaFrancobollo::Nazione, QStringLiteral("Nazione ") + tag);
    card.setText(TSchedaFrancobollo::Anno, QStringLiteral("Anno ") + tag);
    // The flag must match the chkMancolista state the test leaves, or the byte comparison fails on
    // the flag field alone.
    card.setMancolista(wanted);
    return card;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies rows to the slot of the
// same name, which runs once per row.
class TestEditorSaving : public QObject
{
    Q_OBJECT

private slots:
    void requiredFields_data();
    void requiredFields();
    void appendToEmptyCatalog();
    void appendAfterExistingCards();
    void overwriteRewritesOnlyThatRecord();
    void savingTwiceAppendsOnce();
    void storedTrimmedAndCut();
    void writeFailure_data();
    void writeFailure();
    void writeProtectedCatalog();
    void fullDisk_data();
    void fullDisk();
    void lockHeldByAnotherProgram();
    void catalogReplacedUnderTheWindow();
    void charactersTheCatalogCannotHold_data();
    void charactersTheCatalogCannotHold();
    void newCardDropsEdits();
    void duplicateNewCard();
    void duplicateAndSave();
};

// The rows pin the order of the checks: description, then face value, then state, then year, with
// only the first missing field reported.
void TestEditorSaving::requiredFields_data()
{
    QTest::addColumn<QStringList>("texts"); // description, face value, state, year
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("fileExists");

    const QString d
        = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la descrizione del francobollo.");
    const QString v
        = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il valore facciale del francobollo.");
    const QString n = QStringLiteral(
        "Attenzione: per salvare la scheda è necessario indicare lo Stato di emissione del francobollo.");
    const QString a = QStringLiteral(
        "Attenzione: per salvare la scheda è necessario indicare l'anno di emissione del francobollo.");
    // Every row expects exactly one warning; "nothing at all" proves that only the description is
    // named when all four are empty.
    QTest::newRow("no description, no file")
        << QStringList { "", "25 lire", "Italia", "1955" } << d << "txtDescrizione" << false;
    QTest::newRow("description of blanks")
        << QStringList { "   ", "25 lire", "Italia", "1955" } << d << "txtDescrizione" << false;
    QTest::newRow("nothing at all") << QStringList { "", "", "", "" } << d << "txtDescrizione" << false;
    QTest::newRow("no face value") << QStringList { "Siracusana", "", "Italia", "1955" } << v << "txtValore" << false;
    // State and year are both empty here, and only the state message is expected.
    QTest::newRow("state named before year")
        << QStringList { "Siracusana", "25 lire", "", "" } << n << "txtNazione" << false;
    // A year of a blank and a tab counts as missing, like the description of blanks above.
    QTest::newRow("no year") << QStringList { "Siracusana", "25 lire", "Italia", " \t" } << a << "txtAnno" << false;
    QTest::newRow("no description, cards in the file")
        << QStringList { "", "25 lire", "Italia", "1955" } << d << "txtDescrizione" << true;
    QTest::newRow("no year, cards in the file")
        << QStringList { "Siracusana", "25 lire", "Italia", "" } << a << "txtAnno" << true;
}

void TestEditorSaving::requiredFields()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, fileExists);

    EditorFixture f;
    if (fileExists) {
        f.writeCatalog(sampleCards(3));
        // Loading card 2 turns the save into an overwrite, so these rows also prove that a
        // rejected overwrite keeps lblPosizione at 2.
        f.window.loadRecord(sampleCard("scheda 2"), 2);
    }
    // Taken after the sample cards are written, so the later comparison proves the rejected save
    // wrote no byte.
    const QByteArray before = f.catalogBytes();
    f.setText("txtDescrizione", texts[0]);
    f.setText("txtValore", texts[1]);
    f.setText("txtNazione", texts[2]);
    f.setText("txtAnno", texts[3]);
    // Focus is moved away first so the focus check proves the editor itself puts the cursor on the
    // missing field.
    f.widget("txtNote")->setFocus();

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { message });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Warning);
    // widget() takes a C string, hence the Latin-1 conversion of the fetched name.
    QCOMPARE(QApplication::focusWidget(), f.widget(focus.toLatin1().constData()));
    QCOMPARE(QFileInfo::exists(f.catalogPath), fileExists);
    QCOMPARE(f.catalogBytes(), before);
    QCOMPARE(f.label("lblPosizione"), fileExists ? QStringLiteral("2") : QString());
    // A rejected save stores no picture either: the photo folder must hold no file.
    QCOMPARE(QDir(PhotoStore::folder()).entryList(QDir::Files), QStringList());
}

void TestEditorSaving::appendToEmptyCatalog()
{
    EditorFixture f;
    f.fillRequired("uno");
    f.find<QCheckBox>("chkMancolista")->setChecked(true);
    // Focus is put on txtAnno so the check after the save can prove that focus left it.
    f.widget("txtAnno")->setFocus();

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Information);
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    // With no file before the save, the whole catalog is this one record.
    QCOMPARE(f.catalogBytes(), cardBytes(requiredOnly("uno", true)));
    // A checked box is stored as "Sì" in Windows-1252.
    const int flag = TSchedaFrancobollo::info(TSchedaFrancobollo::Mancolista).offset;
    QCOMPARE(f.catalogBytes().mid(flag, 3), QByteArray("\x02S\xEC", 3));
    // No field holds the focus once the card has been read.
    QVERIFY(QApplication::focusWidget() != f.widget("txtAnno"));
    // A card without a photo of its own stores the blank picture.
    QImage stored(f.photoPath(1));
    // No photo was set on the window, so the stored file must have the blank picture's size.
    QCOMPARE(stored.size(), QSize(308, 308));
}

void TestEditorSaving::appendAfterExistingCards()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    const QByteArray before = f.catalogBytes();
    f.fillRequired("quattro");

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
    const QByteArray after = f.catalogBytes();
    // The file grows by exactly one record, and the first three records keep their bytes.
    QCOMPARE(after.size(), 4 * TSchedaFrancobollo::Size);
    QCOMPARE(after.left(3 * TSchedaFrancobollo::Size), before);
    QCOMPARE(recordAt(after, 4), cardBytes(requiredOnly("quattro", false)));
    // Photos are named by position: saving card 4 writes its own photo and none for the cards
    // before it.
    QVERIFY(QFileInfo::exists(f.photoPath(4)));
    QVERIFY(!QFileInfo::exists(f.photoPath(1)));
}

void TestEditorSaving::overwriteRewritesOnlyThatRecord()
{
    EditorFixture f;
    const QList<TSchedaFrancobollo> all = sampleCards(7);
    f.writeCatalog(all);
    const QByteArray before = f.catalogBytes();
    // cmdPrimo goes to card 1, then three cmdAvanti clicks reach card 4.
    for (int i = 0; i < 4; ++i)
        f.click(i == 0 ? "cmdPrimo" : "cmdAvanti");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
    f.setText("txtNote", QStringLiteral("Nota cambiata"));

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::saved });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
    // all.at(3) is card 4, since the list is 0-based while positions are 1-based.
    TSchedaFrancobollo expected = all.at(3);
    expected.setText(TSchedaFrancobollo::Note, QStringLiteral("Nota cambiata"));
    QByteArray wanted = before;
    // Only card 4's slot, from byte 3 * Size, may differ from the old file; every other byte must
    // stay the same.
    wanted.replace(3 * TSchedaFrancobollo::Size, TSchedaFrancobollo::Size, cardBytes(expected));
    QCOMPARE(f.catalogBytes(), wanted);
    // Overwriting a card also leaves a photo file at its position.
    QVERIFY(QFileInfo::exists(f.photoPath(4)));
}

void TestEditorSaving::savingTwiceAppendsOnce()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    f.fillRequired("tre");
    f.click("cmdSalva");
    f.setText("txtColori", QStringLiteral("Azzurro"));
    // After the first save the window knows it is on card 3, so this save overwrites it instead of
    // appending again, and the message changes from inserted to saved.
    f.click("cmdSalva");

    QCOMPARE(f.messages.texts(), (QStringList { Says::inserted, Says::saved }));
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("3"));
    TSchedaFrancobollo expected = requiredOnly("tre", false);
    expected.setText(TSchedaFrancobollo::Colori, QStringLiteral("Azzurro"));
    // Still three records: the second save did not add a fourth.
    QCOMPARE(f.catalogBytes().size(), 3 * TSchedaFrancobollo::Size);
    QCOMPARE(recordAt(f.catalogBytes(), 3), cardBytes(expected));
}

void TestEditorSaving::storedTrimmedAndCut()
{
    EditorFixture f;
    f.fillRequired("cinque");
    // Leading and trailing blanks are stripped from what is stored; the screen keeps them, as
    // checked at the end.
    f.setText("txtDescrizione", QStringLiteral("  Siracusana  "));
    f.setText("txtRarita", QStringLiteral("Rarità"));
    f.setText("txtCatalogo", QStringLiteral("UNI (Unificato)"));
    // 300 'x' plus ".pdf" make 304 characters; only the first 250 are stored, so the extension is
    // cut off.
    const QString longName = QString(300, u'x') + QStringLiteral(".pdf");
    f.find<QLabel>("lblFile01")->setText(longName);
    f.find<QLabel>("lblDesc03")->setText(QStringLiteral(" Certificato "));

    f.click("cmdSalva");
    TSchedaFrancobollo stored;
    const QByteArray bytes = f.catalogBytes();
    QCOMPARE(bytes.size(), TSchedaFrancobollo::Size);
    // Copies the raw record into a card so that text() decodes it the same way the editor reads it
    // back.
    std::memcpy(stored.data(), bytes.constData(), TSchedaFrancobollo::Size);
    QCOMPARE(stored.text(TSchedaFrancobollo::Descrizione), QStringLiteral("Siracusana"));
    QCOMPARE(stored.text(TSchedaFrancobollo::Rarita), QStringLiteral("Rarità"));
    const int rarita = TSchedaFrancobollo::info(TSchedaFrancobollo::Rarita).offset;
    // The byte before the text matches its character count, six for "Rarità" as two for "Sì"
    // above, and à takes one byte, not the two of UTF-8.
    QCOMPARE(bytes.mid(rarita, 7), QByteArray("\x06Rarit\xE0", 7));
    QCOMPARE(stored.text(TSchedaFrancobollo::Catalogo), QStringLiteral("UNI (Unificato)"));
    QCOMPARE(stored.text(TSchedaFrancobollo::File01), longName.left(250));
    QCOMPARE(stored.text(TSchedaFrancobollo::Desc03), QStringLiteral("Certificato"));
    // The screen keeps what was typed until the card is loaded again.
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("  Siracusana  "));
}

void TestEditorSaving::writeFailure_data()
{
    QTest::addColumn<QString>("catalog"); // relative to the program folder
    QTest::addColumn<int>("position"); // 0: a new card
    // The folder "manca" does not exist, so the catalog can be neither opened nor created there.
    QTest::newRow("catalog folder missing, new card") << "manca/Italia.fil" << 0;
    QTest::newRow("catalog folder missing, card 2") << "manca/Italia.fil" << 2;
    // Nine is past the three cards written, and writing there must fail with the access message
    // instead of growing the file.
    QTest::newRow("position past the end of the file") << "Italia.fil" << 9;
}

void TestEditorSaving::writeFailure()
{
    QFETCH(QString, catalog);
    QFETCH(int, position);
    EditorFixture f;
    // The snapshot comes from the fixture's own catalog file, which must be unchanged in every
    // row.
    f.writeCatalog(sampleCards(3));
    const QByteArray before = f.catalogBytes();
    // The window is pointed at the row's path only after the sample cards are written to the
    // fixture's path.
    f.window.setCatalog(f.folder.file(catalog), QStringLiteral("Italia"));
    if (position > 0)
        f.window.loadRecord(sampleCard("a schermo"), position);
    f.fillRequired("fallita");

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Error);
    // After a failure a loaded card keeps its number and a new card has none.
    QCOMPARE(f.label("lblPosizione"), position > 0 ? QString::number(position) : QString());
    QCOMPARE(f.catalogBytes(), before);
    // A failed save stores no photo.
    QCOMPARE(QDir(PhotoStore::folder()).entryList(QDir::Files), QStringList());
}

void TestEditorSaving::writeProtectedCatalog()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    const QByteArray before = f.catalogBytes();
    VELBANO_SKIP_UNLESS_PROTECTED(f.catalogPath);
    f.fillRequired("protetta");
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
    // The card was new, so no position is shown after the failure.
    QCOMPARE(f.label("lblPosizione"), QString());
    QCOMPARE(f.catalogBytes(), before);
}

// The disk fills up while a card is appended: the save says it failed and
// leaves the position empty, the cards already there stay as they were, and
// what the disk took of the new card lies past the last whole card, where the
// next append writes over it.
void TestEditorSaving::fullDisk_data()
{
    QTest::addColumn<bool>("device");
    QTest::newRow("catalog on a disk that fills up") << false;
    QTest::newRow("catalog on a device that is always full") << true;
}

void TestEditorSaving::fullDisk()
{
    QFETCH(bool, device);
    EditorFixture f;
    SmallDisk disk;
    QByteArray before;
    if (device) {
        // Reading a missing /dev/full would just fail differently, so the row is skipped where the
        // system has no such device.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // A character device has no positions to go to: Qt says so.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(R"(^QIODevice::seek \(QFile, "/dev/full"\): )")));
        // Every write to /dev/full fails with no space left, so the save fails even though the
        // file opens.
        f.window.setCatalog(QStringLiteral("/dev/full"), QStringLiteral("Italia"));
    } else {
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, f.folder.path());
        f.writeCatalog(sampleCards(3));
        before = f.catalogBytes();
        // disk.fill() takes up the remaining space before the save, so the append runs out
        // partway.
        QVERIFY(disk.fill());
    }
    f.fillRequired("piena");

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Error);
    QCOMPARE(f.label("lblPosizione"), QString());
    // /dev/full has no content to compare, so the device row ends here.
    if (device)
        return;
    const QByteArray after = f.catalogBytes();
    QCOMPARE(after.left(before.size()), before);
    // Integer division ignores a partial tail: three records plus any stray bytes of the failed
    // card still give 3.
    QCOMPARE(after.size() / TSchedaFrancobollo::Size, 3);

    // After space is freed, the same card goes in as card 4 and the file equals the old cards plus
    // exactly one record, so the tail left by the failed append was written over, not kept.
    QVERIFY(disk.unfill());
    f.messages.clear();
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
    QCOMPARE(f.catalogBytes(), before + cardBytes(requiredOnly("piena", false)));
}

// Another program keeps the writer lock past the bound: the save gives up
// with the access failure and writes nothing.
void TestEditorSaving::lockHeldByAnotherProgram()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    const QByteArray before = f.catalogBytes();
    // other holds the writer lock on the catalog until release() below.
    LockHolder other;
    if (!other.hold(f.catalogPath))
        QFAIL("the writer lock could not be taken");
    // A short wait keeps the test quick; it must stay below any limit the failed save is expected
    // to hit.
    CatalogFile::setLockWaitForTesting(std::chrono::milliseconds(300));
    f.fillRequired("in attesa");
    f.click("cmdSalva");
    // Restored straight after the click, before any QCOMPARE can return early, so later tests get
    // the ten-second wait back.
    CatalogFile::setLockWaitForTesting(std::chrono::seconds(10));

    QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
    QCOMPARE(f.label("lblPosizione"), QString());
    QCOMPARE(f.catalogBytes(), before);
    // Giving up must also remove any override cursor shown while waiting.
    QVERIFY(!QApplication::overrideCursor());
    // Once the lock is free the same card saves as card 4, so the failed attempt left the window
    // fit to retry.
    other.release();
    f.messages.clear();
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
}

// Another catalog was copied over the one the window had open (a restore by
// an older version, a copy made by hand): "Salva" writes
// nothing over it, says so and offers to reopen the catalog; the card stays,
// and once the catalog is reopened it goes in as a new card.
void TestEditorSaving::catalogReplacedUnderTheWindow()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    f.window.hide();
    f.window.show();
    // Card 1 is loaded, so the later saves begin as an overwrite of position 1.
    f.click("cmdPrimo");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    f.setText("txtDescrizione", QStringLiteral("Gronchi rosa, corretta"));

    // Copied over it by hand: the same file, fewer cards than it held.
    QVERIFY(
        writeCards(f.catalogPath, { sampleCard(QStringLiteral("altra A")), sampleCard(QStringLiteral("altra B")) }));
    const QByteArray replacement = f.catalogBytes();

    // The expected question is built with the same CatalogTexts helpers, so the test follows their
    // wording.
    const QString asked = CatalogTexts::replacedUnder(QStringLiteral("Italia"), CatalogTexts::cardNotSaved());
    // Answering No leaves everything as it was: the file, the edited text and position 1.
    f.messages.setNextAnswer(MessageBox::No);
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { asked });
    QCOMPARE(f.messages.shown().constFirst().kind, MessageBox::Confirmation);
    QCOMPARE(f.catalogBytes(), replacement);
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Gronchi rosa, corretta"));
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));

    f.messages.clear();
    // Answering Yes reopens the catalog: the file is still not written and the position is
    // cleared, while the edited text stays on screen.
    f.messages.setNextAnswer(MessageBox::Yes);
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { asked });
    QCOMPARE(f.catalogBytes(), replacement);
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Gronchi rosa, corretta"));
    QCOMPARE(f.label("lblPosizione"), QString());

    f.messages.clear();
    // Now no question is asked: the card goes in as card 3 after the two replacement cards, which
    // keep their bytes.
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("3"));
    QCOMPARE(f.catalogBytes().left(replacement.size()), replacement);
}

void TestEditorSaving::charactersTheCatalogCannotHold_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Each text holds a character Windows-1252 lacks: Greek, Cyrillic, and ≈ (the € sign alone
    // would fit); caption is how the message names the field.
    QTest::newRow("Greek description") << "txtDescrizione" << QStringLiteral("Ελλάδα 1896")
                                       << "Descrizione francobollo";
    QTest::newRow("Cyrillic in a pick list") << "txtColori" << QStringLiteral("красный") << "Colori";
    QTest::newRow("a symbol in the notes") << "txtNote" << QStringLiteral("prezzo ≈ 3 €") << "Note";
}

void TestEditorSaving::charactersTheCatalogCannotHold()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    const QByteArray before = f.catalogBytes();
    f.fillRequired("estera");
    f.setText(field.toLatin1().constData(), text);
    f.click("cmdSalva");

    // Exactly one warning, and its text carries the field's caption.
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Warning);
    QCOMPARE(f.messages.texts().first(),
             QStringLiteral("Attenzione: il campo %1 contiene caratteri che l'archivio non può memorizzare "
                            "(per esempio lettere greche o cirilliche).\n\r\n\r"
                            "Sostituire quei caratteri e premere di nuovo Salva.")
                 .arg(caption));
    // The cursor goes to the field that holds the characters.
    QCOMPARE(QApplication::focusWidget(), f.widget(field.toLatin1().constData()));
    QCOMPARE(f.catalogBytes(), before);
    // Nothing is written and the new card gets no position.
    QCOMPARE(f.label("lblPosizione"), QString());
}

void TestEditorSaving::newCardDropsEdits()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    const QByteArray before = f.catalogBytes();
    f.click("cmdUltimo");
    f.setText("txtDescrizione", QStringLiteral("cambiata e non salvata"));

    // Nuovo drops the unsaved change without asking: no message, empty fields, no position and no
    // write.
    f.click("cmdNuovo");
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.text("txtDescrizione"), QString());
    QCOMPARE(f.label("lblPosizione"), QString());
    QCOMPARE(f.catalogBytes(), before);
}

void TestEditorSaving::duplicateNewCard()
{
    EditorFixture f;
    f.fillRequired("nuova");
    f.find<QLabel>("lblFile01")->setText(QStringLiteral("certificato.pdf"));
    const QImage picture = testPicture(20, 20, qRgb(9, 9, 9));
    // A photo is shown, so the test can check that the refused duplicate keeps it.
    f.window.setPhoto(picture);

    // Duplicating an unsaved card is refused with a warning; fields, attachment label and photo
    // stay, and no catalog file is created.
    f.click("cmdDuplica");
    QCOMPARE(f.messages.texts(), QStringList { kDuplicateNew });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Warning);
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Descrizione nuova"));
    QCOMPARE(f.label("lblFile01"), QStringLiteral("certificato.pdf"));
    QCOMPARE(f.shownPicture(), picture);
    QVERIFY(!QFileInfo::exists(f.catalogPath));
}

void TestEditorSaving::duplicateAndSave()
{
    EditorFixture f;
    QList<TSchedaFrancobollo> all = sampleCards(3);
    // Card 3 is on the want list, so the test can see that the flag is carried into the copy.
    all[2].setMancolista(true);
    f.writeCatalog(all);
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    // Card 3 gets a 40x30 photo of its own, distinct from the blank picture.
    QVERIFY(writeBytes(f.photoPath(3), jpegOf(testPicture(40, 30, qRgb(0, 0, 0)))));
    f.click("cmdUltimo");
    QCOMPARE(f.shownPicture().size(), QSize(40, 30));
    const QByteArray before = f.catalogBytes();
    // Messages from loading are cleared, so only the duplicate's message is counted.
    f.messages.clear();

    // Duplicating clears the position, the six attachment labels and the photo, moves focus to the
    // description, keeps the other fields and the flag, and writes nothing.
    f.click("cmdDuplica");
    QCOMPARE(f.messages.texts(), QStringList { kDuplicated });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Information);
    QCOMPARE(f.label("lblPosizione"), QString());
    for (const char *name : { "lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03" })
        QVERIFY2(f.label(name).isEmpty(), name);
    QCOMPARE(f.shownPicture(), f.blankPicture());
    QCOMPARE(QApplication::focusWidget(), f.widget("txtDescrizione"));
    QCOMPARE(f.text("txtNote"), all[2].text(TSchedaFrancobollo::Note));
    QVERIFY(f.find<QCheckBox>("chkMancolista")->isChecked());
    QCOMPARE(f.catalogBytes(), before);

    f.messages.clear();
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));
    // The saved copy equals card 3 with the six attachment fields emptied.
    TSchedaFrancobollo copy = all[2];
    for (auto field : { TSchedaFrancobollo::File01, TSchedaFrancobollo::File02, TSchedaFrancobollo::File03,
                        TSchedaFrancobollo::Desc01, TSchedaFrancobollo::Desc02, TSchedaFrancobollo::Desc03 })
        copy.setText(field, QString());
    QCOMPARE(f.catalogBytes(), before + cardBytes(copy));
    // The copy stores the blank picture, and card 3's photo keeps its own size.
    QCOMPARE(QImage(f.photoPath(4)).size(), QSize(308, 308));
    QCOMPARE(QImage(f.photoPath(3)).size(), QSize(40, 30));
}

VELBANO_TEST_MAIN(TestEditorSaving)
#include "tst_editor_saving.moc"
