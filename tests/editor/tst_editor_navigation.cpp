/*
 * Tests how the four navigation buttons cmdPrimo, cmdIndietro, cmdAvanti and cmdUltimo read cards
 * from the catalog into the editor window, using an EditorFixture that holds the window, a catalog
 * file and a record of message boxes. Each test builds a fresh fixture and writes a catalog. It
 * may set what is on screen by hand with loadRecord, then clicks a button and compares the
 * controls, labels, messages and, where it matters, the catalog bytes. Data-driven cases pair a
 * _data function with the slot of the same name through QTest columns and QFETCH. Other cases
 * cover a missing or unreachable catalog, how each stored field reaches its control, the want-list
 * flag, the photo after a move, and focus and hint text surviving a click.
 */
#include "editor/EditorSupport.h"
#include "support/FileAccess.h"

#include "storage/PhotoStore.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <cstring>

class TestEditorNavigation : public QObject
{
    Q_OBJECT

private slots:
    void navigate_data();
    void navigate();
    void missingCatalogFileIsCreatedEmpty();
    void accessFailure_data();
    void accessFailure();
    void writeProtectedCatalog();
    void loadRecordFillsTheCard();
    void lengthsPastCapacityAndATornTail();
    void wantListFlag_data();
    void wantListFlag();
    void photoShownOnNavigation_data();
    void photoShownOnNavigation();
    void navigationLeavesFocusAndHint();
};

// Each row gives the button, how many cards the catalog holds, the position on screen before the
// click, the card expected afterwards, the one message expected (empty for none) and the position
// label afterwards. For example, "previous on card 5 of 9" starts at 5, expects card 4's text in
// the controls and the label "4".
void TestEditorNavigation::navigate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start"); // 0: a new card
    QTest::addColumn<int>("shown"); // 0: nothing read
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("positionAfter");

    const QString none;
    QTest::newRow("first, empty catalog") << "cmdPrimo" << 0 << 0 << 0 << Says::emptyCatalog << "";
    QTest::newRow("last, empty catalog") << "cmdUltimo" << 0 << 0 << 0 << Says::emptyCatalog << "";
    QTest::newRow("previous, empty catalog") << "cmdIndietro" << 0 << 0 << 0 << Says::emptyCatalog << "";
    QTest::newRow("next, empty catalog") << "cmdAvanti" << 0 << 0 << 0 << Says::emptyCatalog << "";
    // On an empty catalog these two rows expect different labels from a stale position of 3: next
    // empties the label, while previous leaves "3".
    QTest::newRow("next, empty catalog, stale position emptied")
        << "cmdAvanti" << 0 << 3 << 0 << Says::emptyCatalog << "";
    QTest::newRow("previous, empty catalog, stale position kept")
        << "cmdIndietro" << 0 << 3 << 0 << Says::emptyCatalog << "3";
    // With the file emptied but card 1 on screen, previous shows no message at all, unlike the row
    // above that starts from position 3.
    QTest::newRow("previous on card 1 of an emptied file") << "cmdIndietro" << 0 << 1 << 0 << none << "1";
    QTest::newRow("next on a new card shows card 1") << "cmdAvanti" << 3 << 0 << 1 << none << "1";
    QTest::newRow("previous on a new card shows card 1") << "cmdIndietro" << 3 << 0 << 1 << none << "1";
    QTest::newRow("first from the middle") << "cmdPrimo" << 9 << 5 << 1 << none << "1";
    QTest::newRow("last from a new card") << "cmdUltimo" << 9 << 0 << 9 << none << "9";
    QTest::newRow("next on the last card: nothing") << "cmdAvanti" << 3 << 3 << 0 << none << "3";
    QTest::newRow("previous on card 1: nothing") << "cmdIndietro" << 3 << 1 << 0 << none << "1";
    QTest::newRow("previous on card 2") << "cmdIndietro" << 3 << 2 << 1 << none << "1";
    QTest::newRow("previous on card 5 of 9") << "cmdIndietro" << 9 << 5 << 4 << none << "4";
    QTest::newRow("next on card 5 of 9") << "cmdAvanti" << 9 << 5 << 6 << none << "6";
    QTest::newRow("one card, first") << "cmdPrimo" << 1 << 0 << 1 << none << "1";
    QTest::newRow("one card, last") << "cmdUltimo" << 1 << 1 << 1 << none << "1";
    QTest::newRow("one card, next from it: nothing") << "cmdAvanti" << 1 << 1 << 0 << none << "1";
    // A position beyond the three stored cards makes previous report an access failure as an
    // error; nothing is read and the label keeps "8".
    QTest::newRow("previous from a position past the end")
        << "cmdIndietro" << 3 << 8 << 0 << Says::accessFailure << "8";
}

