// The export window as a user drives it: the grid of the catalog's cards,
// the two questions, the file written, typing into the grid, a file that
// cannot be written, and the hint line.

#include "desktop/TMisc.h"
#include "exchange/ExportBytes.h"
#include "exchange/ExportSheet.h"
#include "exchange/TfrmExpEuro_01.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileAccess.h"
#include "support/FileBytes.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <optional>

using F = TSchedaFrancobollo;

namespace {

// The message texts are compared verbatim and in the order asked, line breaks included.
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString kExportFailure = QStringLiteral("Attenzione: il sistema non permette di esportare i "
                                              "dati.\n\r\n\rAccertarsi che il file di Excel non sia già aperto.");
// The hint line's text while the pointer rests on no button.
const QString kReady = QStringLiteral("Esportazione archivio in Microsoft Excel.");

// Unlike the sheet test's card, this one sets no attachment fields; each text field is the field's
// name followed by the tag.
F card(const QString &tag, bool wanted)
{
    F c;
    for (int f = 0; f < F::TextFieldCount; ++f)
        c.setText(F::Field(f), QStringLiteral("%1 %2").arg(QLatin1String(F::info(F::Field(f)).name), tag));
    c.setMancolista(wanted);
    return c;
}

// The export window on the catalog "Italia" of a temporary program folder,
// every message box and every request to the desktop recorded.
struct ExportFixture
{
    ExportFixture() { catalogPath = folder.file(QStringLiteral("Italia.fil")); }

    void open()
    {
        // The path handed to the window starts with two blanks; cardsFillTheGrid passes only if
        // the window still reads the catalog behind them.
        window = std::make_unique<TfrmExpEuro_01>(&catalogWindow, QStringLiteral("  ") + catalogPath);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // findChild returns null when no child has that name, and helpers such as grid() and hint()
    // use the result without checking.
    template <class T = QWidget> T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QTableView *grid() const { return find<QTableView>("grdRecords"); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    QString hint() const { return find<QLabel>("panInfo")->text(); }
    void click(const char *button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // The export file sits in the temporary program folder, as the URL in
    // exportWritesTheGridAndOffersToOpen confirms.
    QByteArray exportBytes() const { return readBytes(ExportSheet::filePath()); }

    // Members are destroyed in reverse order, so the window, declared last, goes first, while its
    // parent widget, the recorders and the folder still exist.
    TempProgramFolder folder;
    MessageRecorder messages;
    OpenRecorder desktop;
    QString catalogPath;
    QWidget catalogWindow;
    std::unique_ptr<TfrmExpEuro_01> window;
};

QString accessibleName(QWidget *widget)
{
    // A widget with no accessible interface gives an empty name.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The file the export should write for the given rows: head, one row per list, then end.
QByteArray fileOf(const QList<QByteArrayList> &rows)
{
    QByteArray out = ExportBytes::head();
    for (const QByteArrayList &row : rows)
        out += ExportBytes::row(row);
    return out + ExportBytes::end();
}

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT

private slots:
    void looksAsDesigned();
    void emptyCatalogShowsTenEmptyRows();
    void cardsFillTheGrid();
    void exportWritesTheGridAndOffersToOpen_data();
    void exportWritesTheGridAndOffersToOpen();
    void noToTheFirstQuestionLeavesTheFileAlone();
    void fileThatCannotBeWrittenIsReported_data();
    void fileThatCannotBeWrittenIsReported();
    void typedCellIsExportedAndCatalogStaysAsItWas();
    void pictureButtons_data();
    void pictureButtons();
    void backgroundEmptiesTheHintLine();
    void esciCloses();
    void enterOnAFocusedButtonPressesIt();

private:
    QList<QByteArrayList> cellsOf(const QList<F> &cards)
    {
        QList<QByteArrayList> rows;
        for (const F &c : cards)
            rows << ExportBytes::cellsOf(c);
        return rows;
    }
};

void TestExportWindow::looksAsDesigned()
{
    ExportFixture f;
    f.open();
    // The title starts with a blank.
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" Esporta catalogo francobolli in Microsoft Excel"));
    QCOMPARE(f.window->size(), QSize(862, 560));
    QCOMPARE(f.find("panContainer")->geometry(), QRect(12, 13, 837, 533));
    QCOMPARE(f.grid()->geometry(), QRect(8, 80, 821, 409));
    QCOMPARE(f.hint(), kReady);

    const QList<QPair<QString, int>> columns = {
        { "N.", 60 },
        { "Descrizione francobollo", 250 },
        { "Valore facciale", 150 },
        { "Stato emittente", 200 },
        { "Anno emissione", 130 },
        { "Stamperia", 200 },
        { "Periodo di circolazione", 200 },
        { "Tiratura", 180 },
        { "Tipologia", 200 },
        { "Carta", 200 },
        { "Quotazione", 180 },
        { "Vignetta", 250 },
        { "Bozzettista", 200 },
        { "Catalogo", 200 },
        { "Luogo di conservazione", 200 },
        { "Colori", 200 },
        { "Dentellatura", 200 },
        { "Possessore", 200 },
        { "Serie", 200 },
        { "Timbro", 200 },
        { "Stato di conservazione", 200 },
        { QStringLiteral("Rarità"), 200 },
        { "Forma", 180 },
        { "Dimensioni", 180 },
        { "Centratura", 180 },
        { "Note", 300 },
        { "Mancolista", 120 },
    };
    QCOMPARE(f.grid()->model()->columnCount(), columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        QCOMPARE(f.grid()->model()->headerData(c, Qt::Horizontal).toString(), columns[c].first);
        QCOMPARE(f.grid()->columnWidth(c), columns[c].second);
    }
    // The new folder holds no catalog, so the grid has its ten empty rows and row 9 exists to be
    // measured.
    QCOMPARE(f.grid()->rowHeight(0), 21);
    QCOMPARE(f.grid()->rowHeight(9), 21);
    QVERIFY(f.grid()->alternatingRowColors());
}

void TestExportWindow::emptyCatalogShowsTenEmptyRows()
{
    ExportFixture f;
    QVERIFY(writeBytes(f.catalogPath, {}));
    f.open();
    QCOMPARE(f.grid()->model()->rowCount(), 10);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 27; ++column)
            QCOMPARE(f.cell(row, column), QString());
    }
    f.click("cmdEsporta");
    QByteArray expected = ExportBytes::head();
    for (int row = 0; row < 10; ++row)
        expected += ExportBytes::emptyRow();
    QCOMPARE(f.exportBytes(), expected + ExportBytes::end());
}

