// The card page printed as on a Windows desktop: through the print dialog's
// seam onto a printer of the system, with Qt's Windows print engine, into a
// file the printer driver writes (the dialog's "Stampa su file").
//
// Wine finds no printer on a machine without a print server: the test then
// adds one of its own on Wine's PostScript driver, as Wine itself adds one for
// each printer it finds, so the file is PostScript and can be read here.

#include "desktop/PrintDialogs.h"
#include "print/CardReport.h"
#include "print/Report.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <windows.h>
#include <winspool.h>

namespace {

const QString kPrinter = QStringLiteral("Velbano stampante di prova");

// A colour PostScript printer with A4 and Letter paper, all the description
// Wine's PostScript driver needs.
const char kPpd[] = "*PPD-Adobe: \"4.3\"\n"
                    "*FormatVersion: \"4.3\"\n"
                    "*FileVersion: \"1.0\"\n"
                    "*LanguageVersion: English\n"
                    "*LanguageEncoding: ISOLatin1\n"
                    "*PCFileName: \"VELBANO.PPD\"\n"
                    "*Manufacturer: \"Velbano\"\n"
                    "*Product: \"(Velbano)\"\n"
                    "*ModelName: \"Velbano\"\n"
                    "*ShortNickName: \"Velbano\"\n"
                    "*NickName: \"Velbano\"\n"
                    "*PSVersion: \"(3010.000) 0\"\n"
                    "*LanguageLevel: \"3\"\n"
                    "*ColorDevice: True\n"
                    "*DefaultColorSpace: RGB\n"
                    "*TTRasterizer: Type42\n"
                    "*LandscapeOrientation: Plus90\n"
                    "*DefaultResolution: 300dpi\n"
                    "*OpenUI *PageSize: PickOne\n"
                    "*DefaultPageSize: A4\n"
                    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
                    "*PageSize Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
                    "*CloseUI: *PageSize\n"
                    "*OpenUI *PageRegion: PickOne\n"
                    "*DefaultPageRegion: A4\n"
                    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
                    "*PageRegion Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
                    "*CloseUI: *PageRegion\n"
                    "*DefaultImageableArea: A4\n"
                    "*ImageableArea A4/A4: \"0 0 595 842\"\n"
                    "*ImageableArea Letter/Letter: \"0 0 612 792\"\n"
                    "*DefaultPaperDimension: A4\n"
                    "*PaperDimension A4/A4: \"595 842\"\n"
                    "*PaperDimension Letter/Letter: \"612 792\"\n";

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

// The test's printer on Wine's PostScript driver, its port a file; an error
// text when Windows refuses it.
QString addPrinter(const QString &folder)
{
    const QString ppd = folder + QStringLiteral("/velbano.ppd");
    QFile file(ppd);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPpd) != qint64(sizeof kPpd - 1))
        return file.errorString();
    file.close();

    std::wstring name = wide(kPrinter), driver = L"wineps.drv", data = wide(QDir::toNativeSeparators(ppd));
    std::wstring raw = L"RAW", port = L"FILE:", processor = L"WinPrint", empty;
    DRIVER_INFO_3W info {};
    info.cVersion = 3;
    info.pName = name.data();
    info.pDriverPath = driver.data();
    info.pDataFile = data.data();
    info.pConfigFile = driver.data();
    info.pDefaultDataType = raw.data();
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE *>(&info), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)
        && GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
        return QStringLiteral("AddPrinterDriverEx: error %1").arg(GetLastError());

    PRINTER_INFO_2W printer {};
    printer.pPrinterName = name.data();
    printer.pPortName = port.data();
    printer.pDriverName = name.data();
    printer.pPrintProcessor = processor.data();
    printer.pDatatype = raw.data();
    printer.pParameters = empty.data();
    printer.pShareName = empty.data();
    printer.pSepFile = empty.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE *>(&printer));
    if (!added)
        return QStringLiteral("AddPrinter: error %1").arg(GetLastError());
    ClosePrinter(added);
    return QString();
}

} // namespace

class TestNativePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cardPrintsThroughTheWindowsEngine();

private:
    QTemporaryDir m_folder;
};

void TestNativePrint::initTestCase()
{
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        QSKIP("The test prints on Wine's PostScript driver, which only Wine has.");
    // Text reaches the printer as text only from the desktop's own fonts.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QVERIFY(m_folder.isValid());
    if (QPrinterInfo::printerInfo(kPrinter).isNull()) {
        const QString refused = addPrinter(m_folder.path());
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }
    QVERIFY(!QPrinterInfo::printerInfo(kPrinter).isNull());
}

// The user picks the printer and prints to a file: the page goes through the
// Windows engine and the driver, whole, with the photo.
void TestNativePrint::cardPrintsThroughTheWindowsEngine()
{
    const QString output = m_folder.filePath(QStringLiteral("Scheda di papà.ps"));
    QPaintEngine::Type engine = QPaintEngine::User;
    ScopedHandler<PrintDialogs> dialog(
        [&](PrintDialogs::Kind kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
            if (kind != PrintDialogs::Print)
                return false;
            printer.setPrinterName(kPrinter);
            printer.setOutputFileName(output);
            engine = printer.paintEngine()->type();
            paint(&printer);
            return true;
        });

    Report report(CardReport::templatePath());
    CardSheet sheet;
    sheet.catalogName = QStringLiteral("Italia");
    sheet.fields.append({ QStringLiteral("txtDescrizione"), QStringLiteral("Gronchi rosa") });
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 90));
    CardReport::fill(report, sheet, CardPhoto(photo), QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7)));
    QString failure;
    QVERIFY(report.print(nullptr, &failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(engine, QPaintEngine::Windows);

    QFile file(output);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(output));
    const QByteArray ps = file.readAll();
    QVERIFY2(ps.startsWith("%!PS-Adobe-3.0"), ps.left(64).constData());
    QCOMPARE(ps.count("%%Page: "), 1);
    QVERIFY(ps.contains("showpage"));
    QVERIFY(ps.contains("%%Title: " + report.design().name.toLatin1()));
    QVERIFY(ps.contains("%%BeginFeature: *PageSize A4"));
    QVERIFY(ps.contains("\nimage\n")); // the photo
    // The page's texts in Arial reach the driver as text in the font Wine
    // gives for it, which the test runner sets as the README does: the driver
    // embeds it.
    QVERIFY(ps.contains("/FontType 42 def"));
    QVERIFY(ps.contains("/FontName /LiberationSans def"));
}

VELBANO_TEST_MAIN(TestNativePrint)
#include "tst_nativeprint.moc"