void TestEditorNavigation::navigate()
{
    QFETCH(QString, button);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, shown);
    QFETCH(QString, message);
    QFETCH(QString, positionAfter);

    EditorFixture f;
    // Enough cards are made to cover the starting position even when it lies past the end, but
    // only the first count of them are written to the file.
    const QList<TSchedaFrancobollo> all = sampleCards(qMax(count, start));
    f.writeCatalog(all.mid(0, count));
    if (start > 0)
        f.window.loadRecord(all.at(start - 1), start);
    // Unsaved typing: gone after a move, kept when nothing happens.
    f.setText("txtNote", QStringLiteral("scritto e non salvato"));
    const QByteArray before = f.catalogBytes();

    // The fixture finds buttons by object name as a char pointer, so the QString column is
    // converted first.
    f.click(button.toLatin1().constData());
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
    // The empty-catalog notice comes as Information; every other expected message in these rows is
    // an Error.
    if (!message.isEmpty())
        QCOMPARE(f.messages.shown().first().kind,
                 message == Says::emptyCatalog ? MessageBox::Information : MessageBox::Error);
    QCOMPARE(f.label("lblPosizione"), positionAfter);
    // A card that is read replaces both Descrizione and Note, so the unsaved note is gone; when
    // nothing is read, the typed note must survive.
    if (shown > 0) {
        const TSchedaFrancobollo &card = all.at(shown - 1);
        QCOMPARE(f.text("txtDescrizione"), card.text(TSchedaFrancobollo::Descrizione));
        QCOMPARE(f.text("txtNote"), card.text(TSchedaFrancobollo::Note));
    } else {
        QCOMPARE(f.text("txtNote"), QStringLiteral("scritto e non salvato"));
    }
    // Navigation only reads, so the file must be byte for byte what it was before the click.
    QCOMPARE(f.catalogBytes(), before);
}

// Clicking first with no catalog file creates it with size 0 and then reports the catalog as
// empty.
void TestEditorNavigation::missingCatalogFileIsCreatedEmpty()
{
    EditorFixture f;
    QVERIFY(!QFileInfo::exists(f.catalogPath));
    f.click("cmdPrimo");
    QVERIFY(QFileInfo::exists(f.catalogPath));
    QCOMPARE(QFileInfo(f.catalogPath).size(), 0);
    QCOMPARE(f.messages.texts(), QStringList { Says::emptyCatalog });
}

void TestEditorNavigation::accessFailure_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("first") << "cmdPrimo";
    QTest::newRow("previous") << "cmdIndietro";
    QTest::newRow("next") << "cmdAvanti";
    QTest::newRow("last") << "cmdUltimo";
}

// Each button is clicked with card 2 already on screen, so the checks show that a failed open
// leaves the card, its label and the folder tree untouched.
void TestEditorNavigation::accessFailure()
{
    QFETCH(QString, button);
    EditorFixture f;
    // A catalog in a folder that does not exist cannot be opened or created.
    f.window.setCatalog(f.folder.file("manca/Italia.fil"), QStringLiteral("Italia"));
    f.window.loadRecord(sampleCard("a schermo"), 2);

    f.click(button.toLatin1().constData());
    QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Error);
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
    QCOMPARE(f.text("txtDescrizione"), sampleCard("a schermo").text(TSchedaFrancobollo::Descrizione));
    QVERIFY(!QFileInfo::exists(f.folder.file("manca")));
}

// Every handler opens the catalog for reading and writing: a catalog without
// write permission cannot be browsed either.
void TestEditorNavigation::writeProtectedCatalog()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    VELBANO_SKIP_UNLESS_PROTECTED(f.catalogPath);
    // Nothing was loaded before the clicks, so the position label must stay empty after each
    // failure; the message list is cleared so every button is judged alone.
    for (const char *button : { "cmdPrimo", "cmdAvanti", "cmdUltimo" }) {
        f.messages.clear();
        f.click(button);
        QCOMPARE(f.messages.texts(), QStringList { Says::accessFailure });
        QCOMPARE(f.label("lblPosizione"), QString());
    }
}

