#include "exchange/StorableCells.h"

#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "storage/Cp1252.h"
#include "storage/Text.h"

#include <QLineEdit>

namespace {
// %1: the column's caption. The catalog window's warning for its fields.
const QString kNotStorable
    = QStringLiteral("Attenzione: il campo %1 contiene caratteri che l'archivio non può memorizzare "
                     "(per esempio lettere greche o cirilliche)." PARAGRAPH_LFCR "Sostituire quei caratteri.");
} // namespace

void StorableCells::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The warning takes the focus from the cell, which commits it again.
    if (m_warning) {
        m_accepted = false;
        return;
    }
    m_accepted = true;
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !Cp1252::canEncode(Text::trimmed(edit->text()))) {
        m_accepted = false;
        const QString caption = model->headerData(index.column(), Qt::Horizontal).toString();
        m_warning = true;
        MessageBox::warning(editor->window(), kNotStorable.arg(caption));
        m_warning = false;
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
