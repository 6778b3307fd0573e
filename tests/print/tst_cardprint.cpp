// The print and print-preview windows as a user meets them from the catalog
// window: their look, printing the card on screen (saved or not), the
// photo or the blank picture, a cancelled print dialog, "Annulla", and the
// desktop's preview with its commands.

#include "desktop/Clock.h"
#include "desktop/PrintDialogs.h"
#include "editor/EditorSupport.h"
#include "print/CardReport.h"
#include "print/PrintingSupport.h"
#include "print/Report.h"
#include "print/TfrmAnteprimaEuro_01.h"
#include "print/TfrmStampaEuro_01.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

const QDateTime kPrintedAt(QDate(2025, 3, 14), QTime(9, 5, 7));
const QString kPrintingLine = QStringLiteral("Stampa eseguita in data 14/03/2025 alle ore 09:05:07");

// Every print dialog "prints" to the PDF file `pdf` until the guard goes.
ScopedHandler<PrintDialogs> printingTo(const QString &pdf)
{
    return ScopedHandler<PrintDialogs>([pdf](PrintDialogs::Kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paint(&printer);
        return true;
    });
}

// Runs `act` on the modal window of type T as soon as it shows.
template <class T> void whenModal(const std::function<void(T *)> &act, int attempts = 200)
{
    QTimer::singleShot(10, [act, attempts] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget()); window && window->isVisible())
            act(window);
        else if (attempts > 0)
            whenModal<T>(act, attempts - 1);
    });
}

// Presses `button` of the modal window that the next click opens, once it
// shows, after letting `inspect` look at it: with the mouse, or with Enter
// once the button has the focus.
void answerModal(const char *button, const std::function<void(QDialog *)> &inspect = {}, bool byEnter = false)
{
    whenModal<QDialog>([button, inspect, byEnter](QDialog *window) {
        if (inspect)
            inspect(window);
        auto *b = window->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(b);
        if (byEnter) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Return);
        } else {
            QTest::mouseClick(b, Qt::LeftButton);
        }
    });
}

struct FixedClock
{
    ScopedHandler<Clock> clock { [] { return kPrintedAt; } };
};

} // namespace

class TestCardPrint : public QObject
{
    Q_OBJECT

private slots:
    void windowsLookAsDesigned_data();
    void windowsLookAsDesigned();
    void printsTheCardOnScreen_data();
    void printsTheCardOnScreen();
    void newCardPrintsTheBlankPicture();
    void noPictureFallsBackToTheStandByLogo();
    void cancelledDialogPrintsNothing();
    void failedPrintShowsItsTextAndStays();
    void annullaClosesWithoutPrinting_data();
    void annullaClosesWithoutPrinting();
    void previewOffersOnlyItsCommands();
    void cameraPhotoOfFiftyMegapixelsPrints();
};

void TestCardPrint::windowsLookAsDesigned_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("action");
    QTest::newRow("print") << "cmdStampa"
                           << " Stampa scheda"
                           << "Stampa";
    QTest::newRow("preview") << "cmdAnteprima"
                             << " Anteprima di stampa"
                             << "Mostra anteprima";
}

void TestCardPrint::windowsLookAsDesigned()
{
    QFETCH(QString, opener);
    QFETCH(QString, caption);
    QFETCH(QString, action);
    EditorFixture f;
    PrintRecorder printer;
    bool seen = false;
    answerModal("btnAnnulla", [&](QDialog *window) {
        seen = true;
        QCOMPARE(window->parentWidget(), &f.window);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->size(), QSize(364, 287));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        auto *annulla = window->findChild<QPushButton *>(QStringLiteral("btnAnnulla"));
        auto *stampa = window->findChild<QPushButton *>(QStringLiteral("btnStampa"));
        QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
        QCOMPARE(annulla->geometry(), QRect(18, 243, 145, 28));
        QCOMPARE(stampa->text(), action);
        QCOMPARE(stampa->geometry(), QRect(200, 243, 145, 28));
        for (QPushButton *b : { annulla, stampa }) {
            QCOMPARE(b->font().family(), QStringLiteral("Verdana"));
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        }
        for (const char *hidden : { "imgLogo", "imgTemp" }) {
            auto *label = window->findChild<QLabel *>(QLatin1String(hidden));
            QVERIFY(label);
            QVERIFY(!label->isVisible());
            QCOMPARE(label->size(), QSize(297, 184));
        }
        QVERIFY(!window->findChild<QLabel *>(QStringLiteral("imgTemp"))->pixmap().isNull());
        QVERIFY(!window->findChild<QLabel *>(QStringLiteral("imgLogo01"))->pixmap().isNull());
    });
    f.click(opener.toLatin1().constData());
    QVERIFY(seen);
}