void TestEditorNavigation::loadRecordFillsTheCard()
{
    EditorFixture f;
    // The last card carries spaces around Rarita, a Carta value and the want-list flag set, so
    // trimming, pick-list and check-box handling are all exercised by one read.
    TSchedaFrancobollo card = sampleCard("tutto");
    card.setText(TSchedaFrancobollo::Rarita, QStringLiteral("  Rarità alta  "));
    card.setText(TSchedaFrancobollo::Carta, QStringLiteral("Fluorescente"));
    card.setMancolista(true);
    f.writeCatalog({ sampleCard("uno"), card });
    auto *carta = f.find<QComboBox>("txtCarta");
    // The index is set beforehand so that a later check can show that loading text into the pick
    // list does not move its selection.
    carta->setCurrentIndex(5);

    f.click("cmdUltimo");
    // The names must follow the field order of TSchedaFrancobollo, because the loop pairs
    // controls[i] with Field(i) for the first TextFieldCount fields.
    const char *controls[]
        = { "txtDescrizione",  "txtValore",      "txtNazione",    "txtAnno",       "txtStamperia",
            "txtPeriodo",      "txtTiratura",    "txtTipologia",  "txtCarta",      "txtQuotazione",
            "txtVignetta",     "txtBozzettista", "txtCatalogo",   "txtLuogo",      "txtColori",
            "txtDentellatura", "txtPossessore",  "txtSerie",      "txtTimbro",     "txtConservazione",
            "txtRarita",       "txtForma",       "txtDimensioni", "txtCentratura", "txtNote" };
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i)
        QCOMPARE(f.text(controls[i]), card.text(TSchedaFrancobollo::Field(i)));
    // The surrounding spaces stored in Rarita do not reach the control.
    QCOMPARE(f.text("txtRarita"), QStringLiteral("Rarità alta"));
    // The pick list gets the text only; its chosen item is left alone.
    QCOMPARE(carta->currentIndex(), 5);
    QVERIFY(f.find<QCheckBox>("chkMancolista")->isChecked());
    // The file and description fields of a card go to labels rather than edit controls; lblNome
    // and lblFile show the catalog's name and path.
    QCOMPARE(f.label("lblFile01"), card.text(TSchedaFrancobollo::File01));
    QCOMPARE(f.label("lblFile03"), card.text(TSchedaFrancobollo::File03));
    QCOMPARE(f.label("lblDesc02"), card.text(TSchedaFrancobollo::Desc02));
    QCOMPARE(f.label("lblDesc03"), card.text(TSchedaFrancobollo::Desc03));
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
    QCOMPARE(f.label("lblNome"), QStringLiteral("Italia"));
    QCOMPARE(f.label("lblFile"), f.catalogPath);
}

// A card whose length bytes all say 255, then a card never finished: the
// card shows each field cut at its capacity, and saving it rewrites that card
// alone, leaving the torn tail where it was.
void TestEditorNavigation::lengthsPastCapacityAndATornTail()
{
    using F = TSchedaFrancobollo;
    EditorFixture f;
    const F card = cardWithLengthsPastCapacity();
    // Writes one whole card, then 1000 bytes of 'z' that do not make up a further card.
    const QByteArray tail(1000, 'z');
    QVERIFY(writeCards(f.catalogPath, { card }, tail));

    f.click("cmdUltimo");
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    for (int i = 0; i < F::TextFieldCount; ++i) {
        // Control and label names are built from the field's own name in the record layout, so the
        // same table drives both the reading and these checks.
        const QByteArray control = "txt" + QByteArray(F::info(F::Field(i)).name);
        // lettersOf gives the text expected for a field whose stored length exceeds its room,
        // which is the field cut at its capacity.
        QCOMPARE(f.text(control.constData()), lettersOf(card, F::Field(i)));
    }
    for (int i = F::File01; i <= F::Desc03; ++i) {
        const QByteArray label = "lbl" + QByteArray(F::info(F::Field(i)).name);
        QCOMPARE(f.label(label.constData()), lettersOf(card, F::Field(i)));
    }

    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::saved });
    const QByteArray after = f.catalogBytes();
    // The size proves the save rewrote the one card in place: one record plus the untouched
    // 1000-byte tail.
    QCOMPARE(after.size(), F::Size + tail.size());
    QCOMPARE(after.mid(F::Size), tail);
    F saved;
    // The first record is copied out of the saved bytes so that its fields can be read back
    // through the record type; the want-list field is left out of the comparison.
    std::memcpy(saved.data(), after.constData(), F::Size);
    for (int i = 0; i < F::FieldCount; ++i) {
        if (i != F::Mancolista)
            QCOMPARE(saved.text(F::Field(i)), lettersOf(card, F::Field(i)));
    }
}

