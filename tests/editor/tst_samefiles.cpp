#include "editor/EditorSupport.h"

#include "app/PasswordStore.h"
#include "storage/PhotoStore.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QTest>

// The files a collector's program folder holds are the same on every system:
// what one build writes for the same typing is byte for byte what the files
// in tests/data/samefiles hold (a photo chosen as a JPEG file is stored as
// it is), and every build reads them back. The Linux and the Windows build
// both run this program against the same files.
//
// VELBANO_RECORD_SAMEFILES=<folder> writes the files anew into <folder>
// instead of comparing (done once, when the files were made).

namespace {

const QString kCatalog = QStringLiteral("Città");
const QString kPassword = QStringLiteral("  Übersee-Ära 1°  ");

QString fixture(const QString &name)
{
    return QStringLiteral(VELBANO_TEST_DATA "/samefiles/") + name;
}

// Every text field, with letters that take one Windows-1252 byte each and
// the five bytes Windows-1252 leaves undefined, as much as the field holds.
QString typedText(TSchedaFrancobollo::Field field)
{
    const auto &info = TSchedaFrancobollo::info(field);
    const QString undefined = QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);
    return (undefined + QStringLiteral(" àèéìòù ÀÈ € “Sì” – ½ ") + QString::fromLatin1(info.name)).left(info.capacity);
}

void typeCard(EditorFixture &f, bool wanted)
{
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
        const auto field = TSchedaFrancobollo::Field(i);
        const QByteArray control = "txt" + QByteArray(TSchedaFrancobollo::info(field).name);
        f.setText(control.constData(), typedText(field));
    }
    f.find<QCheckBox>("chkMancolista")->setChecked(wanted);
}

} // namespace

class TestSameFiles : public QObject
{
    Q_OBJECT

private slots:
    void writesTheSameBytes();
    void readsTheFiles();
};

void TestSameFiles::writesTheSameBytes()
{
    EditorFixture f(kCatalog);
    const QString photo = fixture(QStringLiteral("foto.jpg"));
    const QByteArray recordTo = qgetenv("VELBANO_RECORD_SAMEFILES");
    if (!recordTo.isEmpty())
        QVERIFY(writeBytes(photo, jpegOf(testPicture(64, 48, qRgb(200, 30, 60)))));

    typeCard(f, true);
    QVERIFY(f.window.setPhotoFromFile(photo));
    f.click("cmdSalva");
    typeCard(f, false);
    f.click("cmdNuovo");
    typeCard(f, false);
    f.click("cmdSalva");
    QCOMPARE(f.messages.texts(), (QStringList { Says::inserted, Says::inserted }));
    QVERIFY(PasswordStore::writeNew(kPassword));

    const QList<std::pair<QString, QString>> written = {
        { f.catalogPath, QStringLiteral("Città.fil") },
        { f.photoPath(1), QStringLiteral("foto.jpg") },
        { PasswordStore::filePath(), QStringLiteral("unins000.dll") },
    };
    if (!recordTo.isEmpty()) {
        for (const auto &[path, name] : written)
            QVERIFY(writeBytes(QDir(QString::fromLocal8Bit(recordTo)).filePath(name), readBytes(path)));
        QSKIP("files recorded, nothing compared");
    }
    QCOMPARE(QFileInfo(f.photoPath(1)).fileName(), PhotoStore::fileName(kCatalog, QStringLiteral("1")));
    for (const auto &[path, name] : written) {
        const QByteArray expected = readBytes(fixture(name));
        QVERIFY2(!expected.isEmpty(), qPrintable(name));
        QVERIFY2(readBytes(path) == expected, qPrintable(name));
    }
}

void TestSameFiles::readsTheFiles()
{
    EditorFixture f(kCatalog);
    QVERIFY(writeBytes(f.catalogPath, readBytes(fixture(QStringLiteral("Città.fil")))));
    QVERIFY(writeBytes(PasswordStore::filePath(), readBytes(fixture(QStringLiteral("unins000.dll")))));
    QVERIFY(QDir().mkpath(PhotoStore::folder()));
    QVERIFY(writeBytes(f.photoPath(1), readBytes(fixture(QStringLiteral("foto.jpg")))));

    QCOMPARE(PasswordStore::readStored(), std::optional<QString>(PasswordStore::normalise(kPassword)));
    f.click("cmdPrimo");
    for (const bool wanted : { true, false }) {
        for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
            const auto field = TSchedaFrancobollo::Field(i);
            const QByteArray control = "txt" + QByteArray(TSchedaFrancobollo::info(field).name);
            QCOMPARE(f.text(control.constData()), typedText(field));
        }
        QCOMPARE(f.find<QCheckBox>("chkMancolista")->isChecked(), wanted);
        if (wanted)
            QTRY_COMPARE(f.shownPicture().size(), QSize(64, 48));
        else
            QTRY_VERIFY(f.shownPicture() == f.blankPicture());
        f.click("cmdAvanti");
    }
    QCOMPARE(f.messages.texts(), QStringList());
}

VELBANO_TEST_MAIN(TestSameFiles)
#include "tst_samefiles.moc"
