// Writes the installation's manual "Guida.pdf": a title page, then each help
// topic on pages of its own, the pages numbered. The texts are the help
// window's own.
#include "app/HelpTopics.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

namespace {

QString titlePage()
{
    return QStringLiteral("<div style=\"text-align:center\">"
                          "<p style=\"font-size:40pt; font-weight:bold; color:#1F3A5F\"><br><br><br>Velbano</p>"
                          "<p style=\"font-size:20pt\">Il catalogo dei francobolli per collezionisti e studiosi di "
                          "filatelia</p>"
                          "<p style=\"font-size:24pt; font-weight:bold; color:#DC143C\"><br><br>Guida all'utilizzo del "
                          "software</p></div>");
}

QString topicPages(HelpTopics::Topic topic)
{
    QString html = QStringLiteral("<h1 style=\"page-break-before:always; font-size:18pt; color:#DC143C\">%1</h1>")
                       .arg(HelpTopics::title(topic).toHtmlEscaped());
    for (const QString &paragraph : HelpTopics::paragraphs(topic))
        html += QStringLiteral("<p style=\"font-size:11pt\">%1</p>").arg(paragraph.toHtmlEscaped());
    return html;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velbano-mkguida GUIDA.PDF\n");
        return 2;
    }
    QString html = titlePage();
    for (HelpTopics::Topic topic : HelpTopics::all())
        html += topicPages(topic);

    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setTitle(QStringLiteral("Velbano - Guida all'utilizzo del software"));
    pdf.setCreator(QStringLiteral("Velbano"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                  QPageLayout::Millimeter));
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Verdana"), 11));
    document.setHtml(html);
    // Without a page size of its own the document is laid out on the
    // writer's pages with the page number at the foot of each.
    document.print(&pdf);
    return 0;
}
