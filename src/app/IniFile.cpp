#include "app/IniFile.h"

#include "storage/CommitWhole.h"
#include "storage/Cp1252.h"
#include "storage/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

namespace IniFile {
namespace {

#ifdef Q_OS_WIN
// How long a file another program is replacing is waited for.
constexpr int kSaveAttempts = 40;
constexpr unsigned long kSaveRetryMs = 25;
#endif

// How the file's text is stored: Windows-1252, unless a text editor saved it
// with the byte-order mark of UTF-8 or UTF-16LE.
struct Encoding
{
    enum Codec { Windows1252, Utf8, Utf16LE };

    QByteArray bom;
    Codec codec = Windows1252;

    // Bytes per code unit, the steps in which line ends are looked for.
    int unitSize() const { return codec == Utf16LE ? 2 : 1; }
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(QStringView text) const;
};

Encoding detectEncoding(const QByteArray &content)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    static const QByteArray utf16LeBom("\xFF\xFE");
    if (content.startsWith(utf8Bom))
        return { utf8Bom, Encoding::Utf8 };
    if (content.startsWith(utf16LeBom))
        return { utf16LeBom, Encoding::Utf16LE };
    return {};
}

QString Encoding::decode(const QByteArray &bytes) const
{
    switch (codec) {
    case Utf8:
        return QString::fromUtf8(bytes);
    case Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes);
    case Windows1252:
        break;
    }
    return Cp1252::decode(bytes);
}

QByteArray Encoding::encode(QStringView text) const
{
    switch (codec) {
    case Utf8:
        return text.toUtf8();
    case Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case Windows1252:
        break;
    }
    return Cp1252::encode(text);
}

// A line in the bytes it was read with, so that writing it back changes
// nothing that was not edited.
struct Line
{
    QByteArray text; // without its line end
    QByteArray ending; // CR LF, LF or a lone CR; empty for a last line without one
};

struct Document
{
    Encoding encoding;
    QList<Line> lines;
    // A UTF-16 file cut short ends in half a code unit: it belongs to no
    // line and stays last, so lines added before it keep their alignment.
    QByteArray halfUnit;

    QString textOf(const Line &line) const { return encoding.decode(line.text); }
    QByteArray bytes() const;
};

// The code unit at byte i: a byte, or a little-endian 16-bit unit.
char16_t unitAt(const QByteArray &bytes, qsizetype i, int unitSize)
{
    const uchar low = uchar(bytes[i]);
    return unitSize == 1 ? low : char16_t(low | uchar(bytes[i + 1]) << 8);
}

// The length in bytes of the line end at byte i, 0 when there is none.
qsizetype endingLength(const QByteArray &bytes, qsizetype i, int unitSize)
{
    const char16_t unit = unitAt(bytes, i, unitSize);
    if (unit == u'\n')
        return unitSize;
    if (unit != u'\r')
        return 0;
    const qsizetype next = i + unitSize;
    const bool crlf = next + unitSize <= bytes.size() && unitAt(bytes, next, unitSize) == u'\n';
    return crlf ? 2 * unitSize : unitSize;
}

QList<Line> splitLines(const QByteArray &body, int unitSize)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i + unitSize <= body.size();) {
        const qsizetype n = endingLength(body, i, unitSize);
        if (n == 0) {
            i += unitSize;
            continue;
        }
        lines.append({ body.mid(start, i - start), body.mid(i, n) });
        i += n;
        start = i;
    }
    if (start < body.size())
        lines.append({ body.mid(start), QByteArray() });
    return lines;
}

Document parse(const QByteArray &content)
{
    Document doc;
    doc.encoding = detectEncoding(content);
    QByteArray body = content.mid(doc.encoding.bom.size());
    if (body.size() % doc.encoding.unitSize() != 0) {
        doc.halfUnit = body.right(1);
        body.chop(1);
    }
    doc.lines = splitLines(body, doc.encoding.unitSize());
    return doc;
}

QByteArray Document::bytes() const
{
    QByteArray out = encoding.bom;
    for (const Line &line : lines)
        out += line.text + line.ending;
    return out + halfUnit;
}

// The section name of a "[name]" line, or nothing.
bool sectionName(const QString &line, QString *name)
{
    const QString t = Text::trimmed(line);
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    *name = Text::trimmed(QStringView(t).mid(1, t.size() - 2));
    return true;
}

bool keyOf(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString k = Text::trimmed(QStringView(line).left(eq));
    if (k.isEmpty() || k.startsWith(u';'))
        return false;
    *key = k;
    if (value)
        *value = Text::trimmed(QStringView(line).mid(eq + 1));
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return Text::lowerAZ(a) == Text::lowerAZ(b);
}

