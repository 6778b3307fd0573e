/*
 * Replaces control characters with blanks on every change and then always accepts. Input is never
 * refused, only altered.
 */
#include "editor/OneLineValidator.h"

#include "storage/Text.h"

#include <QComboBox>
#include <QLineEdit>

QValidator::State OneLineValidator::validate(QString &input, int &) const
{
    fixup(input);
    return Acceptable;
}

void OneLineValidator::fixup(QString &input) const
{
    input = Text::blankControls(std::move(input));
}

void OneLineValidator::install(QWidget *field)
{
    // Plain line edits and editable combos are covered; any other widget gets no validator.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setValidator(new OneLineValidator(edit));
    else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->isEditable())
        combo->setValidator(new OneLineValidator(combo));
}
