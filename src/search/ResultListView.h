#pragma once

#include "search/ResultLineStore.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QListView;
class QWidget;
class ResultLineModel;

// The list of result lines shared by the search and want-list windows: the
// lines in a list view (Courier New, each item 1600 pixels wide so long lines
// scroll sideways), find in list, and the card under a double-click.
class ResultListView : public QObject
{
    Q_OBJECT

public:
    ResultListView(QListView *view, QLineEdit *findEdit, QWidget *window);

    void setLines(ResultLineStore lines);
    // The next "Trova" starts from the top, whatever was found before.
    void forgetLastFind() { m_lastFindText.clear(); }
    void clear();
    qsizetype count() const;
    // The lines in the order shown.
    const ResultLineStore &lines() const;

    // "Trova": from the selected line, the next line holding the text of the
    // find edit, wrapping to the top; a new text starts from the top.
    void find();

    // The selected line's card position, or 0 when no line is selected.
    qint64 selectedPosition() const;
    QString selectedText() const;

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListView *m_view;
    QWidget *m_viewport; // kept: the filter still sees its events while the view is destroyed
    QLineEdit *m_findEdit;
    // The previous find's text, folded: the same text again finds the next line.
    QString m_lastFindText;
    QWidget *m_window;
    ResultLineModel *m_model;
};
