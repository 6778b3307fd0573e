/*
 * Drives the result list view: the constructor hands it a ResultLineModel, a wide delegate and
 * fixed display settings, and watches its viewport for double-clicks. setLines() swaps in sorted
 * lines through the model; find() searches them from the selection with findInList() and remembers
 * the folded text, so the same text again moves on to the next match.
 */
#include "search/ResultListView.h"

#include "desktop/MessageBox.h"
#include "search/ResultLineModel.h"
#include "storage/Text.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kItemWidth = 1600;

// Every item is as wide as the widest line can be, so the list scrolls
// sideways over whole lines.
class WideItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every item gets at least 1600 pixels of width, keeping the style's height.
        return { std::max(kItemWidth, size.width()), size.height() };
    }
};

} // namespace

ResultListView::ResultListView(QListView *view, QLineEdit *findEdit, QWidget *window)
    : QObject(window)
    , m_view(view)
    , m_viewport(view->viewport())
    , m_findEdit(findEdit)
    , m_window(window)
    , m_model(new ResultLineModel(this))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(new WideItemDelegate(m_view));
    // One size for every item: the view never measures the lines one by one.
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setWordWrap(false);
    // Double-clicks reach the viewport, not the view itself, so the filter sits there.
    m_viewport->installEventFilter(this);
}

void ResultListView::setLines(ResultLineStore lines)
{
    m_model->setLines(std::move(lines));
    // The old selection refers to rows of the replaced lines.
    m_view->clearSelection();
}

void ResultListView::clear()
{
    m_model->clear();
}

qsizetype ResultListView::count() const
{
    return m_model->lines().size();
}

const ResultLineStore &ResultListView::lines() const
{
    return m_model->lines();
}

static int selectedRow(const QListView *view)
{
    const QModelIndexList rows = view->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResultListView::find()
{
    if (count() == 0) {
        MessageBox::plain(m_window, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    const auto select = [this](int row) {
        const QModelIndex index = m_model->index(row);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(index);
    };
    int selected = selectedRow(m_view);
    if (selected < 0) {
        // With nothing selected, row 0 is selected first and serves as the start.
        selected = 0;
        select(0);
    }
    const QString typed = m_findEdit->text();
    const QString needle = Text::lowerAZ(typed);
    // Compared after folding A-Z, so "Roma" after "roma" counts as the same text.
    const bool sameText = needle == m_lastFindText;
    // The same text starts from the selected row without testing it, so it finds the next match; a
    // new text starts at row 0 and tests it too. When nothing matches, the selection stays.
    const qsizetype found = findInList(m_model->lines(), typed, sameText ? selected : 0, !sameText);
    if (found >= 0)
        select(int(found));
    m_lastFindText = needle;
}

qint64 ResultListView::selectedPosition() const
{
    const int row = selectedRow(m_view);
    return row < 0 ? 0 : m_model->lines().position(row);
}

QString ResultListView::selectedText() const
{
    const int row = selectedRow(m_view);
    return row < 0 ? QString() : m_model->lines().text(row);
}

bool ResultListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
        // The double-click is consumed once the signal is sent, so the view does not act on it
        // further.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
