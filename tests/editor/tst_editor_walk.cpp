/*
 * Plays a first session with the editor through real key presses and mouse clicks, then checks the
 * catalog bytes, the photo files and the attachment records it leaves. firstSession enters cards
 * through the Enter cycle with typeThroughCycle(), which depends on each Enter moving focus to the
 * next field. It builds the expected bytes with expectedCard(), where a text's list index is its
 * field number. photoAndAttachments queues file dialog answers through FileDialogAnswers and sets
 * whenModal() callbacks before the click that opens each modal window.
 */
#include "editor/EditorSupport.h"

#include "desktop/TMisc.h"
#include "editor/PhotoView.h"
#include "editor/TfrmAllegaCartella.h"
#include "editor/TfrmZoom.h"
#include "storage/PhotoStore.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

// A new user's first session with a catalog, driven through the keyboard and
// the mouse as the user would, checked against the bytes on disk.
class TestEditorWalk : public QObject
{
    Q_OBJECT

private slots:
    void firstSession();
    void photoAndAttachments();

private:
    // Types each text into the focused field and presses Enter, from the
    // description on; an empty text just presses Enter.
    static void typeThroughCycle(const QStringList &texts);
    static TSchedaFrancobollo expectedCard(const QStringList &texts, bool wanted);
};

// QVERIFY only returns from this helper, so a missing focus widget stops the typing while the
// calling test carries on until its own checks fail.
void TestEditorWalk::typeThroughCycle(const QStringList &texts)
{
    for (const QString &text : texts) {
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field);
        typeText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
}

// Index i sets field i, so a list must follow the field order, which the Enter cycle also follows.
TSchedaFrancobollo TestEditorWalk::expectedCard(const QStringList &texts, bool wanted)
{
    TSchedaFrancobollo card;
    for (int i = 0; i < texts.size(); ++i)
        card.setText(TSchedaFrancobollo::Field(i), texts.at(i));
    card.setMancolista(wanted);
    // The attachment fields are forced empty whatever the list holds, as the Enter cycle never
    // reaches them.
    for (auto field : { TSchedaFrancobollo::File01, TSchedaFrancobollo::File02, TSchedaFrancobollo::File03,
                        TSchedaFrancobollo::Desc01, TSchedaFrancobollo::Desc02, TSchedaFrancobollo::Desc03 })
        card.setText(field, QString());
    return card;
}

