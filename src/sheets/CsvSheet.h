#pragma once

#include "sheets/Sheet.h"

#include <QByteArray>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>

// Comma-, semicolon- or tab-separated text. The reader finds the separator
// in the first row (the one it finds most often outside quotes) and the
// encoding from the bytes:
// - a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian), or no
//   mark but the pattern of NUL bytes UTF-16 gives plain text (one byte of
//   every pair NUL, always the same one, in at least half the pairs of the
//   first 4 KiB, the other never), is UTF-16, decoded whole before reading;
// - valid UTF-8, with or without its byte-order mark, is UTF-8;
// - UTF-8 with a few stray bytes: when the bytes hold at least twice as many
//   valid multi-byte UTF-8 sequences as bytes that fit no sequence (or start
//   with the UTF-8 byte-order mark and hold some such bytes), the sequences
//   are read as UTF-8 and each stray byte as Windows-1252, and
//   cellsWithStrayBytes() names the cells that held one;
// - anything else without NUL bytes is Windows-1252;
// - NUL bytes in a file that is not UTF-16 refuse it (a binary file), but
//   for the program's own CSV of a card holding one: the UTF-8 byte-order
//   mark, then valid UTF-8.
// Quoted cells may hold separators, doubled quotes and line breaks; rows
// end with CR LF, LF or CR. The file's size, its rows, its columns and each
// cell's length are held to the sheets' limits.
class CsvSheetReader : public SheetReader
{
public:
    enum class Encoding { Utf8, Utf8WithStrayBytes, Windows1252, Utf16LE, Utf16BE };

    bool open(const QString &path) override;
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;
    QList<int> cellsWithStrayBytes() const override { return m_strayCells; }

    // For the table tests: the same reading from bytes in memory; false, with
    // errorString(), for bytes refused as above.
    bool setBytes(const QByteArray &bytes);
    char separator() const { return m_separator; }
    bool isUtf8() const { return m_encoding != Encoding::Windows1252; }
    Encoding encoding() const { return m_encoding; }

private:
    void decode(QString &cell, const char *bytes, qsizetype length, int column);

    QByteArray m_bytes; // UTF-16 already decoded into UTF-8
    qsizetype m_start = 0; // after the byte-order mark
    qsizetype m_pos = 0;
    qint64 m_given = 0; // rows given since the sheet's start
    bool m_done = false; // past a limit
    char m_separator = ';';
    Encoding m_encoding = Encoding::Utf8;
    QList<int> m_strayCells;
    QByteArray m_quoted; // a quoted cell without its quotes
    // Each cell on its own; a U+FEFF at a cell's start is a character.
    QStringDecoder m_utf8 { QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom };
};

// What an Italian spreadsheet expects: UTF-8 with a byte-order mark,
// semicolons, CR LF after every row; a cell holding a semicolon, a quote or
// a line break is quoted, its quotes doubled, and in the header row one
// holding a comma or a tab as well.
class CsvSheetWriter : public SheetWriter
{
public:
    bool open(const QString &path, const QList<Column> &columns) override;
    bool writeRow(const QStringList &cells) override;
    bool finish() override;

private:
    bool writePending();

    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_pending;
    bool m_firstRow = true;
};