// Line numbers of the key and of its section, -1 for what the file lacks.
struct Place
{
    qsizetype section = -1;
    qsizetype lastInSection = -1; // the section's last line that is not blank
    qsizetype key = -1;
};

Place locate(const Document &doc, const QString &section, const QString &key)
{
    Place at;
    bool inSection = false;
    for (qsizetype i = 0; i < doc.lines.size() && at.key < 0; ++i) {
        const QString text = doc.textOf(doc.lines[i]);
        QString name, k;
        if (sectionName(text, &name)) {
            inSection = sameName(name, section);
            if (inSection && at.section < 0)
                at.section = at.lastInSection = i;
        } else if (inSection) {
            if (keyOf(text, &k, nullptr) && sameName(k, key))
                at.key = i;
            else if (!Text::trimmed(text).isEmpty())
                at.lastInSection = i;
        }
    }
    return at;
}

// The line end most lines use, the earliest on a tie; CR LF, as Windows
// writes, in a file that has none yet.
QByteArray usualEnding(const Document &doc)
{
    QHash<QByteArray, qsizetype> count;
    for (const Line &line : doc.lines)
        ++count[line.ending];
    count.remove(QByteArray());
    QByteArray usual = doc.encoding.encode(u"\r\n");
    qsizetype most = 0;
    for (const Line &line : doc.lines) {
        if (count.value(line.ending) > most) {
            most = count.value(line.ending);
            usual = line.ending;
        }
    }
    return usual;
}

void setValue(Document &doc, const QString &section, const QString &key, const QString &value)
{
    const Place at = locate(doc, section, key);
    const QByteArray entry = doc.encoding.encode(QString(key + u'=' + value));
    if (at.key >= 0) {
        doc.lines[at.key].text = entry;
        return;
    }
    const QByteArray eol = usualEnding(doc);
    if (at.section >= 0 && at.lastInSection + 1 < doc.lines.size()) {
        doc.lines.insert(at.lastInSection + 1, { entry, eol });
        return;
    }
    // Added at the end, after a last line that may lack its line end.
    if (!doc.lines.isEmpty() && doc.lines.last().ending.isEmpty())
        doc.lines.last().ending = eol;
    if (at.section < 0)
        doc.lines.append({ doc.encoding.encode(QString(u'[' + section + u']')), eol });
    doc.lines.append({ entry, eol });
}

// The file's bytes, none for a missing file; false when it exists but must
// not or cannot be changed.
bool readForWriting(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.exists())
        return true;
    // A write-protected file stays as it is, even where the folder would
    // let a replacement be renamed over it.
    if (!QFileInfo(path).isWritable() || !file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

// Replaced atomically where the folder allows it.
bool save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitWhole(file);
}

bool writeOnce(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray content;
    if (!readForWriting(path, &content))
        return false;
    return save(path, withValue(content, section, key, value));
}

} // namespace

QString valueIn(const QByteArray &content, const QString &section, const QString &key)
{
    const Document doc = parse(content);
    const Place at = locate(doc, section, key);
    QString k, value;
    if (at.key >= 0)
        keyOf(doc.textOf(doc.lines[at.key]), &k, &value);
    return value;
}

QByteArray withValue(const QByteArray &content, const QString &section, const QString &key, const QString &value)
{
    Document doc = parse(content);
    setValue(doc, section, key, value);
    return doc.bytes();
}

QString readValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    bool opened = file.open(QIODevice::ReadOnly);
#ifdef Q_OS_WIN
    // For the moment another program puts a new file in its place, Windows
    // lets nobody open it: it is tried again briefly.
    for (int attempt = 1; !opened && attempt < kSaveAttempts && QFileInfo::exists(path); ++attempt) {
        QThread::msleep(kSaveRetryMs);
        opened = file.open(QIODevice::ReadOnly);
    }
#endif
    if (!opened)
        return QString();
    return valueIn(file.readAll(), section, key);
}

bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
#ifdef Q_OS_WIN
    // Windows lets nobody open, nor rename over, a file another program is
    // putting in place or holds open for a moment (another copy reading the
    // password, a restore): it is tried again briefly.
    for (int attempt = 1; attempt < kSaveAttempts; ++attempt) {
        if (writeOnce(path, section, key, value))
            return true;
        QThread::msleep(kSaveRetryMs);
    }
#endif
    return writeOnce(path, section, key, value);
}

} // namespace IniFile
