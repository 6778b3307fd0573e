// The create-catalog and open-catalog windows: the name field, every check
// and message, the list of catalog files, deleting, and opening a catalog.

#include "ShellFixture.h"

#include "storage/CatalogList.h"
#include "storage/ProgramFolder.h"
#include "support/FileAccess.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {
const QString kNoName
    = QStringLiteral("Attenzione: per creare l'archivio è necessario indicare il nome del nuovo catalogo.");
const QString kNameTaken
    = QStringLiteral("Attenzione: il nome del catalogo indicato è già stato utilizzato in precedenza.\r\n\r\n"
                     "Inserire un nome diverso oppure, se si desidera aprire un catalogo già creato, "
                     "premere il pulsante Apri catalogo esistente.");
const QString kNameTooLong = QStringLiteral(
    "Attenzione: il nome del catalogo indicato è troppo lungo per dare un nome alle foto delle sue schede.\r\n\r\n"
    "Inserire un nome più breve.");
const QString kCreated
    = QStringLiteral("Il file di archivio relativo al nuovo catalogo è stato creato con successo.\r\n\r\n"
                     "E' ora possibile visualizzarlo nell'elenco dei cataloghi esistenti.");
const QString kEmptyList = QStringLiteral("Attenzione: l'elenco non contiene nessun catalogo.");
const QString kSelectToOpen
    = QStringLiteral("Attenzione: selezionare il catalogo dall'elenco prima di premere il pulsante Apri archivio.");
const QString kSelectToDelete
    = QStringLiteral("Attenzione: selezionare dall'elenco il catalogo da eliminare prima di premere il pulsante "
                     "del cestino.");
const QString kConfirmDelete
    = QStringLiteral("Si sta per eliminare il catalogo selezionato. Si ricorda che il file eliminato non potrà "
                     "essere recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?");
const QString kDeleted = QStringLiteral("Il catalogo è stato eliminato con successo.");

QString count(int n)
{
    return QStringLiteral("Sono stati creati %1 cataloghi filatelici.").arg(n);
}

