#include "output/ImportWindow.h"

#include "ui_ImportWindow.h"

#include "desktop/BusyCursor.h"
#include "desktop/FileDialog.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "output/CardImport.h"
#include "output/sheets/CardRows.h"
#include "output/sheets/Sheets.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogTexts.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

using F = TSchedaFrancobollo;

constexpr int kPreviewRows = 5;
constexpr int kListedProblems = 500;
constexpr int kPreviewRowHeight = 21;

const QString kNoFile = QStringLiteral("Attenzione: scegliere prima il file da cui importare le schede.");
const QString kNoMapping
    = QStringLiteral("Attenzione: nessuna colonna del file è associata a un campo della scheda.\n\r\n\r"
                     "Scegliere nell'elenco delle colonne il campo che ciascuna riempie.");
const QString kUnreadable = QStringLiteral("Attenzione: il file scelto non può essere letto come foglio di calcolo.");
const QString kNoCards = QStringLiteral("Il file non contiene schede da importare.");
const QString kSaveFailure = QStringLiteral("Attenzione: il sistema non permette di salvare il file.\n\r\n\r"
                                            "Accertarsi che il file non sia già aperto in un altro programma.");
const QString kLeaveOut = QStringLiteral("(non importare)");

QString problemsMessage(qint64 count)
{
    return QStringLiteral("Attenzione: il file contiene %1 %2; nessuna scheda è stata importata.\n\r\n\r"
                          "Correggere il file, oppure scegliere di tagliare i testi troppo lunghi.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("problema") : QStringLiteral("problemi"));
}

QString addedMessage(qint64 count)
{
    if (count == 1)
        return QStringLiteral("È stata aggiunta 1 scheda all'archivio.");
    return QStringLiteral("Sono state aggiunte %1 schede all'archivio.").arg(count);
}

void setUpTable(QTableWidget *table)
{
    QHeaderView *rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kPreviewRowHeight + 4);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

} // namespace

ImportWindow::ImportWindow(QWidget *opener, const QString &catalogFile)
    : QDialog(opener)
    , ui(std::make_unique<Ui::ImportWindow>())
    , m_catalogFile(Text::trimmed(catalogFile))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);

    setUpTable(ui->grdColonne);
    ui->grdColonne->setColumnCount(3);
    ui->grdColonne->setHorizontalHeaderLabels(
        { QStringLiteral("Col."), QStringLiteral("Intestazione"), QStringLiteral("Campo della scheda") });
    ui->grdColonne->setColumnWidth(0, 40);
    ui->grdColonne->setColumnWidth(1, 120);
    ui->grdColonne->horizontalHeader()->setStretchLastSection(true);
    setUpTable(ui->grdAnteprima);
    QStringList captions;
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        captions.append(ColumnMapping::fieldCaption(field));
    ui->grdAnteprima->setColumnCount(ColumnMapping::FieldCount);
    ui->grdAnteprima->setHorizontalHeaderLabels(captions);
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        ui->grdAnteprima->setColumnWidth(field, CardRows::columns()[field].width / 2);

    m_hints = new HintLine(this, [this](QWidget *under) { updateHint(under); });

    connect(ui->cmdApri, &QAbstractButton::clicked, this, &ImportWindow::cmdApriClick);
    connect(ui->cmdImporta, &QAbstractButton::clicked, this, &ImportWindow::cmdImportaClick);
    connect(ui->cmdSalvaCome, &QAbstractButton::clicked, this, &ImportWindow::cmdSalvaComeClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &ImportWindow::cmdEsciClick);
    connect(ui->cboFoglio, &QComboBox::activated, this, &ImportWindow::cboFoglioChange);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::cmdApriClick()
{
    const QString path = FileDialog::getOpenFileName(
        this, QStringLiteral("Scegli il file da cui importare le schede"), QString(),
        QStringLiteral("Fogli di calcolo (*.csv *.txt *.ods *.xlsx *.xls);;Tutti i file (*)"));
    if (!path.isEmpty())
        openFile(path);
}

