#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>

class QAbstractButton;
class QWidget;

// Keys that press a window's buttons wherever the focus is in the window:
// a key of the table clicks its button, exactly as the mouse would, so the
// key does what the button does and nothing else. Edits and pick lists do
// not keep these keys for themselves (Ctrl+Home in an edit, PgDn in a pick
// list); a list that pops up over the window keeps its own keys.
class ButtonKeys : public QObject
{
    Q_OBJECT

public:
    using Table = QList<QPair<QKeySequence, QAbstractButton *>>;

    static void attach(QWidget *window, const Table &table);

    // Esc presses the window's own close button, so that every way out of
    // the window leaves the program in the same state.
    static void escapeCloses(QWidget *window, QAbstractButton *closeButton);

    // Each icon-only button with a hint shows the hint as its tooltip too.
    static void hintsAsTooltips(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ButtonKeys(QWidget *window, const Table &table);
    QAbstractButton *buttonFor(const QEvent *event) const;
    void watch(QWidget *widget);

    QWidget *m_window;
    Table m_table;
};
