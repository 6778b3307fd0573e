#pragma once

#include <QStyledItemDelegate>

// The export grid's cells take only what the export file can hold: a text
// with a character Windows-1252 lacks (Greek or Cyrillic letters, say) is
// refused with a warning, and the cell keeps what it held, rather than
// reaching the file as "?".
class StorableCells : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // True when the typed text went into the cell (or nothing was typed).
    bool lastAccepted() const { return m_accepted; }

private:
    mutable bool m_accepted = true;
    mutable bool m_warning = false;
};