void TestEditorWalk::firstSession()
{
    EditorFixture f;
    // A new window starts with the cursor on the description.
    QCOMPARE(QApplication::focusWidget(), f.widget("txtDescrizione"));

    // Card 1: every field through the Enter cycle, one pick-list value chosen
    // with the arrow keys, the want-list box ticked.
    QStringList first = { "Siracusana",
                          "25 lire",
                          "Italia",
                          "1955",
                          "Officina Carte Valori",
                          "1955-1968",
                          "100.000.000",
                          "",
                          "Fluorescente",
                          "0,50 euro",
                          "Testa turrita",
                          "Mezzana",
                          "",
                          "Album 1, pagina 3",
                          "Azzurro",
                          "A pettine",
                          "Mario Rossi",
                          "Siracusana",
                          "Roma Centro",
                          "",
                          "Rarità comune",
                          "Rettangolare",
                          "20 x 24 mm",
                          "Buona",
                          "Acquistato al convegno di Verona" };
    // Twelve fields are typed; the thirteenth, txtCatalogo, is a pick list set with the arrow keys
    // instead.
    typeThroughCycle(first.mid(0, 12));
    QCOMPARE(QApplication::focusWidget(), f.widget("txtCatalogo"));
    // Ten Down presses land on "UNI (Unificato)", and first[12] records it so expectedCard() sees
    // the chosen value.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(f.widget("txtCatalogo"), Qt::Key_Down);
    QCOMPARE(f.text("txtCatalogo"), QStringLiteral("UNI (Unificato)"));
    first[12] = QStringLiteral("UNI (Unificato)");
    QTest::keyClick(f.widget("txtCatalogo"), Qt::Key_Return);
    typeThroughCycle(first.mid(13));
    // Enter after the last field wraps back to the description.
    QCOMPARE(QApplication::focusWidget(), f.widget("txtDescrizione"));
    // Clicked with the mouse, not set in code, so the box's own click handling is exercised.
    QTest::mouseClick(f.widget("chkMancolista"), Qt::LeftButton, {}, QPoint(8, 12));
    QVERIFY(f.find<QCheckBox>("chkMancolista")->isChecked());
    f.click("cmdSalva");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));

    // Cards 2 and 3: the required fields and a few more.
    f.click("cmdNuovo");
    // An empty text moves on with Enter alone, leaving that field empty.
    QStringList second = { "Italia turrita", "60 lire", "Italia", "1980", "", "", "", "Francobollo ordinario" };
    typeThroughCycle(second);
    f.click("cmdSalva");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));

    f.click("cmdNuovo");
    QStringList third = { "Castelli d'Italia", "1000 lire", "Italia", "1980" };
    typeThroughCycle(third);
    QTest::mouseClick(f.widget("chkMancolista"), Qt::LeftButton, {}, QPoint(8, 12));
    f.click("cmdSalva");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("3"));

    // Browsing back and forth.
    f.click("cmdPrimo");
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Siracusana"));
    QCOMPARE(f.text("txtCatalogo"), QStringLiteral("UNI (Unificato)"));
    QCOMPARE(f.text("txtRarita"), QStringLiteral("Rarità comune"));
    QVERIFY(f.find<QCheckBox>("chkMancolista")->isChecked());
    f.click("cmdAvanti");
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Italia turrita"));
    QVERIFY(!f.find<QCheckBox>("chkMancolista")->isChecked());
    f.click("cmdAvanti");
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("Castelli d'Italia"));
    // Avanti on the last card stays on card 3.
    f.click("cmdAvanti");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("3"));
    f.click("cmdIndietro");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));

    // Card 2 changed and saved.
    auto *nota = f.find<QLineEdit>("txtNote");
    nota->setFocus();
    typeText(nota, QStringLiteral("Comprato nel 1981"));
    // Sixteen empty texts pad the eight typed ones so the note lands at index 24, Note's place,
    // where the first list's last text also sits.
    second << QString() << QString() << QString() << QString() << QString() << QString() << QString() << QString()
           << QString() << QString() << QString() << QString() << QString() << QString() << QString() << QString()
           << QStringLiteral("Comprato nel 1981");
    f.click("cmdSalva");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));

    // Card 3 duplicated and the copy saved.
    f.click("cmdUltimo");
    // The duplicate of card 3 has no position until it is saved as card 4.
    f.click("cmdDuplica");
    QCOMPARE(f.label("lblPosizione"), QString());
    f.click("cmdSalva");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("4"));

    // Three inserts, the save of card 2, the duplicate's message, then the insert of the copy.
    QCOMPARE(f.messages.texts(),
             (QStringList { Says::inserted, Says::inserted, Says::inserted, Says::saved,
                            "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                            "Al termine premere Salva per inserire la scheda in archivio.",
                            Says::inserted }));
    // Card 4 matches card 3 exactly: the copy keeps every field and the flag, and card 3 had no
    // attachments.
    const QByteArray expected = cardBytes(expectedCard(first, true)) + cardBytes(expectedCard(second, false))
        + cardBytes(expectedCard(third, true)) + cardBytes(expectedCard(third, true));
    QCOMPARE(f.catalogBytes(), expected);
    // Each position has a photo file, named after the catalog and the position, even where no
    // photo was set.
    QCOMPARE(QDir(PhotoStore::folder()).entryList(QDir::Files, QDir::Name),
             (QStringList { "Italia_Foto_1.jpg", "Italia_Foto_2.jpg", "Italia_Foto_3.jpg", "Italia_Foto_4.jpg" }));
}