void TestCardPrint::printsTheCardOnScreen_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("print") << "cmdStampa" << false << false;
    QTest::newRow("print by Enter") << "cmdStampa" << false << true;
    QTest::newRow("preview") << "cmdAnteprima" << true << false;
}

// Unsaved edits and the picture on screen reach the page; the window closes
// and is gone once the page is out.
void TestCardPrint::printsTheCardOnScreen()
{
    QFETCH(QString, opener);
    QFETCH(bool, preview);
    QFETCH(bool, byEnter);
    EditorFixture f;
    FixedClock clock;
    PrintRecorder printer;
    f.setText("txtDescrizione", QStringLiteral("Regno - Floreale [prova]"));
    f.setText("txtQuotazione", QStringLiteral("  12,50 "));
    f.setText("txtRarita", QStringLiteral("Raro"));
    const QImage photo = testPicture(160, 120, qRgb(10, 80, 160));
    f.window.setPhoto(photo);

    answerModal("btnStampa", {}, byEnter);
    f.click(opener.toLatin1().constData());

    QCOMPARE(printer.requests().size(), 1);
    const PrintRecorder::Request &request = printer.requests().first();
    QCOMPARE(request.preview, preview);
    QVERIFY(!request.landscape);
    QCOMPARE(request.pages.size(), 1);
    const QStringList texts = RecordingPrinter::texts(request.pages.first());
    for (const QString &expected : { QStringLiteral("Italia"), QStringLiteral("Regno - Floreale [prova]"),
                                     QStringLiteral("12,50"), QStringLiteral("Raro"), kPrintingLine })
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    // The photo once; a build without Qt Svg paints the page's drawings as
    // pictures too.
    const QList<RecordingPrinter::Picture> &pictures = request.pages.first().pictures;
    QCOMPARE(std::count_if(pictures.begin(), pictures.end(),
                           [&](const RecordingPrinter::Picture &p) {
                               return p.image.convertToFormat(QImage::Format_RGB32) == photo;
                           }),
             1);
    QCOMPARE(pictures.first().image.convertToFormat(QImage::Format_RGB32), photo);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!f.window.findChild<CardPrintWindow *>());
    QVERIFY(f.messages.shown().isEmpty());
}

void TestCardPrint::newCardPrintsTheBlankPicture()
{
    EditorFixture f;
    PrintRecorder printer;
    f.click("cmdNuovo");
    answerModal("btnStampa");
    f.click("cmdStampa");
    QCOMPARE(printer.requests().size(), 1);
    const RecordingPrinter::Page &page = printer.requests().first().pages.first();
    QCOMPARE(page.pictures.first().image.convertToFormat(QImage::Format_RGB32),
             f.blankPicture().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!RecordingPrinter::texts(page).contains(QStringLiteral("Descrizione")));
    QVERIFY(!RecordingPrinter::texts(page).contains(QStringLiteral("0,00")));
}

void TestCardPrint::noPictureFallsBackToTheStandByLogo()
{
    QWidget opener;
    PrintRecorder printer;
    CardSheet sheet;
    sheet.catalogName = QStringLiteral("Italia");
    TfrmStampaEuro_01 window(&opener, sheet);
    QImage standBy;
    answerModal("btnStampa",
                [&](QDialog *w) { standBy = w->findChild<QLabel *>(QStringLiteral("imgTemp"))->pixmap().toImage(); });
    window.exec();
    QVERIFY(!standBy.isNull());
    QCOMPARE(printer.requests().size(), 1);
    QCOMPARE(printer.requests().first().pages.first().pictures.first().image, standBy);
}

void TestCardPrint::cancelledDialogPrintsNothing()
{
    EditorFixture f;
    PrintRecorder printer(false);
    answerModal("btnStampa");
    f.click("cmdStampa");
    QCOMPARE(printer.requests().size(), 1);
    QVERIFY(printer.requests().first().pages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.messages.shown().isEmpty());
}

// The user chose a PDF file in a folder that does not exist: the failure's
// own text shows, and the print window stays open.
void TestCardPrint::failedPrintShowsItsTextAndStays()
{
    EditorFixture f;
    const QString pdf = f.folder.file(QStringLiteral("manca/scheda.pdf"));
    // The PDF cannot be made in a folder that does not exist: Qt says so.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    const auto restore = printingTo(pdf);
    bool stillOpen = false;
    whenModal<QDialog>([&](QDialog *window) {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);
        stillOpen = window->isVisible();
        window->reject();
    });
    f.click("cmdStampa");

    QVERIFY(stillOpen);
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, MessageBox::ErrorReport);
    QVERIFY2(f.messages.texts().first().startsWith(
                 QStringLiteral("Impossibile stampare nel file %1: ").arg(QDir::toNativeSeparators(pdf))),
             qPrintable(f.messages.texts().first()));
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestCardPrint::annullaClosesWithoutPrinting_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("print, click") << "cmdStampa" << false;
    QTest::newRow("print, Enter") << "cmdStampa" << true;
    QTest::newRow("preview, click") << "cmdAnteprima" << false;
    QTest::newRow("preview, Enter") << "cmdAnteprima" << true;
}