bool ImportWindow::openFile(const QString &path)
{
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    {
        BusyCursor busy;
        busy.show();
        if (!reader->open(path)) {
            MessageBox::warning(this, kUnreadable);
            return false;
        }
    }
    m_path = path;
    ui->lblFile->setText(QStringLiteral("File da importare: ") + QFileInfo(path).fileName());
    ui->lblFile->setToolTip(QDir::toNativeSeparators(path));
    const QStringList sheets = reader->sheetNames();
    ui->cboFoglio->clear();
    for (const QString &name : sheets)
        ui->cboFoglio->addItem(name.isEmpty() ? QStringLiteral("(unico)") : name);
    ui->cboFoglio->setEnabled(sheets.size() > 1);
    showProblems({}, 0);
    return loadSheet(*reader, 0);
}

void ImportWindow::cboFoglioChange(int index)
{
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(m_path);
    if (!reader->open(m_path)) {
        MessageBox::warning(this, kUnreadable);
        return;
    }
    loadSheet(*reader, index);
}

// The header and the first rows of the sheet, and the mapping guessed from
// the header.
bool ImportWindow::loadSheet(SheetReader &reader, int index)
{
    m_header.clear();
    m_previewRows.clear();
    if (!reader.selectSheet(index)) {
        MessageBox::warning(this, kUnreadable);
        return false;
    }
    CardImport::readHeader(reader, m_header);
    QStringList cells;
    while (m_previewRows.size() < kPreviewRows && reader.readRow(cells)) {
        if (!Text::trimmed(cells.join(QString())).isEmpty())
            m_previewRows.append(cells);
    }
    m_mapping = ColumnMapping::guess(m_header);
    showMapping();
    showPreview();
    return true;
}

void ImportWindow::showMapping()
{
    QTableWidget *grid = ui->grdColonne;
    grid->clearContents();
    grid->setRowCount(int(m_header.size()));
    m_fieldBoxes.clear();
    for (int column = 0; column < m_header.size(); ++column) {
        grid->setItem(column, 0, new QTableWidgetItem(SheetCells::columnName(column)));
        grid->setItem(column, 1, new QTableWidgetItem(Text::trimmed(m_header[column])));
        auto *box = new QComboBox(grid);
        box->setObjectName(QStringLiteral("cboCampo%1").arg(column + 1));
        box->setAccessibleName(QStringLiteral("Campo della colonna %1").arg(SheetCells::columnName(column)));
        box->addItem(kLeaveOut, ColumnMapping::None);
        for (int field = 0; field < ColumnMapping::FieldCount; ++field)
            box->addItem(ColumnMapping::fieldCaption(field), field);
        box->setCurrentIndex(box->findData(m_mapping.field(column)));
        m_hints->watch(box);
        connect(box, &QComboBox::activated, this, &ImportWindow::mappingChanged);
        grid->setCellWidget(column, 2, box);
        m_fieldBoxes.append(box);
    }
}

// A field chosen for one column leaves the column that had it.
void ImportWindow::mappingChanged()
{
    auto *changed = qobject_cast<QComboBox *>(sender());
    const int column = int(m_fieldBoxes.indexOf(changed));
    if (column < 0)
        return;
    m_mapping.setField(column, changed->currentData().toInt());
    for (int other = 0; other < m_fieldBoxes.size(); ++other)
        m_fieldBoxes[other]->setCurrentIndex(m_fieldBoxes[other]->findData(m_mapping.field(other)));
    showPreview();
}

void ImportWindow::showPreview()
{
    CardImport preview(m_mapping, true);
    for (int i = 0; i < m_previewRows.size(); ++i)
        preview.addRow(i + 1, m_previewRows[i]);
    QTableWidget *grid = ui->grdAnteprima;
    grid->clearContents();
    grid->setRowCount(int(preview.cardCount()));
    for (qint64 i = 0; i < preview.cardCount(); ++i) {
        F card;
        preview.card(i, card);
        const QStringList cells = CardRows::row(card);
        for (int field = 0; field < cells.size(); ++field)
            grid->setItem(int(i), field, new QTableWidgetItem(cells[field]));
    }
}

