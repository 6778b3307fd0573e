#include "app/IniFile.h"

#include "storage/Cp1252.h"
#include "storage/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace IniFile {
namespace {

struct Line
{
    QByteArray text; // without its line ending
    QByteArray ending; // "\r\n", "\n" or "" for a last line without one
};

QList<Line> splitLines(const QByteArray &content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.append({ content.mid(start), QByteArray() });
            break;
        }
        qsizetype end = nl;
        QByteArray ending("\n");
        if (end > start && content[end - 1] == '\r') {
            --end;
            ending = "\r\n";
        }
        lines.append({ content.mid(start, end - start), ending });
        start = nl + 1;
    }
    return lines;
}

QString decodeTrimmed(const QByteArray &bytes)
{
    return Text::trimmed(Cp1252::decode(bytes));
}

// The section name of a "[name]" line, or nothing.
bool sectionName(const QByteArray &line, QString *name)
{
    const QString t = decodeTrimmed(line);
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    *name = Text::trimmed(QStringView(t).mid(1, t.size() - 2));
    return true;
}

bool keyOf(const QByteArray &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QString k = decodeTrimmed(line.left(eq));
    if (k.isEmpty() || k.startsWith(u';'))
        return false;
    *key = k;
    if (value)
        *value = decodeTrimmed(line.mid(eq + 1));
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return Text::lowerAZ(a) == Text::lowerAZ(b);
}

} // namespace

QString readValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    bool inSection = false;
    for (const Line &line : splitLines(file.readAll())) {
        QString name, k, v;
        if (sectionName(line.text, &name))
            inSection = sameName(name, section);
        else if (inSection && keyOf(line.text, &k, &v) && sameName(k, key))
            return v;
    }
    return QString();
}

bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray content;
    {
        QFile file(path);
        // A write-protected file stays as it is, even where the folder would
        // let a replacement be renamed over it.
        if (file.exists() && (!QFileInfo(path).isWritable() || !file.open(QIODevice::ReadOnly)))
            return false;
        if (file.isOpen())
            content = file.readAll();
    }
    QList<Line> lines = splitLines(content);
    const QByteArray newLine = Cp1252::encode(key) + '=' + Cp1252::encode(value);
    const QByteArray eol = (!lines.isEmpty() && lines.first().ending == "\n") ? "\n" : "\r\n";

    qsizetype sectionAt = -1;
    qsizetype lastInSection = -1;
    qsizetype keyAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size() && keyAt < 0; ++i) {
        QString name, k;
        if (sectionName(lines[i].text, &name)) {
            inSection = sameName(name, section);
            if (inSection && sectionAt < 0)
                sectionAt = lastInSection = i;
        } else if (inSection) {
            if (keyOf(lines[i].text, &k, nullptr) && sameName(k, key))
                keyAt = i;
            else if (!Text::trimmed(Cp1252::decode(lines[i].text)).isEmpty())
                lastInSection = i;
        }
    }

    if (keyAt >= 0) {
        lines[keyAt].text = newLine;
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = eol;
        if (sectionAt < 0) {
            lines.append({ '[' + Cp1252::encode(section) + ']', eol });
            lines.append({ newLine, eol });
        } else {
            lines.insert(lastInSection + 1, { newLine, eol });
        }
    }

    QByteArray out;
    for (const Line &line : lines)
        out += line.text + line.ending;

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size())
        return false;
    return file.commit();
}

} // namespace IniFile
