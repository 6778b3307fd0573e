#pragma once

#include "editor/FieldValues.h"

#include <QObject>

#include <array>
#include <atomic>
#include <memory>

class QCompleter;
class QLineEdit;
class QStringListModel;
class QWidget;

// Suggestions while typing in the catalog window's fields: a list under the
// field offers the values the catalog already holds that begin with what is
// typed, letter case ignored, the most used first. Enter takes the value
// highlighted in the list and then goes on to the next field, as Enter does
// without a list; Esc closes the list.
//
// The values are gathered on a worker thread, so a large catalog shows at
// once and its suggestions follow; a newer gathering supersedes an older one.
// The catalog file is closed when the window goes: a gathering still running
// then stops within a thousand cards and is waited for, so that the file can
// be renamed or deleted at once (Windows refuses both while it is open).
class FieldSuggestions : public QObject
{
    Q_OBJECT

public:
    using Fields = std::array<QWidget *, TSchedaFrancobollo::TextFieldCount>;

    // `fields`: the window's field controls (edits and combo edits) in
    // record order.
    FieldSuggestions(QWidget *window, const Fields &fields);
    ~FieldSuggestions() override;

    // Gathers the values of the catalog anew (on showing, after a save).
    void refresh(const QString &catalogPath);

    // What the field's list offers now.
    QStringList values(TSchedaFrancobollo::Field field) const;

signals:
    // The values of the latest gathering are in the lists.
    void refreshed();

private:
    void attach(TSchedaFrancobollo::Field field, QWidget *control);
    void take(const FieldValues::Values &values);

    std::array<QStringListModel *, TSchedaFrancobollo::TextFieldCount> m_models {};
    std::shared_ptr<std::atomic_bool> m_stop;
    quint64 m_generation = 0;
};
