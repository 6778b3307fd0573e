#include "editor/FieldSuggestions.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QtConcurrent>

namespace {
constexpr int kVisibleSuggestions = 8;
// Watches one gathering, and goes once it has handed the values over.
using Gathering = QFutureWatcher<std::optional<FieldValues::Values>>;
} // namespace

FieldSuggestions::FieldSuggestions(QWidget *window, const Fields &fields)
    : QObject(window)
{
    for (int i = 0; i < int(fields.size()); ++i) {
        if (FieldValues::isGathered(TSchedaFrancobollo::Field(i)))
            attach(TSchedaFrancobollo::Field(i), fields[i]);
    }
}

FieldSuggestions::~FieldSuggestions()
{
    if (m_stop)
        m_stop->store(true);
    // Every gathering not yet handed over still has its watcher here.
    for (QFutureWatcherBase *gathering : findChildren<QFutureWatcherBase *>(Qt::FindDirectChildrenOnly))
        gathering->waitForFinished();
}

void FieldSuggestions::attach(TSchedaFrancobollo::Field field, QWidget *control)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (!edit)
        return;
    m_models[field] = new QStringListModel(this);
    auto *completer = new QCompleter(m_models[field], edit);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    // The model is in the order of use, which the list keeps.
    completer->setModelSorting(QCompleter::UnsortedModel);
    completer->setMaxVisibleItems(kVisibleSuggestions);
    edit->setCompleter(completer);
    // With the list open, Enter reaches the edit itself rather than the
    // window's chain of fields: once the list has put its value in, the key
    // goes on to the field control, where the chain moves to the next field.
    connect(edit, &QLineEdit::returnPressed, control, [control] {
        QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    });
}

void FieldSuggestions::refresh(const QString &catalogPath)
{
    if (m_stop)
        m_stop->store(true);
    m_stop = std::make_shared<std::atomic_bool>(false);
    const quint64 generation = ++m_generation;
    auto *watcher = new Gathering(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const std::optional<FieldValues::Values> values = watcher->result();
        if (generation != m_generation)
            return;
        // A catalog that cannot be read suggests nothing.
        take(values ? *values : FieldValues::Values {});
        emit refreshed();
    });
    watcher->setFuture(
        QtConcurrent::run([path = catalogPath, stop = m_stop] { return FieldValues::gather(path, stop.get()); }));
}

void FieldSuggestions::take(const FieldValues::Values &values)
{
    for (int i = 0; i < int(m_models.size()); ++i) {
        if (m_models[i])
            m_models[i]->setStringList(values[i]);
    }
}

QStringList FieldSuggestions::values(TSchedaFrancobollo::Field field) const
{
    return m_models[field] ? m_models[field]->stringList() : QStringList();
}