void TestExportWindow::cardsFillTheGrid()
{
    ExportFixture f;
    const QList<F> cards = { card("uno", true), card(QStringLiteral("città"), false), card("tre", true) };
    QVERIFY(writeCards(f.catalogPath, cards));
    f.open();
    QCOMPARE(f.grid()->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The first column numbers the cards from 1.
        QCOMPARE(f.cell(row, 0), QString::number(row + 1));
        for (int field = 0; field <= F::Mancolista; ++field)
            QCOMPARE(f.cell(row, field + 1), cards[row].text(F::Field(field)));
    }
    QCOMPARE(f.cell(0, 26), QStringLiteral("Sì"));
    QCOMPARE(f.cell(1, 26), QStringLiteral("No"));
    // Opening the window alone shows no message.
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestExportWindow::exportWritesTheGridAndOffersToOpen_data()
{
    QTest::addColumn<bool>("openIt");
    QTest::addColumn<bool>("fileExisted");
    QTest::newRow("open it, new file") << true << false;
    QTest::newRow("do not open it, old file replaced") << false << true;
}

void TestExportWindow::exportWritesTheGridAndOffersToOpen()
{
    QFETCH(bool, openIt);
    QFETCH(bool, fileExisted);
    ExportFixture f;
    const QList<F> cards = { card("uno", true), card("due", false), card("tre", true) };
    QVERIFY(writeCards(f.catalogPath, cards));
    if (fileExisted)
        QVERIFY(writeBytes(ExportSheet::filePath(), QByteArray(200000, 'x')));
    f.open();

    f.messages.setNextAnswer(MessageBox::Yes);
    // Answers are used in order: the first for the export question, the second for the offer to
    // open the file.
    f.messages.setNextAnswer(openIt ? MessageBox::Yes : MessageBox::No);
    f.click("cmdEsporta");

    QCOMPARE(f.messages.texts(), (QStringList { kAskExport, kAskOpen }));
    QCOMPARE(f.messages.shown()[0].kind, MessageBox::Confirmation);
    QCOMPARE(f.messages.shown()[1].kind, MessageBox::Confirmation);
    QCOMPARE(f.exportBytes(), fileOf(cellsOf(cards)));
    // The file is opened through its local-file URL in the program folder.
    const QUrl sheet = QUrl::fromLocalFile(f.folder.file("Archivio_Francobolli.xls"));
    QCOMPARE(f.desktop.opened, openIt ? QList<QUrl> { sheet } : QList<QUrl>());
    QVERIFY(f.window->isVisible());

    // The window stays; a second export writes the same file again.
    f.messages.clear();
    // The file is cut to one byte, so the comparison below passes only if the second export wrote
    // it again.
    QVERIFY(writeBytes(ExportSheet::filePath(), "x"));
    f.click("cmdEsporta");
    QCOMPARE(f.exportBytes(), fileOf(cellsOf(cards)));
}

void TestExportWindow::noToTheFirstQuestionLeavesTheFileAlone()
{
    ExportFixture f;
    QVERIFY(writeCards(f.catalogPath, { card("uno", true) }));
    QVERIFY(writeBytes(ExportSheet::filePath(), "vecchio file"));
    f.open();
    f.messages.setNextAnswer(MessageBox::No);
    f.click("cmdEsporta");
    QCOMPARE(f.messages.texts(), QStringList { kAskExport });
    QCOMPARE(f.exportBytes(), QByteArray("vecchio file"));
    QCOMPARE(f.desktop.opened, QList<QUrl>());
}

void TestExportWindow::fileThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a folder in its place") << "folder";
    // Writing to /dev/full always fails for lack of space, and the row is added only where that
    // device exists.
    if (QFileInfo::exists(QStringLiteral("/dev/full")))
        QTest::newRow("a full disk") << "full";
    QTest::newRow("a write-protected program folder") << "protected";
    QTest::newRow("a disk that fills up part way") << "small";
}

