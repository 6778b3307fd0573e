#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QStringList>

#include <array>

class QCheckBox;
class QEvent;
class QObject;
class QLabel;
class QWidget;

// The catalog window's controls as a card: the 25 field controls (edits and
// pick lists) in record order, the want-list box and the six hidden
// attachment labels. One routine each to show a card, read it back and
// clear it, whoever asks (navigation, the lists, saving, printing).
class CardForm
{
public:
    using Fields = std::array<QWidget *, TSchedaFrancobollo::TextFieldCount>;
    // File01, Desc01, File02, Desc02, File03, Desc03: as the attachments
    // window shows them.
    using Attachments = std::array<QLabel *, 6>;

    CardForm(QWidget *window, const Fields &fields, QCheckBox *mancolista, const Attachments &attachments);

    // Each edit holds no more characters than its field holds bytes and one
    // line only; pick lists start with no item chosen and complete nothing.
    void setUp();

    void load(const TSchedaFrancobollo &card);
    // The card on screen as a record (trimmed, Windows-1252, cut to size).
    void read(TSchedaFrancobollo &card) const;
    void clear();

    QStringList attachments() const;
    void setAttachments(const QStringList &texts);
    void clearAttachments() { setAttachments({}); }

    const Fields &fields() const { return m_fields; }
    // The field control `object` is, or -1.
    int indexOf(const QObject *object) const;
    // The field that Enter moves on to from field `index`.
    QWidget *next(int index) const { return m_fields[(index + 1) % m_fields.size()]; }
    // For the window's filter on the field controls: Enter moves on to the
    // next field; a pick list forgets its chosen item whenever it is entered.
    // True when the event is used up.
    bool fieldEvent(QObject *watched, QEvent *event);
    QString text(int index) const;
    QStringList texts() const;
    void setText(int index, const QString &text);
    // The caption beside the field, without its colon: "Valore facciale".
    QString caption(int index) const;

private:
    QWidget *m_window;
    Fields m_fields;
    QCheckBox *m_mancolista;
    Attachments m_attachments;
};