void ImportWindow::cmdImportaClick()
{
    if (m_path.isEmpty()) {
        MessageBox::warning(this, kNoFile);
        return;
    }
    if (m_mapping.isEmpty()) {
        MessageBox::warning(this, kNoMapping);
        return;
    }
    BusyCursor busy;
    busy.show();
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(m_path);
    if (!reader->open(m_path) || !reader->selectSheet(std::max(0, ui->cboFoglio->currentIndex()))) {
        MessageBox::warning(this, kUnreadable);
        return;
    }
    CardImport import(m_mapping, ui->chkTaglia->isChecked());
    if (!import.read(*reader) && !reader->errorString().isEmpty()) {
        MessageBox::warning(this, kUnreadable);
        return;
    }
    if (!import.problems().isEmpty()) {
        QStringList lines;
        for (const CardImport::Problem &p : import.problems()) {
            if (lines.size() == kListedProblems)
                break;
            lines.append(
                CardImport::describe(p, p.column < m_header.size() ? Text::trimmed(m_header[p.column]) : QString()));
        }
        showProblems(lines, import.problems().size());
        MessageBox::warning(this, problemsMessage(import.problems().size()));
        return;
    }
    showProblems({}, 0);
    if (import.cardCount() == 0) {
        MessageBox::information(this, kNoCards);
        return;
    }
    CatalogFile catalog(m_catalogFile);
    if (!catalog.open(CatalogFile::Mode::Write, [&busy] { busy.show(); }) || import.append(catalog) == 0) {
        catalog.close();
        MessageBox::error(this, CatalogTexts::accessFailure());
        return;
    }
    catalog.close();
    m_added += import.cardCount();
    ui->panInfo->setText(addedMessage(import.cardCount()));
    MessageBox::information(this, addedMessage(import.cardCount()));
}

void ImportWindow::showProblems(const QStringList &lines, qint64 count)
{
    ui->lstProblemi->clear();
    ui->lstProblemi->addItems(lines);
    if (count > lines.size())
        ui->lstProblemi->addItem(QStringLiteral("… e altri %1.").arg(count - lines.size()));
    ui->lblProblemi->setText(count == 0 ? QStringLiteral("Problemi trovati nel file: nessuno")
                                        : QStringLiteral("Problemi trovati nel file: %1").arg(count));
}

void ImportWindow::cmdSalvaComeClick()
{
    const QString name = QFileInfo(m_catalogFile).completeBaseName();
    const QString path = FileDialog::getSaveFileName(
        this, QStringLiteral("Salva le schede come"),
        QStringLiteral("Cartella di lavoro Excel (*.xlsx);;Foglio di calcolo OpenDocument (*.ods);;"
                       "CSV con punto e virgola (*.csv)"),
        name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const Sheets::Format format = suffix == u"csv" ? Sheets::Format::Csv
        : suffix == u"ods"                         ? Sheets::Format::Ods
                                                   : Sheets::Format::Xlsx;
    QString error;
    bool written;
    {
        BusyCursor busy;
        busy.show();
        written = CardRows::write(m_catalogFile, *Sheets::writer(format), path, &error);
    }
    if (!written) {
        MessageBox::warning(this, kSaveFailure);
        return;
    }
    MessageBox::information(
        this,
        QStringLiteral("Le schede dell'archivio sono state salvate nel file %1.").arg(QDir::toNativeSeparators(path)));
}

void ImportWindow::cmdEsciClick()
{
    close();
}

// The buttons and the check box show their hint; the window's background
// empties the line; the rest leave it as it is.
void ImportWindow::updateHint(QWidget *under)
{
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            ui->panInfo->setText(w->statusTip());
            return;
        }
    }
    if (!under || under == this || under == ui->panContainer || under == ui->shpSfondo || under == ui->shpInfo)
        ui->panInfo->clear();
}
