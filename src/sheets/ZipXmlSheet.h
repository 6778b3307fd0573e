#pragma once

#include "sheets/Sheet.h"
#include "sheets/XmlTokens.h"
#include "storage/ZipEntries.h"

#include <QByteArray>
#include <QStringList>

// What the readers of zipped XML workbooks (XLSX, ODS) share: the archive
// and the XML of the part being read, held to the sheets' limits, the text
// being gathered, and how a failed reading is told.
class ZipXmlSheetReader : public SheetReader
{
public:
    QStringList sheetNames() const override { return m_names; }

protected:
    // The reading failed and ends: past a limit of the reader or of the
    // archive, or for the XML's or the archive's own reason.
    bool failReading();

    // A text is gathered as UTF-8 in m_bytes. True when `more` bytes still
    // fit within `maxBytes`; otherwise sets m_cellTooLong.
    bool fits(qsizetype more, qsizetype maxBytes)
    {
        m_cellTooLong = m_cellTooLong || m_bytes.size() + more > maxBytes;
        return !m_cellTooLong;
    }
    void startText()
    {
        m_cellTooLong = false;
        m_bytes.resize(0);
    }
    // The text read, or nothing with m_cellTooLong set when it is longer
    // than a cell holds.
    QString withinCell(QString text);

    ZipEntries m_zip { SheetLimits::kZip };
    XmlTokens m_xml;
    QByteArray m_bytes; // the UTF-8 of the text being read
    bool m_cellTooLong = false; // the text just read went past a cell's length
    QStringList m_names;
    bool m_done = false; // the sheet's rows are all given, or the reading failed
};
