// A cell of the export grid typed with characters the export file cannot
// hold (Windows-1252) is refused with the catalog window's warning; the
// cell keeps its text, and an export started with such a cell open stops.

#include "exchange/ExportSheet.h"
#include "exchange/TfrmExpEuro_01.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QTableView>
#include <QTest>

namespace {
// The exact warning text the test expects the recorder to have captured, once, whenever a typed
// cell is refused.
const QString kNotStorable
    = QStringLiteral("Attenzione: il campo Note contiene caratteri che l'archivio non può memorizzare "
                     "(per esempio lettere greche o cirilliche).\n\r\n\rSostituire quei caratteri.");
}

class TestExportCells : public QObject
{
    Q_OBJECT

private slots:
    void unstorableTextIsRefused_data();
    void unstorableTextIsRefused();
};

// Greek and Cyrillic letters lie outside Windows-1252, so both rows expect refusal; accented
// Italian letters and the euro sign are in it, so that row expects the text to be kept.
void TestExportCells::unstorableTextIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byExport"); // the cell still open when "Esporta" is pressed
    QTest::addColumn<bool>("refused");
    QTest::newRow("Greek, Tab") << QStringLiteral("Ελλάδα") << false << true;
    QTest::newRow("Cyrillic, export") << QStringLiteral("Россия") << true << true;
    QTest::newRow("accents and euro, Tab") << QStringLiteral("più €") << false << false;
}

void TestExportCells::unstorableTextIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, byExport);
    QFETCH(bool, refused);
    TempProgramFolder folder;
    MessageRecorder messages;
    OpenRecorder opened;
    const QString catalog = folder.file(QStringLiteral("Italia.fil"));
    TSchedaFrancobollo card;
    card.setText(TSchedaFrancobollo::Note, QStringLiteral("nota"));
    card.setMancolista(false);
    QVERIFY(writeCards(catalog, { card }));
    QWidget catalogWindow;
    TfrmExpEuro_01 window(&catalogWindow, catalog);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto *grid = window.findChild<QTableView *>(QStringLiteral("grdRecords"));
    grid->setFocus();
    // Column 25 is the Note column of the only row, the field written as "nota" above.
    grid->setCurrentIndex(grid->model()->index(0, 25));
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 opens the cell's editor, which takes the focus, so the focused widget is the editor and
    // not the grid.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    // Ctrl+A selects the editor's whole text, so the typed text replaces "nota" instead of being
    // added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, typed);
    if (byExport) {
        // Ok is queued for the first message box; in the refused row that box is the warning, and
        // no export question may follow, as the comparison below requires.
        messages.setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    } else {
        QTest::keyClick(editor, Qt::Key_Tab);
    }

    const QString cell = grid->model()->index(0, 25).data().toString();
    if (refused) {
        QCOMPARE(messages.texts(), QStringList { kNotStorable });
        QCOMPARE(messages.shown().first().kind, MessageBox::Warning);
        QCOMPARE(cell, QStringLiteral("nota"));
        // A refused cell also stops the export, so no export file exists afterwards.
        QVERIFY(!QFileInfo::exists(ExportSheet::filePath()));
    } else {
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(cell, typed);
    }
}

VELBANO_TEST_MAIN(TestExportCells)
#include "tst_exportcells.moc"
