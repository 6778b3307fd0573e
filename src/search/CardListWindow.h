#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QLineEdit;
class QListView;
class ResultListView;

// What the search and want-list windows share: a fixed-size modal window
// over the catalog window, its show and close handlers, and the find row
// above the list of result lines. A double-clicked line is handed back to the
// opener, which loads its card.
class CardListWindow : public QDialog
{
    Q_OBJECT

public:
    // Closing by any way empties the list first.
    void done(int result) override;

signals:
    // The card at `position` of the open catalog, listed as `line`.
    void cardChosen(qint64 position, const QString &line);

protected:
    CardListWindow(QWidget *catalogWindow, const QString &catalogFile);

    // Once the form is set up: the window keeps its size, labels fit their
    // text, and the list, "Trova" and its edit start working.
    void setUpResultList(QListView *list, QLineEdit *txtTrova, QAbstractButton *btnTrova);

    virtual void FormShow() = 0;
    virtual void FormClose();
    virtual void lstRecordsDblClick() = 0;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The open catalog's file, as the catalog window's lblFile holds it.
    QString catalogFile() const { return m_catalogFile; }
    ResultListView *list() const { return m_list; }
    // "Stampa": the summary of the lines shown, under `title`, through the
    // print dialog. The window stays open and unchanged.
    void printSummary(const QString &title);
    // Hands the selected line's card back to the opener, then closes.
    void openSelectedCard(bool allowed);

private:
    void btnTrovaClick();
    void txtTrovaKeyDown();

    QString m_catalogFile;
    ResultListView *m_list = nullptr;
    QLineEdit *m_txtTrova = nullptr;
    QAbstractButton *m_btnTrova = nullptr;
};