// The failure is told, the catalog stays as it was, and what the disk took
// before it filled up stays in the file: the beginning of the whole export.
void TestExportWindow::fileThatCannotBeWrittenIsReported()
{
    QFETCH(QString, obstacle);
    ExportFixture f;
    SmallDisk disk;
    if (obstacle == "small")
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, f.folder.path());
    QList<F> cards;
    for (int i = 0; i < 40; ++i)
        cards.append(card(QString::number(i), i % 2 == 0));
    QVERIFY(writeCards(f.catalogPath, cards));
    const QByteArray catalog = readBytes(f.catalogPath);
    // The optional builds a ProtectedFolder only for that row and releases it when the test ends.
    std::optional<ProtectedFolder> protection;
    if (obstacle == "folder") {
        QVERIFY(QDir().mkpath(ExportSheet::filePath()));
    } else if (obstacle == "full") {
        // A symbolic link at the export path sends the writes to /dev/full.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), ExportSheet::filePath()));
    } else if (obstacle == "protected") {
        protection.emplace(f.folder.path());
        VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(*protection);
    } else {
        QVERIFY(disk.fill(8192));
    }
    f.open();
    f.click("cmdEsporta");
    QCOMPARE(f.messages.texts(), (QStringList { kAskExport, kExportFailure }));
    // The failure is shown as a plain message box, not as a warning or a question.
    QCOMPARE(f.messages.shown()[1].kind, MessageBox::Plain);
    QCOMPARE(f.desktop.opened, QList<QUrl>());
    QVERIFY(f.window->isVisible());
    QCOMPARE(readBytes(f.catalogPath), catalog);
    // In a write-protected folder the export file is not even created.
    if (obstacle == "protected")
        QVERIFY(!QFileInfo::exists(ExportSheet::filePath()));
    if (obstacle != "small")
        return;

    const QByteArray part = f.exportBytes();
    // Once the disk has room again, a second export must succeed, and the part left behind by the
    // failed one must be its beginning.
    QVERIFY(disk.unfill());
    f.messages.clear();
    f.messages.setNextAnswer(MessageBox::Yes);
    f.messages.setNextAnswer(MessageBox::No);
    f.click("cmdEsporta");
    QCOMPARE(f.messages.texts(), (QStringList { kAskExport, kAskOpen }));
    const QByteArray whole = f.exportBytes();
    QVERIFY(!part.isEmpty() && part.size() < whole.size());
    QVERIFY(whole.startsWith(part));
}

