// The login window and the change-password window: enabling, Enter, focus
// highlights, every message, and what is stored.

#include "ShellFixture.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Checks the login window and the change-password window against the password file that
// PasswordStore reads and writes. init stores "primavera" through the fixture and caches the
// controls of both windows, so every test and data row starts from that password and empty fields.
// Tests type with key events, click or press Enter, then compare the messages the fixture
// recorded, the visible windows, the field texts and focus. Where a change is tried, they also
// compare the file's bytes or the value read back. The constants hold the exact message texts the
// windows must show.
const QString kWrong = QStringLiteral("Attenzione: password errata.");
const QString kReadError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                     "Si consiglia di reinstallare il software.");
const QString kOldWrong = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kChangeError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                     "Si consiglia di reinstallare il software.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");

// Reads the raw password file to show that a refused or cancelled change left it byte for byte as
// it was. A file that cannot be opened yields a fixed marker instead.
QByteArray passwordFileBytes()
{
    QFile f(PasswordStore::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Ctrl+A then Backspace, sent as key events, so the window reacts as it would to a user emptying
// the field.
void clearField(QLineEdit *field)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
}
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> fx;
    // Refreshed in init from each new fixture's flow.
    TfrmPassword *login = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;

    TfrmCambiaPassword *change = nullptr;
    QLineEdit *txtOld = nullptr;
    QLineEdit *txtNew = nullptr;
    QLineEdit *txtConferma = nullptr;
    QPushButton *cmdOKChange = nullptr;

    // Opens the change window through the login window's button and waits until it is active,
    // since the next steps type into its fields.
    void openChangeWindow()
    {
        ShellFixture::showActive(login);
        clickOn(control<QPushButton>(login, "btnCambiaPassword"));
        QVERIFY(QTest::qWaitForWindowActive(change));
    }

    void typeChange(const QString &oldText, const QString &newText, const QString &confirm)
    {
        // Fills old, new and confirmation in that order, focusing each field before typing into
        // it.
        for (auto [field, text] : { std::pair { txtOld, oldText }, { txtNew, newText }, { txtConferma, confirm } }) {
            field->setFocus();
            typeText(field, text);
        }
    }

private slots:
    void init()
    {
        fx = std::make_unique<ShellFixture>();
        // Every test starts with this password stored. readStored reports it as "PRIMAVERA", as
        // the change tests check.
        fx->setPassword(QStringLiteral("primavera"));
        login = fx->flow->password();
        txtPassword = control<QLineEdit>(login, "txtPassword");
        cmdOK = control<QPushButton>(login, "cmdOK");
        change = fx->flow->cambiaPassword();
        txtOld = control<QLineEdit>(change, "txtPasswordOld");
        txtNew = control<QLineEdit>(change, "txtPasswordNew");
        txtConferma = control<QLineEdit>(change, "txtConferma");
        cmdOKChange = control<QPushButton>(change, "cmdOK");
    }

    void cleanup() { fx.reset(); }

    void startUpShowsOnlyTheLoginWindow()
    {
        // Nothing is visible until the login window is shown, and after that it is the only
        // visible window.
        QCOMPARE(fx->visible(), QStringList());
        ShellFixture::showActive(login);
        QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
        QCOMPARE(login->windowTitle(), QStringLiteral(" Velbano - Autenticazione"));
        QCOMPARE(login->focusWidget(), txtPassword);
        QVERIFY(!cmdOK->isEnabled());
        QCOMPARE(txtPassword->echoMode(), QLineEdit::Password);
    }

    void fixedFramesHaveNoTitleBarButtons_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QSize>("size");
        // The integers index fx->windows(): 0 is login and 2 is the change-password window. Each
        // frame is fixed at the given size, with a title but no title-bar buttons and no system
        // menu.
        QTest::newRow("login") << 0 << QSize(388, 405);
        QTest::newRow("change password") << 2 << QSize(411, 418);
    }

    void fixedFramesHaveNoTitleBarButtons()
    {
        QFETCH(int, window);
        QFETCH(QSize, size);
        QWidget *w = fx->windows().at(window);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags
                  & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                     | Qt::WindowSystemMenuHint)));
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
    }

    void okFollowsTheTrimmedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<bool>("enabled");
        // OK follows the text with blanks trimmed. "  x  " enables it. "   " does not, and neither
        // does " a" after one backspace, which leaves " ".
        QTest::newRow("blanks only") << "   " << 0 << false;
        QTest::newRow("one letter") << "x" << 0 << true;
        QTest::newRow("letter among blanks") << "  x  " << 0 << true;
        QTest::newRow("typed, then erased") << "ab" << 2 << false;
        QTest::newRow("erased down to blanks") << " a" << 1 << false;
    }

    void okFollowsTheTrimmedText()
    {
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(bool, enabled);
        ShellFixture::showActive(login);
        typeText(txtPassword, typed);
        // Backspaces arrive as key events after typing, so the button must follow erasing as well
        // as typing.
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(txtPassword, Qt::Key_Backspace);
        QCOMPARE(cmdOK->isEnabled(), enabled);
    }

    void loginChecksTheNormalisedPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("viaEnter");
        QTest::addColumn<bool>("accepted");
        // Login trims the typed text and turns ASCII letters to capitals before comparing. "
        // primavera   " and "PrimaVera" pass, but a blank inside, one letter short or one letter
        // more fail. Stored "città" is kept as "CITTà", so typed "CITTà" passes while "CITTÀ"
        // fails, because the accented letter keeps its own case.
        QTest::newRow("as stored") << "primavera"
                                   << "PRIMAVERA" << false << true;
        QTest::newRow("lower case") << "primavera"
                                    << "primavera" << false << true;
        QTest::newRow("lower case with blanks") << "primavera"
                                                << "  primavera   " << false << true;
        QTest::newRow("mixed case, Enter") << "primavera"
                                           << "PrimaVera" << true << true;
        QTest::newRow("one letter short") << "primavera"
                                          << "primaver" << false << false;
        QTest::newRow("one letter more, Enter") << "primavera"
                                                << "primaveraa" << true << false;
        QTest::newRow("blank inside") << "primavera"
                                      << "prima vera" << false << false;
        QTest::newRow("accented, same case") << "città"
                                             << "CITTà" << false << true;
        QTest::newRow("accented letter keeps its case") << "città"
                                                        << "CITTÀ" << false << false;
    }

    void loginChecksTheNormalisedPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, viaEnter);
        QFETCH(bool, accepted);
        // Stores the row's password over the one init wrote, before the window is shown.
        fx->setPassword(stored);
        ShellFixture::showActive(login);
        typeText(txtPassword, typed);
        if (viaEnter)
            QTest::keyClick(txtPassword, Qt::Key_Return);
        else
            clickOn(cmdOK);

        // On success the launcher is the only visible window and the login field keeps what was
        // typed. On refusal one plain message appears, the field is emptied, OK goes off and focus
        // returns to the field.
        if (accepted) {
            QCOMPARE(fx->messages.texts(), QStringList());
            QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
            QCOMPARE(txtPassword->text(), typed);
        } else {
            QCOMPARE(fx->messages.texts(), QStringList { kWrong });
            QCOMPARE(fx->messages.shown().first().kind, MessageBox::Plain);
            QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
            QCOMPARE(txtPassword->text(), QString());
            QVERIFY(!cmdOK->isEnabled());
            QCOMPARE(login->focusWidget(), txtPassword);
        }
        // Neither outcome asks the program to end.
        QCOMPARE(fx->endRequests, 0);
    }

    void enterWithBlanksDoesNothing()
    {
        ShellFixture::showActive(login);
        // With only blanks OK is off. Enter then neither checks the password nor clears the field.
        typeText(txtPassword, QStringLiteral("   "));
        QTest::keyClick(txtPassword, Qt::Key_Return);
        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
        QCOMPARE(txtPassword->text(), QStringLiteral("   "));
    }

    void unreadablePasswordFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fieldAfter");
        // A value that cannot be read gives the read-error message and keeps the typed text. A
        // file without the [Accesso] entry, or with an empty value, counts as a wrong password and
        // empties the field.
        QTest::newRow("value not hexadecimal")
            << QByteArray("[Accesso]\r\nValore=G1A2\r\n") << kReadError << "primavera";
        QTest::newRow("blank inside a pair") << QByteArray("[Accesso]\r\nValore=A 12\r\n") << kReadError << "primavera";
        QTest::newRow("no entry") << QByteArray("[Altro]\r\nValore=00\r\n") << kWrong << "";
        QTest::newRow("empty value") << QByteArray("[Accesso]\r\nValore=\r\n") << kWrong << "";
    }

    void unreadablePasswordFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, fieldAfter);
        // Overwrites the file that init wrote with the row's content.
        fx->writeFile(PasswordStore::fileName(), content);
        ShellFixture::showActive(login);
        typeText(txtPassword, QStringLiteral("primavera"));
        clickOn(cmdOK);
        QCOMPARE(fx->messages.texts(), QStringList { message });
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Plain);
        QCOMPARE(txtPassword->text(), fieldAfter);
        QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
    }

    void missingPasswordFileRefusesEveryPassword()
    {
        // With no file at all, every password is refused as wrong rather than as a read error.
        QVERIFY(QFile::remove(PasswordStore::filePath()));
        ShellFixture::showActive(login);
        typeText(txtPassword, QStringLiteral("primavera"));
        clickOn(cmdOK);
        QCOMPARE(fx->messages.texts(), QStringList { kWrong });
    }

    void highlightOnlyWhileTheFieldHasFocus()
    {
        // The effPassword frame is visible only while txtPassword has focus. Moving focus to
        // cmdEsci hides it, and returning focus shows it again.
        QFrame *eff = control<QFrame>(login, "effPassword");
        ShellFixture::showActive(login);
        QVERIFY(eff->isVisible());
        control<QPushButton>(login, "cmdEsci")->setFocus();
        QVERIFY(!eff->isVisible());
        txtPassword->setFocus();
        QVERIFY(eff->isVisible());
    }

    void esciEndsTheProgram()
    {
        ShellFixture::showActive(login);
        clickOn(control<QPushButton>(login, "cmdEsci"));
        // cmdEsci requests the end once and leaves no window visible.
        QCOMPARE(fx->endRequests, 1);
        QCOMPARE(fx->visible(), QStringList());
    }

    void captionsNameTheirFields_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        // Each field's accessible name must equal its caption text, so a screen reader announces
        // the caption for that field.
        QTest::newRow("login") << 0 << "txtPassword"
                               << "Immetti la password e premi OK.";
        QTest::newRow("old") << 2 << "txtPasswordOld"
                             << "Vecchia password:";
        QTest::newRow("new") << 2 << "txtPasswordNew"
                             << "Nuova password:";
        QTest::newRow("confirmation") << 2 << "txtConferma"
                                      << "Conferma nuova password:";
    }

    void captionsNameTheirFields()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QWidget *w = control<QLineEdit>(fx->windows().at(window), field.toLatin1().constData());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // ---- change-password window ----

    void cambiaPasswordOpensTheEmptyChangeWindow()
    {
        // Text is typed and the window hidden first, so the checks below show that opening it from
        // login empties the fields.
        ShellFixture::showActive(change);
        typeText(txtOld, QStringLiteral("resto"));
        change->hide();
        openChangeWindow();
        QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
        QCOMPARE(change->windowTitle(), QStringLiteral(" Cambia password"));
        QCOMPARE(txtOld->text(), QString());
        QCOMPARE(change->focusWidget(), txtOld);
        // A freshly opened change window has empty fields, focus on the old-password field and OK
        // off.
        QVERIFY(!cmdOKChange->isEnabled());
    }

    void changeOkNeedsAllThreeFields_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        // OK needs all three fields non-empty after trimming. Blanks around text do not matter,
        // and blanks alone count as empty.
        QTest::newRow("all three") << "a"
                                   << "b"
                                   << "c" << true;
        QTest::newRow("old empty") << ""
                                   << "b"
                                   << "c" << false;
        QTest::newRow("new blanks only") << "a"
                                         << "   "
                                         << "c" << false;
        QTest::newRow("confirmation empty") << "a"
                                            << "b"
                                            << "" << false;
        QTest::newRow("all with blanks around") << " a "
                                                << " b"
                                                << "c " << true;
    }

    void changeOkNeedsAllThreeFields()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        openChangeWindow();
        typeChange(oldText, newText, confirm);
        QCOMPARE(cmdOKChange->isEnabled(), enabled);
    }

    void changeOkGoesOffWhenAFieldIsEmptied()
    {
        openChangeWindow();
        typeChange(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        QVERIFY(cmdOKChange->isEnabled());
        // For each field in turn: emptying it must turn OK off, and typing the saved text back
        // must turn OK on again.
        for (QLineEdit *field : { txtOld, txtNew, txtConferma }) {
            const QString kept = field->text();
            clearField(field);
            QVERIFY2(!cmdOKChange->isEnabled(), qPrintable(field->objectName()));
            typeText(field, kept);
            QVERIFY(cmdOKChange->isEnabled());
        }
    }

    void enterWalksThroughTheThreeFields()
    {
        openChangeWindow();
        typeChange(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        txtOld->setFocus();
        // Enter on the confirmation wraps to the old-password field. Four presses starting on old
        // therefore visit new, confirmation, old and new.
        const QList<QLineEdit *> expected { txtNew, txtConferma, txtOld, txtNew };
        for (QLineEdit *next : expected) {
            QTest::keyClick(change->focusWidget(), Qt::Key_Return);
            QCOMPARE(change->focusWidget(), next);
        }
        // Enter never presses OK.
        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
    }

    void eachFieldShowsOnlyItsHighlight_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("highlight");
        QTest::newRow("old") << "txtPasswordOld"
                             << "effPasswordOld";
        QTest::newRow("new") << "txtPasswordNew"
                             << "effPasswordNew";
        QTest::newRow("confirmation") << "txtConferma"
                                      << "effConferma";
    }

    void eachFieldShowsOnlyItsHighlight()
    {
        QFETCH(QString, field);
        QFETCH(QString, highlight);
        openChangeWindow();
        // Only the focused field's highlight is visible, and none is once focus moves to cmdEsci.
        control<QLineEdit>(change, field.toLatin1().constData())->setFocus();
        for (const char *eff : { "effPasswordOld", "effPasswordNew", "effConferma" })
            QCOMPARE(control<QFrame>(change, eff)->isVisible(), highlight == QLatin1String(eff));
        control<QPushButton>(change, "cmdEsci")->setFocus();
        for (const char *eff : { "effPasswordOld", "effPasswordNew", "effConferma" })
            QVERIFY(!control<QFrame>(change, eff)->isVisible());
    }

    // Refusals leave the window open and the stored password as it was.
    void changeRefused_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("fieldsAfter");
        QTest::addColumn<QString>("focusAfter");

        // A wrong old password empties only the old field and focuses it. A mismatched
        // confirmation empties new and confirmation and focuses new. Case counts, so "Estate"
        // against "estate" is refused. When both are wrong, the old password is reported first.
        QTest::newRow("old password wrong")
            << "autunno"
            << "estate"
            << "estate" << kOldWrong << QStringList { "", "estate", "estate" } << "txtPasswordOld";
        QTest::newRow("confirmation differs")
            << "primavera"
            << "estate"
            << "inverno" << kNotConfirmed << QStringList { "primavera", "", "" } << "txtPasswordNew";
        QTest::newRow("confirmation differs in case only")
            << "primavera"
            << "Estate"
            << "estate" << kNotConfirmed << QStringList { "primavera", "", "" } << "txtPasswordNew";
        QTest::newRow("wrong old is found before the confirmation")
            << "autunno"
            << "estate"
            << "inverno" << kOldWrong << QStringList { "", "estate", "inverno" } << "txtPasswordOld";
    }

    void changeRefused()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QStringList, fieldsAfter);
        QFETCH(QString, focusAfter);
        // The bytes are taken before anything is typed, so the end of the test can show the
        // refusal wrote nothing.
        const QByteArray before = passwordFileBytes();
        openChangeWindow();
        typeChange(oldText, newText, confirm);
        clickOn(cmdOKChange);

        QCOMPARE(fx->messages.texts(), QStringList { message });
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Plain);
        QCOMPARE((QStringList { txtOld->text(), txtNew->text(), txtConferma->text() }), fieldsAfter);
        QCOMPARE(change->focusWidget()->objectName(), focusAfter);
        QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
        QCOMPARE(passwordFileBytes(), before);
    }

    // The cipher keeps 255 characters of U+0000..U+00FF; anything else would
    // be stored in a form that never matches again, so it is refused.
    void changeRefusesAPasswordTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<bool>("refused");
        // 255 characters are accepted and 256 refused. Blanks around 255 letters are trimmed
        // first, so that row is accepted. Latin-1 letters fit, while the euro sign and the Greek
        // letter lie beyond U+00FF.
        QTest::newRow("256 characters") << QString(256, u'a') << true;
        QTest::newRow("euro sign") << QStringLiteral("prezzo€") << true;
        QTest::newRow("Greek letter") << QStringLiteral("alfaβ") << true;
        QTest::newRow("255 characters") << QString(255, u'a') << false;
        QTest::newRow("255 characters and blanks around") << " " + QString(255, u'b') + "  " << false;
        QTest::newRow("Latin-1 letters") << QStringLiteral("ÿàçÑ") << false;
    }

    void changeRefusesAPasswordTheFileCannotHold()
    {
        QFETCH(QString, newText);
        QFETCH(bool, refused);
        openChangeWindow();
        // The same text goes into new and confirmation, so only length or character range can
        // cause a refusal.
        typeChange(QStringLiteral("primavera"), newText, newText);
        clickOn(cmdOKChange);

        QCOMPARE(fx->messages.shown().size(), 1);
        const MessageRecorder::Shown shown = fx->messages.shown().first();
        QCOMPARE(shown.kind, MessageBox::Plain);
        if (refused) {
            QVERIFY2(shown.text.startsWith(QStringLiteral("Attenzione: ")), qPrintable(shown.text));
            // This refusal has its own message, different from both a failed confirmation and a
            // write error.
            QVERIFY(shown.text != kNotConfirmed && shown.text != kChangeError);
            QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
            QCOMPARE((QStringList { txtOld->text(), txtNew->text(), txtConferma->text() }),
                     (QStringList { "primavera", "", "" }));
            QCOMPARE(change->focusWidget(), txtNew);
            // A refused password leaves the value init stored.
            QCOMPARE(PasswordStore::readStored(), std::optional<QString>(QStringLiteral("PRIMAVERA")));
        } else {
            QCOMPARE(shown.text, kChanged);
            // An accepted password is stored in the form normalise gives it.
            QCOMPARE(PasswordStore::readStored(), std::optional<QString>(PasswordStore::normalise(newText)));
        }
    }

    void changeStoresTheNormalisedPasswordAndReturnsToLogin()
    {
        ShellFixture::showActive(login);
        // Text typed into login first shows that a successful change empties the login field on
        // return.
        typeText(txtPassword, QStringLiteral("testo"));
        openChangeWindow();
        // The old password matches after normalising "  PRIMAvera ". New "  estate 2026 " matches
        // confirmation "estate 2026" once trimmed. What is stored is "ESTATE 2026", with the inner
        // blank kept.
        typeChange(QStringLiteral("  PRIMAvera "), QStringLiteral("  estate 2026 "), QStringLiteral("estate 2026"));
        clickOn(cmdOKChange);

        QCOMPARE(fx->messages.texts(), QStringList { kChanged });
        QCOMPARE(fx->messages.shown().first().kind, MessageBox::Plain);
        QCOMPARE(PasswordStore::readStored(), std::optional<QString>(QStringLiteral("ESTATE 2026")));
        // Afterwards the login window is the only visible one, with an empty field, OK off and
        // focus on the field.
        QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
        QCOMPARE(txtPassword->text(), QString());
        QVERIFY(!cmdOK->isEnabled());
        QCOMPARE(login->focusWidget(), txtPassword);
    }

    void nextLoginTakesOnlyTheNewPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // After the change to "ESTATE", the old password is refused. The new one passes in any
        // case and with blanks around it.
        QTest::newRow("old password") << "primavera" << false;
        QTest::newRow("new, lower case") << "estate" << true;
        QTest::newRow("new, mixed case with blanks") << "  eStAtE " << true;
    }

    void nextLoginTakesOnlyTheNewPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        openChangeWindow();
        typeChange(QStringLiteral("primavera"), QStringLiteral("ESTATE"), QStringLiteral("ESTATE"));
        clickOn(cmdOKChange);
        // Clears the success message from the change, so only the login's messages are compared.
        fx->messages.clear();
        QVERIFY(QTest::qWaitForWindowActive(login));
        typeText(txtPassword, typed);
        QTest::keyClick(txtPassword, Qt::Key_Return);
        QCOMPARE(fx->visible(), accepted ? QStringList { "TfrmAvvio" } : QStringList { "TfrmPassword" });
        QCOMPARE(fx->messages.texts(), accepted ? QStringList() : QStringList { kWrong });
    }

    void chiudiWritesNothingAndReturnsToLogin()
    {
        const QByteArray before = passwordFileBytes();
        ShellFixture::showActive(login);
        typeText(txtPassword, QStringLiteral("testo"));
        openChangeWindow();
        typeChange(QStringLiteral("primavera"), QStringLiteral("estate"), QStringLiteral("estate"));
        // cmdEsci stores nothing even with three valid entries, and returns to an emptied login
        // field.
        clickOn(control<QPushButton>(change, "cmdEsci"));

        QCOMPARE(fx->messages.texts(), QStringList());
        QCOMPARE(fx->visible(), QStringList { "TfrmPassword" });
        QCOMPARE(txtPassword->text(), QString());
        QCOMPARE(login->focusWidget(), txtPassword);
        QCOMPARE(passwordFileBytes(), before);
    }

    void changeWithUnreadableFileKeepsEverything()
    {
        // A stored value that cannot be read makes the change fail with the change-error message,
        // and all three entries stay as typed.
        fx->writeFile(PasswordStore::fileName(), "[Accesso]\r\nValore=ZZ\r\n");
        openChangeWindow();
        typeChange(QStringLiteral("primavera"), QStringLiteral("estate"), QStringLiteral("estate"));
        clickOn(cmdOKChange);
        QCOMPARE(fx->messages.texts(), QStringList { kChangeError });
        QCOMPARE((QStringList { txtOld->text(), txtNew->text(), txtConferma->text() }),
                 (QStringList { "primavera", "estate", "estate" }));
        QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
    }

    void changeThatCannotBeWrittenKeepsEverything_data()
    {
        QTest::addColumn<bool>("fullDisk");
        // Writing fails in two ways: the password file is made read-only, or a small disk is
        // filled.
        QTest::newRow("write-protected password file") << false;
        QTest::newRow("disk full") << true;
    }

    void changeThatCannotBeWrittenKeepsEverything()
    {
        QFETCH(bool, fullDisk);
        SmallDisk disk;
        if (fullDisk) {
            // The row skips unless a small disk can serve the fixture's folder. The password is
            // then set again, and only after that is the disk filled.
            VELBANO_SKIP_UNLESS_SMALL_DISK(disk, fx->folder.path());
            fx->setPassword(QStringLiteral("primavera"));
            QVERIFY(disk.fill());
        } else {
            QFile file(PasswordStore::filePath());
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser));
            // Some accounts, such as an administrator, can still write a read-only file. The row
            // then has nothing to test and skips.
            if (QFileInfo(file).isWritable())
                QSKIP("write protection does not hold for this user");
        }
        openChangeWindow();
        typeChange(QStringLiteral("primavera"), QStringLiteral("estate"), QStringLiteral("estate"));
        clickOn(cmdOKChange);
        QCOMPARE(fx->messages.texts(), QStringList { kChangeError });
        QCOMPARE(fx->visible(), QStringList { "TfrmCambiaPassword" });
        // The value read back is still the one stored before the change was tried.
        QCOMPARE(PasswordStore::readStored(), std::optional<QString>(QStringLiteral("PRIMAVERA")));
    }
};

VELBANO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