// Photo and attachments of a new card: a PNG loaded, zoomed, copied and
// stored as JPEG; two files attached, one opened, both kept by the record
// and found again in the attachments window.
void TestEditorWalk::photoAndAttachments()
{
    EditorFixture f;
    FileDialogAnswers dialogs;
    OpenRecorder desktop;
    // Modal windows are not the fixture's main window, so their buttons are found inside the
    // window passed in.
    const auto click = [](QWidget *window, const char *name) {
        QTest::mouseClick(window->findChild<QAbstractButton *>(name), Qt::LeftButton);
    };
    const QImage picture = testPicture(900, 600, qRgb(20, 40, 60));
    QVERIFY(QDir(f.folder.file("utente")).mkpath("."));
    QVERIFY(writeBytes(f.folder.file("utente/francobollo.png"), encodedAs(picture, "PNG")));
    QVERIFY(writeBytes(f.folder.file("utente/certificato.pdf"), "certificato"));
    QVERIFY(writeBytes(f.folder.file("utente/retro.jpg"), jpegOf(picture)));

    // The answer is queued before the click, and the dialog returns this path.
    dialogs.answer(f.folder.file("utente/francobollo.png"));
    f.click("btnCaricaFoto");
    QCOMPARE(f.shownPicture(), picture);

    bool zoomed = false;
    // The callback is set before the click that opens the zoom window, and checks that it shows
    // the whole picture.
    whenModal<TfrmZoom>([&](TfrmZoom *zoom) {
        zoomed = zoom->findChild<PhotoView *>("imgFoto")->photo().image() == picture;
        QTest::mouseClick(zoom->findChild<PhotoView *>("imgFoto"), Qt::LeftButton);
    });
    f.click("btnZoomFoto");
    QVERIFY(zoomed);

    // The answer has no extension; the copy is saved with ".jpg" added.
    dialogs.answer(f.folder.file("utente/copia"));
    f.click("btnSalvaFoto");
    QCOMPARE(QImage(f.folder.file("utente/copia.jpg")).size(), picture.size());

    f.fillRequired("uno");
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::inserted });
    // The card's photo is stored as JPEG though it was loaded as PNG, at the same 900x600 size.
    QCOMPARE(QImageReader(f.photoPath(1)).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(f.photoPath(1)).size(), picture.size());

    // Both answers are used in order: the first by btnSfoglia01, the second by btnSfoglia03.
    dialogs.answer(f.folder.file("utente/certificato.pdf"));
    dialogs.answer(f.folder.file("utente/retro.jpg"));
    whenModal<TfrmAllegaCartella>([&](TfrmAllegaCartella *window) {
        click(window, "btnSfoglia01");
        typeText(window->findChild<QLineEdit *>("txtDesc01"), QStringLiteral("Certificato di autenticità"));
        click(window, "btnSfoglia03");
        typeText(window->findChild<QLineEdit *>("txtDesc03"), QStringLiteral("Retro"));
        // Opening attachment 1 goes through the desktop service, which OpenRecorder records.
        click(window, "btnApri01");
        click(window, "btnApplica");
    });
    f.click("cmdFile");
    // The attached file is copied into Documenti_Allegati, and that copy is the one opened.
    const QString stored = f.folder.file("Documenti_Allegati/certificato.pdf");
    QCOMPARE(desktop.opened, QList<QUrl> { QUrl::fromLocalFile(stored) });
    QCOMPARE(readBytes(stored), QByteArray("certificato"));

    f.messages.clear();
    // The card already has position 1, so this save overwrites it.
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), QStringList { Says::saved });
    const QByteArray bytes = f.catalogBytes();
    QCOMPARE(bytes.size(), TSchedaFrancobollo::Size);
    TSchedaFrancobollo written;
    std::copy(bytes.begin(), bytes.end(), written.data());
    QCOMPARE(written.text(TSchedaFrancobollo::File01), QStringLiteral("certificato.pdf"));
    QCOMPARE(written.text(TSchedaFrancobollo::Desc01), QStringLiteral("Certificato di autenticità"));
    // Slot 2 was skipped, so it stays empty while slot 3 is filled.
    QCOMPARE(written.text(TSchedaFrancobollo::File02), QString());
    QCOMPARE(written.text(TSchedaFrancobollo::File03), QStringLiteral("retro.jpg"));
    QCOMPARE(written.text(TSchedaFrancobollo::Desc03), QStringLiteral("Retro"));

    // Another card, then back: the attachments window shows them again.
    f.click("cmdNuovo");
    f.click("cmdPrimo");
    QStringList found;
    whenModal<TfrmAllegaCartella>([&](TfrmAllegaCartella *window) {
        for (const char *name : { "txtFile01", "txtDesc01", "txtFile02", "txtFile03", "txtDesc03" })
            found << window->findChild<QLineEdit *>(name)->text();
        click(window, "btnAnnulla");
    });
    f.click("cmdFile");
    QCOMPARE(found, (QStringList { "certificato.pdf", "Certificato di autenticità", "", "retro.jpg", "Retro" }));
}

VELBANO_TEST_MAIN(TestEditorWalk)
#include "tst_editor_walk.moc"