void TestExportWindow::typedCellIsExportedAndCatalogStaysAsItWas()
{
    ExportFixture f;
    const QList<F> cards = { card("uno", true), card("due", false) };
    QVERIFY(writeCards(f.catalogPath, cards));
    const QByteArray catalog = readBytes(f.catalogPath);
    f.open();

    // Typing into a read-only column does nothing.
    QTableView *grid = f.grid();
    grid->setFocus();
    // Column 1 is Descrizione, which is read-only, so the X key must leave it unchanged.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(f.cell(1, 1), cards[1].text(F::Descrizione));

    // The note of the second card, typed and left open when the button is
    // pressed.
    grid->setCurrentIndex(grid->model()->index(1, 25));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, QStringLiteral(" nota <più> & bella "));
    // The editor is still open when the button is pressed, and the export must carry the typed
    // text.
    f.click("cmdEsporta");

    QList<QByteArrayList> rows = cellsOf(cards);
    // The export trims the blanks, escapes <, > and & and writes the accented letter as one byte;
    // index 24 is the Note cell.
    rows[1][24] = "nota &lt;pi\xF9&gt; &amp; bella";
    QCOMPARE(f.exportBytes(), fileOf(rows));
    // The grid keeps the text exactly as typed, blanks included.
    QCOMPARE(f.cell(1, 25), QStringLiteral(" nota <più> & bella "));
    QCOMPARE(readBytes(f.catalogPath), catalog);
}

void TestExportWindow::pictureButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hint");
    QTest::newRow("export") << "cmdEsporta" << QRect(566, 15, 49, 50)
                            << "Esporta l'archivio in formato Microsoft Excel.";
    QTest::newRow("import") << "cmdImporta" << QRect(619, 15, 45, 50)
                            << "Importa schede da un foglio di calcolo, o salvale in CSV, ODS o XLSX.";
    QTest::newRow("help") << "cmdGuida" << QRect(670, 13, 50, 55)
                          << "Visualizza la pagina della guida sensibile al contesto.";
    QTest::newRow("exit") << "cmdEsci" << QRect(766, 15, 40, 50) << "Esci da questo ambiente di lavoro.";
}

void TestExportWindow::pictureButtons()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);
    ExportFixture f;
    f.open();
    auto *button = f.find<QAbstractButton>(name.toLatin1().constData());
    QVERIFY(button);
    QCOMPARE(button->geometry(), place);
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // Every hint ends with a full stop, and the accessible name is the hint without it.
    QCOMPARE(accessibleName(button), hint.chopped(1));

    QTest::mouseMove(button, button->rect().center());
    QCOMPARE(f.hint(), hint);
}

void TestExportWindow::backgroundEmptiesTheHintLine()
{
    ExportFixture f;
    f.open();
    auto *button = f.find<QAbstractButton>("cmdEsporta");
    const QString hint = button->statusTip();
    // The pointer first rests on the export button so that the hint line holds that button's hint,
    // then moves to the named widget; the lambda returns what the line shows afterwards.
    const auto hintAfter = [&](const char *over) {
        QTest::mouseMove(button, button->rect().center());
        QWidget *w = f.find(over);
        QTest::mouseMove(w, QPoint(3, 3));
        return f.hint();
    };
    // The logo and the hand icon leave the hint in place; the backgrounds and the grid clear it.
    QCOMPARE(hintAfter("imgLogo"), hint);
    QCOMPARE(hintAfter("icoHand"), hint);
    QCOMPARE(hintAfter("shpSfondo"), QString());
    QCOMPARE(hintAfter("shpInfo"), QString());
    QCOMPARE(hintAfter("grdRecords"), QString());

    QTest::mouseMove(button, button->rect().center());
    // The grid's viewport, which gets the mouse over the cells, clears the hint as well.
    QTest::mouseMove(f.grid()->viewport(), QPoint(40, 40));
    QCOMPARE(f.hint(), QString());
}

void TestExportWindow::esciCloses()
{
    ExportFixture f;
    f.open();
    f.click("cmdEsci");
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestExportWindow::enterOnAFocusedButtonPressesIt()
{
    ExportFixture f;
    f.open();
    auto *esporta = f.find<QAbstractButton>("cmdEsporta");
    esporta->setFocus();
    f.messages.setNextAnswer(MessageBox::No);
    // Return on the focused button presses it, and the queued No ends the export after the first
    // question.
    QTest::keyClick(esporta, Qt::Key_Return);
    QCOMPARE(f.messages.texts(), QStringList { kAskExport });

    auto *esci = f.find<QAbstractButton>("cmdEsci");
    esci->setFocus();
    // The keypad's Enter presses a focused button too.
    QTest::keyClick(esci, Qt::Key_Enter);
    QVERIFY(!f.window->isVisible());
}

VELBANO_TEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