QStringList entries(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QStringList folderContent(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
} // namespace

class TestCatalogs : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup, so each test function and each data row starts with
    // new windows and a fixture folder that the tests expect to be empty.
    std::unique_ptr<ShellFixture> fx;
    // These four pointers are looked up once in init and belong to the fixture's windows, so they
    // are valid only until cleanup resets fx.
    TfrmCreaCatalogo *crea = nullptr;
    QLineEdit *txtFile = nullptr;
    TfrmApriCatalogo *apri = nullptr;
    QListWidget *lstFiles = nullptr;

    void showFromLauncher(QWidget *window)
    {
        // The launcher is shown first because switchTo moves from the launcher to the target
        // window, as the program itself does.
        fx->flow->avvio()->show();
        FlowWindows::switchTo(fx->flow->avvio(), window);
        // The window is activated and awaited so that later key clicks, focus checks and grabs act
        // on a window that really has the keyboard.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // Each catalog is an empty file, since only the file name decides whether the open window
    // lists it.
    void makeCatalogs(const QStringList &names)
    {
        for (const QString &name : names)
            fx->writeFile(name, QByteArray());
    }

    void select(const QString &text)
    {
        // Requires exactly one exact match, so a name listed twice or missing fails here rather
        // than selecting the wrong row.
        const QList<QListWidgetItem *> found = lstFiles->findItems(text, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Clicks the centre of the item's rectangle as a user would, so the window's own selection
        // handling runs instead of a programmatic setSelected.
        QTest::mouseClick(lstFiles->viewport(), Qt::LeftButton, Qt::NoModifier,
                          lstFiles->visualItemRect(found.first()).center());
        QVERIFY(found.first()->isSelected());
    }

private slots:
    void init()
    {
        // Widgets are found by object name, so renaming one in a window breaks every test here at
        // this point.
        fx = std::make_unique<ShellFixture>();
        crea = fx->flow->creaCatalogo();
        txtFile = control<QLineEdit>(crea, "txtFile");
        apri = fx->flow->apriCatalogo();
        lstFiles = control<QListWidget>(apri, "lstFiles");
    }

    void cleanup() { fx.reset(); }

    // ---- create-catalog window ----

    void showingEmptiesTheNameField()
    {
        showFromLauncher(crea);
        typeText(txtFile, QStringLiteral("Italia"));
        clickOn(control<QPushButton>(crea, "btnAnnulla"));
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        // The second showing must start with an empty field that has the focus, even though Italia
        // was typed before cancelling.
        showFromLauncher(crea);
        QCOMPARE(txtFile->text(), QString());
        QCOMPARE(crea->focusWidget(), txtFile);
        QCOMPARE(crea->windowTitle(), QStringLiteral(" Velbano - Creazione catalogo filatelico"));
        QVERIFY(crea->windowState() & Qt::WindowMaximized);
    }

    void typedCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        // Each of these characters gets its own row and must vanish when typed; the later rows
        // show that the vertical bar, dots, blanks and accented letters are kept.
        const QString refused = QStringLiteral("\"*/:<>?\\°ÇÑçñ");
        for (QChar c : refused)
            QTest::newRow(qPrintable(QStringLiteral("refused ") + c)) << QString(c) << QString();
        QTest::newRow("refused among others") << "a:b*c"
                                              << "abc";
        QTest::newRow("vertical bar") << "a|b"
                                      << "a|b";
        QTest::newRow("dots and blanks") << "Italia 1946.vecchio"
                                         << "Italia 1946.vecchio";
        QTest::newRow("accented letters") << "Città è"
                                          << "Città è";
    }

    void typedCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        showFromLauncher(crea);
        // typeText sends key events, so the window's per-key filter applies, unlike setText or a
        // paste.
        typeText(txtFile, typed);
        QCOMPARE(txtFile->text(), field);
    }

    void pastedTextIsNotFiltered()
    {
        showFromLauncher(crea);
        QGuiApplication::clipboard()->setText(QStringLiteral("a:b*c°"));
        // The filter works only on typed keys: Ctrl+V brings in the refused characters untouched.
        // This is why createRefused sets the text directly.
        QTest::keyClick(txtFile, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(txtFile->text(), QStringLiteral("a:b*c°"));
    }

    void nameStopsAt250Characters()
    {
        showFromLauncher(crea);
        // One key more than the limit: the field keeps 250 characters and drops the 251st without
        // a message.
        QTest::keyClicks(txtFile, QString(251, u'n'));
        QCOMPARE(txtFile->text(), QString(250, u'n'));
    }

    void enterInTheNameFieldDoesNothing()
    {
        showFromLauncher(crea);
        typeText(txtFile, QStringLiteral("Italia"));
        // Return neither creates the file nor shows a message, and the focus stays in the field.
        QTest::keyClick(txtFile, Qt::Key_Return);
        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(crea->focusWidget(), txtFile);
        QCOMPARE(folderContent(fx->folder.path()), QStringList());
    }

    void nameFieldTurnsYellowWithTheFocus()
    {
        showFromLauncher(crea);
        const auto background = [this] {
            const QImage image = txtFile->grab().toImage();
            // The pixel is taken 6 pixels in from the right edge at mid height, away from the text
            // at the left, so it shows the background colour only.
            return image.pixelColor(image.width() - 6, image.height() / 2);
        };
        // Yellow while the field has the focus; once the focus moves to Annulla, the background
        // turns to the pale colour checked next.
        QCOMPARE(background(), QColor(0xFF, 0xFF, 0x00));
        control<QPushButton>(crea, "btnAnnulla")->setFocus();
        QCOMPARE(background(), QColor(0xF0, 0xF8, 0xFF));
    }

    // Each refusal leaves the window open, the name as typed and the folder
    // as it was.
    void createRefused_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << kNoName;
        QTest::newRow("blanks only") << "    " << kNoName;
        QTest::newRow("blanks and a tab") << " \t " << kNoName;
        QTest::newRow("taken") << "Italia" << kNameTaken;
        QTest::newRow("taken, with blanks") << "  Italia " << kNameTaken;
        // An empty message marks a name that reaches outside the folder. For these rows the test
        // accepts any warning that starts with "Attenzione: " and is not the name-taken text.
        QTest::newRow("slash") << "../fuori"
                               << "";
        QTest::newRow("backslash") << "..\\fuori"
                                   << "";
        QTest::newRow("sub-folder") << "sotto/Italia"
                                    << "";
        QTest::newRow("drive colon") << "C:Italia"
                                     << "";
        // "<name>_Foto_9999999999.jpg" must fit 255 bytes: names of 235 bytes.
        QTest::newRow("first refused length") << QString(236, u'a') << kNameTooLong;
#ifdef Q_OS_WIN
        // Windows counts a name in UTF-16 units, an accented letter as one.
        QTest::newRow("first refused, accented") << QString(236, u'\u00E8') << kNameTooLong;
#else
        // Outside Windows the limit is in UTF-8 bytes, and each è takes 2. So 118 è make 236 bytes
        // and are refused, while 117 make 234 and are accepted. The suffix _Foto_ plus 10 digits
        // plus .jpg is 6 + 10 + 4 = 20, and 235 + 20 = 255.
        QTest::newRow("first refused, accented") << QString(118, u'\u00E8') << kNameTooLong;
#endif
    }

    void createRefused()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        // The program folder lies inside the temporary one, so that nothing
        // can escape unseen.
        const QString outer = fx->folder.path();
        // programma/sotto is created so that the sub-folder row would have a real folder to write
        // into if the window let it through.
        QVERIFY(QDir(outer).mkpath(QStringLiteral("programma/sotto")));
        // fx->folder.path() is joined without a separator here and in the other tests, so it ends
        // with one; the trailing slash keeps folder + "sotto" working as well.
        const QString folder = outer + QStringLiteral("programma/");
        ProgramFolder::setForTesting(folder);
        // Written after setForTesting, so Italia.fil goes into the inner folder. The outer folder
        // then holds only programma, which is what the last check requires.
        makeCatalogs({ "Italia.fil" });
        const QStringList before = folderContent(folder);
        showFromLauncher(crea);
        txtFile->setText(pasted); // as if pasted: typing would swallow some characters
        clickOn(control<QPushButton>(crea, "btnApplica"));

        // Exactly one message. A second one, such as a success report after the warning, fails
        // here.
        QCOMPARE(fx->messages.shown().size(), 1);
        const MessageRecorder::Shown shown = fx->messages.shown().first();
        QCOMPARE(shown.kind, MessageBox::Warning);
        if (message.isEmpty()) // a name reaching outside the folder
            QVERIFY2(shown.text.startsWith(QStringLiteral("Attenzione: ")) && shown.text != kNameTaken,
                     qPrintable(shown.text));
        else
            QCOMPARE(shown.text, message);
        // The field still holds the name as it was set, blanks and all, so nothing trims or clears
        // it on refusal.
        QCOMPARE(txtFile->text(), pasted);
        QCOMPARE(fx->visible(), QStringList { "TfrmCreaCatalogo" });
        QCOMPARE(folderContent(folder), before);
        // The sub-folder stays empty, which proves that sotto/Italia did not create a file one
        // level down.
        QCOMPARE(folderContent(folder + "sotto"), QStringList());
        QCOMPARE(folderContent(outer), QStringList { "programma" });
    }

    void createMakesAnEmptyFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Italia"
                               << "Italia.fil";
        // Leading and trailing blanks are trimmed before .fil is added.
        QTest::newRow("blanks around") << "   Italia  "
                                       << "Italia.fil";
        // .fil is always added, even when the name already has dots and something that looks like
        // an extension.
        QTest::newRow("dots and blanks") << "Italia 1946.vecchio"
                                         << "Italia 1946.vecchio.fil";
        QTest::newRow("accented") << "Città del Vaticano"
                                  << "Città del Vaticano.fil";
        // 235 ASCII letters is the longest name accepted, because 235 bytes plus the 20-byte photo
        // suffix is exactly 255.
        QTest::newRow("longest name") << QString(235, u'a') << QString(235, u'a') + ".fil";
        QTest::newRow("longest, accented") << QString(117, u'\u00E8') << QString(117, u'\u00E8') + ".fil";
    }

    void createMakesAnEmptyFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        showFromLauncher(crea);
        typeText(txtFile, typed);
        clickOn(control<QPushButton>(crea, "btnApplica"));

        // The only message is the success report, and it is an Information box, not a warning.
        QCOMPARE(fx->messages.texts(), QStringList { kCreated });
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Information);
        QCOMPARE(folderContent(fx->folder.path()), QStringList { file });
        const QFileInfo created(fx->folder.file(file));
        QVERIFY(created.isFile());
        // The new catalog is an empty file of size 0, with no header written.
        QCOMPARE(created.size(), 0);
        // lblFile keeps the full path of the new file after the window goes back to the launcher.
        QCOMPARE(control<QLabel>(crea, "lblFile")->text(), fx->folder.file(file));
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        // endRequests counts requests to end the program; none must happen when a window merely
        // closes.
        QCOMPARE(fx->endRequests, 0);
    }

    void createFailureShowsItsOwnText_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("program folder missing") << false;
        QTest::newRow("write-protected program folder holding a catalog") << true;
    }

    // The file cannot be created (a missing folder, a read-only share): the
    // error's own text, no success, the name kept; nothing is made and the
    // catalogs already there stay whole.
    void createFailureShowsItsOwnText()
    {
        QFETCH(bool, folderThere);
        // Without a folder, the program folder points at a subfolder that is never created;
        // otherwise the fixture folder is used and made write-protected below.
        const QString folder = fx->folder.path() + (folderThere ? QString() : QStringLiteral("mancante/"));
        QStringList before;
        std::optional<ProtectedFolder> protection;
        if (folderThere) {
            // An existing catalog with content, so the test can show that a failed create leaves
            // other catalogs whole.
            fx->writeFile(QStringLiteral("Esistente.fil"), QByteArray("scheda"));
            before = folderContent(folder);
            protection.emplace(folder);
            VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(*protection);
        } else {
            // Only the missing-folder row changes the program folder; the protected row keeps the
            // fixture's default.
            ProgramFolder::setForTesting(folder);
        }
        showFromLauncher(crea);
        typeText(txtFile, QStringLiteral("Italia"));
        clickOn(control<QPushButton>(crea, "btnApplica"));

        // The test repeats the same create-only open itself. It then requires that the window's
        // error text equals this QFile's errorString for that path, word for word.
        QFile same(folder + QStringLiteral("Italia.fil"));
        QVERIFY(!same.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::ErrorReport);
        QCOMPARE(fx->messages.shown().first().text, same.errorString());
        QCOMPARE(txtFile->text(), QStringLiteral("Italia"));
        QCOMPARE(fx->visible(), QStringList { "TfrmCreaCatalogo" });
        // The failed attempt must not create the missing folder as a side effect.
        QCOMPARE(QFileInfo::exists(folder), folderThere);
        QCOMPARE(folderContent(folder), before);
        if (folderThere)
            QCOMPARE(readBytes(folder + QStringLiteral("Esistente.fil")), QByteArray("scheda"));
    }

    // A folder is never a catalog: the list would not show it, so creating
    // one of its name fails as creating the file does.
    void folderNamedLikeACatalog()
    {
        // A directory takes the catalog's file name, so creating the file fails even though
        // nothing is listed under that name.
        QVERIFY(QDir(fx->folder.path()).mkdir(QStringLiteral("Italia.fil")));
        showFromLauncher(crea);
        typeText(txtFile, QStringLiteral("Italia"));
        clickOn(control<QPushButton>(crea, "btnApplica"));

        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::ErrorReport);
        // The report must come from the failed create and mention "cartella", not the name-taken
        // warning, which checks only listed catalogs.
        QVERIFY2(fx->messages.shown().first().text.contains(QStringLiteral("cartella")),
                 qPrintable(fx->messages.shown().first().text));
        QVERIFY(!fx->messages.texts().contains(kNameTaken));
        QCOMPARE(fx->visible(), QStringList { "TfrmCreaCatalogo" });
        QVERIFY(QFileInfo(fx->folder.file("Italia.fil")).isDir());
    }

    void leavingCreateReturnsToTheLauncher_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Annulla") << true;
        QTest::newRow("close box") << false;
    }

    void leavingCreateReturnsToTheLauncher()
    {
        QFETCH(bool, byButton);
        showFromLauncher(crea);
        typeText(txtFile, QStringLiteral("Italia"));
        // Both ways out, the Annulla button and the close box, must behave the same: no file, no
        // message, back to the launcher.
        if (byButton)
            clickOn(control<QPushButton>(crea, "btnAnnulla"));
        else
            crea->close();
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        QCOMPARE(folderContent(fx->folder.path()), QStringList());
        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(fx->endRequests, 0);
    }

    // ---- open-catalog window ----

    void listHoldsTheCatalogFilesInOrder()
    {
        // The set mixes letter case in the extension and adds a text file, a .fil.bak file, a file
        // called just fil, a directory named x.fil and a .fil file inside a subfolder. Only the
        // four top-level files ending in .fil in any case may appear.
        makeCatalogs({ "b.fil", "a.FIL", "Zeta.fil", "italia.Fil", "note.txt", "x.fil.bak", "fil" });
        QVERIFY(QDir(fx->folder.path()).mkdir(QStringLiteral("x.fil")));
        QVERIFY(QDir(fx->folder.path()).mkpath(QStringLiteral("sotto")));
        fx->writeFile(QStringLiteral("sotto/dentro.fil"), QByteArray());
        showFromLauncher(apri);

        // Sorting ignores case: a, b, italia, Zeta. A case-sensitive sort would put Zeta before
        // the lower-case names.
        QCOMPARE(entries(lstFiles), (QStringList { "a.FIL", "b.fil", "italia.Fil", "Zeta.fil" }));
        // Nothing is selected on showing, so the buttons must warn until the user picks a row.
        QCOMPARE(lstFiles->selectedItems().size(), 0);
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(4));
        // The window sets lblMemory to avvio on showing; after a catalog is opened it holds
        // francobolli.
        QCOMPARE(control<QLabel>(apri, "lblMemory")->text(), QStringLiteral("avvio"));
        QCOMPARE(apri->windowTitle(), QStringLiteral(" Velbano - Apertura catalogo filatelico"));
    }

    void listIsReadAgainOnEveryShowing()
    {
        makeCatalogs({ "a.fil" });
        showFromLauncher(apri);
        QCOMPARE(entries(lstFiles), QStringList { "a.fil" });
        clickOn(control<QPushButton>(apri, "btnAnnulla"));
        // The file is added while the window is hidden. It must appear on the next showing, so the
        // folder is read again each time.
        makeCatalogs({ "b.fil" });
        showFromLauncher(apri);
        QCOMPARE(entries(lstFiles), (QStringList { "a.fil", "b.fil" }));
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(2));
    }

    void buttonsWithoutAChoice_data()
    {
        QTest::addColumn<QStringList>("catalogs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("open, empty list") << QStringList() << "btnApri" << kEmptyList;
        QTest::newRow("delete, empty list") << QStringList() << "btnElimina" << kEmptyList;
        QTest::newRow("open, nothing selected") << QStringList { "a.fil" } << "btnApri" << kSelectToOpen;
        QTest::newRow("delete, nothing selected") << QStringList { "a.fil" } << "btnElimina" << kSelectToDelete;
    }

    void buttonsWithoutAChoice()
    {
        QFETCH(QStringList, catalogs);
        QFETCH(QString, button);
        QFETCH(QString, message);
        makeCatalogs(catalogs);
        showFromLauncher(apri);
        lstFiles->setFocus(); // the focus alone chooses nothing
        // QAbstractButton is used because btnElimina is a picture button, not a QPushButton.
        clickOn(control<QAbstractButton>(apri, button.toLatin1().constData()));
        QCOMPARE(fx->messages.texts(), QStringList { message });
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Warning);
        QCOMPARE(fx->visible(), QStringList { "TfrmApriCatalogo" });
        // The warning must leave the list and the count unchanged, including zero rows for an
        // empty folder.
        QCOMPARE(entries(lstFiles), catalogs);
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(catalogs.size()));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QStringList>("catalogs");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("yes, one of two") << QStringList { "Italia.fil", "Zeta.fil" } << true
                                         << QStringList { "Zeta.fil" };
        QTest::newRow("yes, the last one") << QStringList { "Italia.fil" } << true << QStringList();
        QTest::newRow("no") << QStringList { "Italia.fil", "Zeta.fil" } << false
                            << QStringList { "Italia.fil", "Zeta.fil" };
    }

    void deleteAsksFirst()
    {
        QFETCH(QStringList, catalogs);
        QFETCH(bool, yes);
        QFETCH(QStringList, after);
        makeCatalogs(catalogs);
        // A photo whose name starts with the catalog's name must survive deletion: only the .fil
        // file is removed.
        fx->writeFile(QStringLiteral("Italia_Foto_1.jpg"), QByteArray("photo"));
        showFromLauncher(apri);
        select(QStringLiteral("Italia.fil"));
        // The answer must be queued before the click, because the confirmation is asked during the
        // click.
        fx->messages.setNextAnswer(yes ? MessageBox::Yes : MessageBox::No);
        clickOn(control<QAbstractButton>(apri, "btnElimina"));

        QStringList expected { kConfirmDelete };
        if (yes)
            expected.append(kDeleted);
        QCOMPARE(fx->messages.texts(), expected);
        // The first message is always the confirmation. After Yes it is followed by an Information
        // report; after No nothing follows.
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Confirmation);
        if (yes)
            QCOMPARE(fx->messages.shown().last().kind, MessageBox::Information);
        QCOMPARE(QFileInfo::exists(fx->folder.file("Italia.fil")), !yes);
        QVERIFY(QFileInfo::exists(fx->folder.file("Italia_Foto_1.jpg")));
        QCOMPARE(entries(lstFiles), after);
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(after.size()));
        if (yes) {
            // After a deletion, no row stays selected and lblFile is emptied, so a second press of
            // the bin cannot act on the old file.
            QCOMPARE(lstFiles->selectedItems().size(), 0);
            QCOMPARE(control<QLabel>(apri, "lblFile")->text(), QString());
        }
        QCOMPARE(fx->visible(), QStringList { "TfrmApriCatalogo" });
    }

    void deleteThatFailsIsNotReportedAsDone()
    {
        makeCatalogs({ "Italia.fil", "Zeta.fil" });
        showFromLauncher(apri);
        select(QStringLiteral("Italia.fil"));
        // Between listing and deleting, the entry becomes something the
        // file system will not remove as a file.
        QVERIFY(QFile::remove(fx->folder.file("Italia.fil")));
        // The file becomes a non-empty directory of the same name, which a removal meant for files
        // cannot delete.
        QVERIFY(QDir(fx->folder.path()).mkpath(QStringLiteral("Italia.fil/dentro")));
        clickOn(control<QAbstractButton>(apri, "btnElimina"));

        // Only the confirmation is shown: the failed removal must not be reported as a success.
        QCOMPARE(fx->messages.texts(), QStringList { kConfirmDelete });
        QVERIFY(QFileInfo(fx->folder.file("Italia.fil")).isDir());
        // The list is read again after the attempt, and directories are never listed, so the entry
        // disappears even though it still exists.
        QCOMPARE(entries(lstFiles), QStringList { "Zeta.fil" });
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(1));
        QCOMPARE(fx->visible(), QStringList { "TfrmApriCatalogo" });
    }

    void openHandsTheCatalogOver_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Italia.fil"
                               << "Italia";
        QTest::newRow("upper-case extension") << "a.FIL"
                                              << "a";
        // Only the final .fil, in any case, is removed to form the name; the earlier dots stay.
        QTest::newRow("dots and blanks") << "Italia 1946.vecchio.fil"
                                         << "Italia 1946.vecchio";
    }

    void openHandsTheCatalogOver()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        makeCatalogs({ "Italia.fil", "a.FIL", "Italia 1946.vecchio.fil" });
        showFromLauncher(apri);
        select(entry);
        clickOn(control<QPushButton>(apri, "btnApri"));

        TfrmArchivio_Euro_01 *archivio = fx->flow->archivio();
        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(fx->visible(), QStringList { "TfrmArchivio_Euro_01" });
        // The catalog window gets the full path in lblFile and the bare name in lblNome, and
        // starts with no position.
        QCOMPARE(control<QLabel>(archivio, "lblFile")->text(), fx->folder.file(entry));
        QCOMPARE(control<QLabel>(archivio, "lblNome")->text(), name);
        QCOMPARE(control<QLabel>(archivio, "lblPosizione")->text(), QString());
        QCOMPARE(control<QLabel>(apri, "lblMemory")->text(), QStringLiteral("francobolli"));
    }

    void leavingOpenReturnsToTheLauncher_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Annulla") << true;
        QTest::newRow("close box") << false;
    }

    void leavingOpenReturnsToTheLauncher()
    {
        QFETCH(bool, byButton);
        makeCatalogs({ "Italia.fil" });
        showFromLauncher(apri);
        select(QStringLiteral("Italia.fil"));
        if (byButton)
            clickOn(control<QPushButton>(apri, "btnAnnulla"));
        else
            apri->close();
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        QCOMPARE(fx->endRequests, 0);
    }

    void closingTheCatalogWindowShowsTheLauncher_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("cmdEsci") << true;
        QTest::newRow("close box") << false;
    }

    void closingTheCatalogWindowShowsTheLauncher()
    {
        QFETCH(bool, byButton);
        makeCatalogs({ "Italia.fil" });
        showFromLauncher(apri);
        select(QStringLiteral("Italia.fil"));
        clickOn(control<QPushButton>(apri, "btnApri"));
        // The catalog window is the one opened by btnApri above. Leaving it, by cmdEsci or the
        // close box, goes back to the launcher and not to the open window.
        TfrmArchivio_Euro_01 *archivio = fx->flow->archivio();
        if (byButton)
            clickOn(control<QAbstractButton>(archivio, "cmdEsci"));
        else
            archivio->close();
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        QCOMPARE(fx->endRequests, 0);
    }

    void aCatalogJustCreatedIsListed()
    {
        showFromLauncher(crea);
        // The blanks around the name are trimmed, so the file listed afterwards is Italia.fil.
        typeText(txtFile, QStringLiteral(" Italia "));
        clickOn(control<QPushButton>(crea, "btnApplica"));
        // btnPratiche on the launcher leads to the open window, which must already list the
        // catalog just created.
        clickOn(control<QPushButton>(fx->flow->avvio(), "btnPratiche"));
        QCOMPARE(fx->visible(), QStringList { "TfrmApriCatalogo" });
        QCOMPARE(entries(lstFiles), QStringList { "Italia.fil" });
        QCOMPARE(control<QLabel>(apri, "lblCreati")->text(), count(1));
    }
};

VELBANO_TEST_MAIN(TestCatalogs)
#include "tst_catalogs.moc"
