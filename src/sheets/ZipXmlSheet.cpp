/*
 * Turns a failed reading into one message, any limit first, and drops texts longer than a cell.
 */
#include "sheets/ZipXmlSheet.h"

bool ZipXmlSheetReader::failReading()
{
    m_done = true;
    if (!m_limit.isEmpty())
        return false;
    if (!m_zip.limitMessage().isEmpty())
        return failLimit(m_zip.limitMessage());
    if (!m_xml.limitMessage().isEmpty())
        return failLimit(m_xml.limitMessage());
    // A failing zip also stops the XML, so its reason comes first.
    return fail(m_zip.errorString().isEmpty() ? m_xml.errorString() : m_zip.errorString());
}

QString ZipXmlSheetReader::withinCell(QString text)
{
    if (text.size() > SheetCells::kMaxCellLength) {
        m_cellTooLong = true;
        return {};
    }
    return text;
}