void TestCardPrint::annullaClosesWithoutPrinting()
{
    QFETCH(QString, opener);
    QFETCH(bool, byEnter);
    EditorFixture f;
    PrintRecorder printer;
    answerModal("btnAnnulla", {}, byEnter);
    f.click(opener.toLatin1().constData());
    QVERIFY(printer.requests().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!f.window.findChild<CardPrintWindow *>());
}

// The real preview: maximised, at 100 %, the prepared page, and no commands
// beyond print, zoom, full screen and close.
void TestCardPrint::previewOffersOnlyItsCommands()
{
    QWidget opener;
    Report report(CardReport::templatePath());
    CardSheet sheet;
    sheet.catalogName = QStringLiteral("Italia");
    CardReport::fill(report, sheet, CardPhoto(testPicture(40, 40, 0)), kPrintedAt);
    bool seen = false;
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        seen = true;
        // Closes even when a check fails, so the test goes on.
        auto closing = qScopeGuard([dialog] { dialog->reject(); });
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" Anteprima di stampa"));
        auto *view = dialog->findChild<QPrintPreviewWidget *>();
        QCOMPARE(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(view->zoomFactor(), 1.0);
        QCOMPARE(view->pageCount(), 1);
        QStringList visible;
        QAction *close = nullptr;
        for (QAction *action : dialog->findChild<QToolBar *>()->actions()) {
            if (action->isVisible() && !action->isSeparator())
                visible << (action->objectName().isEmpty() ? QStringLiteral("zoom box") : action->objectName());
            if (action->objectName() == QLatin1String("closeAction"))
                close = action;
            if (action->objectName() == QLatin1String("printAction"))
                QCOMPARE(action->text(), QStringLiteral("Stampa"));
        }
        visible.sort();
        QCOMPARE(visible,
                 QStringList({ "closeAction", "fitPageAction", "fitWidthAction", "fullScreenAction", "printAction",
                               "zoom box", "zoomInAction", "zoomOutAction" }));
        QVERIFY(close);
        closing.dismiss();
        close->trigger();
    });
    report.showPreview(&opener);
    QVERIFY(seen);
}

// A 50-megapixel camera JPEG (8160 x 6120) is far more than Qt decodes in
// one piece: the page carries it, decoded at the print's resolution, not the
// stand-by logo. pdfimages lists the pictures the PDF holds.
void TestCardPrint::cameraPhotoOfFiftyMegapixelsPrints()
{
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    EditorFixture f;
    {
        QImage camera(8160, 6120, QImage::Format_RGB888);
        camera.fill(qRgb(30, 110, 60));
        QImageWriter writer(f.folder.file(QStringLiteral("camera.jpg")), "jpeg");
        QVERIFY(writer.write(camera));
    }
    QVERIFY(f.window.setPhotoFromFile(f.folder.file(QStringLiteral("camera.jpg"))));

    const QString pdf = f.folder.file(QStringLiteral("scheda.pdf"));
    const auto restore = printingTo(pdf);
    answerModal("btnStampa");
    f.click("cmdStampa");
    QVERIFY(f.messages.shown().isEmpty());

    QProcess list;
    list.start(pdfimages, { QStringLiteral("-list"), pdf });
    QVERIFY(list.waitForFinished(30000));
    // page num type width height color comp bpc ...: the one picture of the
    // page is the photo, 4:3 and about 300 dots an inch over the 76 mm of
    // its place (898 pixels high), in the photo's own colours.
    const QStringList lines = QString::fromLatin1(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList images;
    for (const QString &line : lines.mid(2))
        images << line.simplified();
    QCOMPARE(images.size(), 1);
    const QStringList columns = images.first().split(u' ');
    const int width = columns.value(3).toInt();
    const int height = columns.value(4).toInt();
    QVERIFY2(qAbs(height - 898) <= 2 && qAbs(width * 3 - height * 4) <= 6, qPrintable(images.first()));
    QCOMPARE(columns.value(5), QStringLiteral("rgb"));
}

VELBANO_TEST_MAIN(TestCardPrint)
#include "tst_cardprint.moc"
