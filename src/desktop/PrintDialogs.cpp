#include "desktop/PrintDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QWidgetAction>

namespace {

PrintDialogs::Handler &printDialogsHandler()
{
    static PrintDialogs::Handler h;
    return h;
}

bool holdsZoomBox(QAction *action)
{
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    return widgetAction && widgetAction->defaultWidget()
        && (qobject_cast<QComboBox *>(widgetAction->defaultWidget())
            || widgetAction->defaultWidget()->findChild<QComboBox *>());
}

// The commands the preview keeps, with their Italian names. Qt names only
// some of its actions, so the others are known by their text, in English or
// as Qt's translation gives it.
struct Kept
{
    const char *objectName;
    const char *qtText;
    const char *text;
};
const Kept kKept[] = {
    { "fitWidthAction", "Fit width", "Adatta alla larghezza" },
    { "fitPageAction", "Fit page", "Adatta alla pagina" },
    { "zoomOutAction", "Zoom out", "Riduci" },
    { "zoomInAction", "Zoom in", "Ingrandisci" },
    { "printAction", "Print", "Stampa" },
};

const Kept *kept(const QAction *action)
{
    for (const Kept &k : kKept) {
        if (action->objectName() == QLatin1String(k.objectName) || action->text() == QLatin1String(k.qtText)
            || action->text() == QCoreApplication::translate("QPrintPreviewDialog", k.qtText))
            return &k;
    }
    return nullptr;
}

// The page is prepared and cannot be changed: page set-up, orientation and
// the page and view modes go; zoom and print stay, and full screen and close
// join them.
void trimToolBar(QPrintPreviewDialog &dialog)
{
    auto *toolBar = dialog.findChild<QToolBar *>();
    if (!toolBar)
        return;
    for (QAction *action : toolBar->actions()) {
        if (const Kept *k = kept(action)) {
            action->setObjectName(QLatin1String(k->objectName));
            action->setText(QString::fromUtf8(k->text));
            action->setToolTip(action->text());
        } else if (!holdsZoomBox(action)) {
            action->setVisible(false);
        }
    }
    toolBar->addSeparator();
    QAction *fullScreen = toolBar->addAction(QStringLiteral("Schermo intero"));
    fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    fullScreen->setCheckable(true);
    QObject::connect(fullScreen, &QAction::toggled, &dialog,
                     [&dialog](bool on) { dialog.setWindowState(on ? Qt::WindowFullScreen : Qt::WindowMaximized); });
    QAction *close = toolBar->addAction(QStringLiteral("Chiudi"));
    close->setObjectName(QStringLiteral("closeAction"));
    QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
}

// At 100 % neither fit button is pressed (Qt shows "fit page" pressed until
// the zoom is changed from its own toolbar).
void showNotFitted(QPrintPreviewDialog &dialog)
{
    for (QAction *action : dialog.findChildren<QAction *>()) {
        if (action->objectName() != QLatin1String("fitPageAction") || !action->actionGroup())
            continue;
        QActionGroup *fit = action->actionGroup();
        fit->setExclusive(false);
        for (QAction *each : fit->actions())
            each->setChecked(false);
    }
}

// The desktop's dialogs keep their own look, whatever the style sheet of the
// window that opens them.
void keepOwnLook(QDialog &dialog)
{
    dialog.setStyleSheet(QStringLiteral("QDialog { background: palette(window); }"));
}

} // namespace

bool PrintDialogs::print(QWidget *parent, QPrinter &printer, const Paint &paint)
{
    if (printDialogsHandler())
        return printDialogsHandler()(Print, printer, paint);
    QPrintDialog dialog(&printer, parent);
    keepOwnLook(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(&printer);
    return true;
}

void PrintDialogs::preview(QWidget *parent, QPrinter &printer, const Paint &paint)
{
    if (printDialogsHandler()) {
        printDialogsHandler()(Preview, printer, paint);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    keepOwnLook(dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    trimToolBar(dialog);
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
        showNotFitted(dialog);
    }
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

void PrintDialogs::setHandler(Handler h)
{
    printDialogsHandler() = std::move(h);
}
