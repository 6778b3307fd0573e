#pragma once

#include <QValidator>

class QWidget;

// Keeps a one-line field on one line: whatever is typed or pasted into it,
// a line break, a tab or any other C0 control character becomes a blank, so
// no card carries one into the catalog file or the export.
class OneLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // Gives a line edit, or an editable combo's line edit, this validator.
    static void install(QWidget *field);
};