void TestEditorNavigation::wantListFlag_data()
{
    // The three bytes are written over the want-list field: a length byte followed by two
    // characters.
    QTest::addColumn<QByteArray>("field"); // length byte and characters
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    // Only an exact "Sì" checks the box and only an exact "No" clears it; every other content
    // leaves the box as it was, and a length byte beyond capacity still yields "Sì" from the two
    // characters stored.
    QTest::newRow("Sì checks") << QByteArray("\x02S\xEC", 3) << false << true;
    QTest::newRow("No clears") << QByteArray("\x02No", 3) << true << false;
    QTest::newRow("Si without accent keeps checked") << QByteArray("\x02Si", 3) << true << true;
    QTest::newRow("Si without accent keeps cleared") << QByteArray("\x02Si", 3) << false << false;
    QTest::newRow("empty keeps checked") << QByteArray("\x00\x00\x00", 3) << true << true;
    QTest::newRow("lower-case no keeps checked") << QByteArray("\x02no", 3) << true << true;
    QTest::newRow("length past capacity reads Sì") << QByteArray("\x09S\xEC", 3) << false << true;
}

void TestEditorNavigation::wantListFlag()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, before);
    QFETCH(bool, after);

    TSchedaFrancobollo card = sampleCard("flag");
    // Overwrites three bytes of the record at the want-list field's offset, leaving the rest of
    // the sample card as it was.
    std::memcpy(card.data() + TSchedaFrancobollo::info(TSchedaFrancobollo::Mancolista).offset, field.constData(), 3);
    EditorFixture f;
    f.writeCatalog({ card });
    // The box is set to a known state before the read so that the rows which keep it can be told
    // apart from rows which set it.
    f.find<QCheckBox>("chkMancolista")->setChecked(before);
    f.click("cmdPrimo");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    QCOMPARE(f.find<QCheckBox>("chkMancolista")->isChecked(), after);
}

void TestEditorNavigation::photoShownOnNavigation_data()
{
    // content chooses what lies at card 2's photo path: a JPEG, a PNG stored under that name, no
    // file, text that is no picture, an empty file, or a file placed where the photo store folder
    // should be so the folder cannot exist.
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("a JPEG photo") << "jpeg" << true;
    QTest::newRow("a PNG under the .jpg name") << "png" << true;
    QTest::newRow("no photo file") << "none" << false;
    QTest::newRow("not a picture") << "garbage" << false;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("store cannot be made") << "blocked" << false;
}

void TestEditorNavigation::photoShownOnNavigation()
{
    QFETCH(QString, content);
    QFETCH(bool, decoded);

    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    const QImage picture = testPicture(64, 48, qRgb(0, 0, 0));
    if (content == "blocked") {
        // A plain file at the store's folder path stops mkpath, so no photo can be found for any
        // card.
        QVERIFY(writeBytes(PhotoStore::folder(), "a file where the store should be"));
    } else {
        QVERIFY(QDir().mkpath(PhotoStore::folder()));
        QByteArray bytes;
        if (content == "jpeg")
            bytes = jpegOf(picture);
        else if (content == "png") {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        } else if (content == "garbage")
            bytes = "this is no picture at all";
        // The "empty" case writes an empty byte array, so the file exists but has no content.
        if (content != "none")
            QVERIFY(writeBytes(f.photoPath(2), bytes));
    }
    // Card 1 has a picture of its own, so a blank after the move is the
    // move's doing.
    f.window.setPhoto(testPicture(10, 10, qRgb(255, 0, 0)));

    f.click("cmdUltimo");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
    QCOMPARE(f.messages.texts(), QStringList());
    // A photo that decodes shows at the test picture's 64 by 48 size; any failure shows the blank
    // picture, and in no case is a message shown.
    if (decoded) {
        QCOMPARE(f.shownPicture().size(), picture.size());
        QVERIFY(f.shownPicture() != f.blankPicture());
    } else {
        QCOMPARE(f.shownPicture(), f.blankPicture());
    }
}

// The pointer rests over cmdUltimo so the info panel holds its hint, and focus is put in txtNote;
// the button is then clicked programmatically, so neither the pointer nor the focus is moved by
// the click itself.
void TestEditorNavigation::navigationLeavesFocusAndHint()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(3));
    QTest::mouseMove(f.widget("cmdUltimo"), QPoint(5, 5));
    f.widget("txtNote")->setFocus();
    f.find<QAbstractButton>("cmdUltimo")->click();
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), f.widget("txtNote"));
    // After the move the panel still shows the hint of the button under the pointer.
    QCOMPARE(f.label("panInfo"), QStringLiteral("Visualizza l'ultima scheda in archivio."));
}

VELBANO_TEST_MAIN(TestEditorNavigation)
#include "tst_editor_navigation.moc"
