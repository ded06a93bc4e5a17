/*
 * A Qt data grid built on a tree view over a chain of models: the row model fRows feeds the filter
 * and sort proxy fFilter, which feeds the grouping proxy fGroups that the view shows. Around the
 * view sit a custom header (click to sort, drag onto the group-by box to group), a filter row of
 * per-column editors, a footer of column summaries and a group-by box of ungroup buttons.
 * updateGeometries places the header, filter row and footer in the view's viewport margins, and
 * each of them follows the header's sections as they scroll, resize and move. An optional fixed
 * column is painted over the sections scrolled under it, and indexAt, visualRect and ColumnAtX are
 * adjusted to match. Group expansion is stored as group paths that differ from a default, so it
 * survives the group model's resets.
 */
#include "shell/ui/DataGrid.h"

#include "core/base/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Pixels on either side of a section's right edge where a press counts as grabbing the resize
// handle; with an edge at x 120, presses from 116 to 124 go to QHeaderView's own resizing instead
// of sorting or dragging.
constexpr int ResizeHandleMargin = 4;

// Shown across the filter row while no editor is in use.
QString FilterRowPrompt()
{
    return Tr(QStringLiteral("STR_GRID_FILTER_ROW_PROMPT"), QStringLiteral("Click here to define filter"));
}

// Shown in the group-by box while no column is grouped.
QString GroupByBoxPrompt()
{
    return Tr(QStringLiteral("STR_GRID_GROUP_BY_BOX"),
        QStringLiteral("Drag a column header here to group by that column"));
}

// Check boxes drawn in the middle of their cell, grayed for Null.
class TGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Items with no check state are painted as usual; otherwise the background and selection are
    // drawn first, then the indicator alone, centred on the cell.
    void paint(
        QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override
    {
        const QVariant check = aIndex.data(Qt::CheckStateRole);
        if (!check.isValid()) {
            QStyledItemDelegate::paint(aPainter, aOption, aIndex);
            return;
        }
        QStyleOptionViewItem option(aOption);
        initStyleOption(&option, aIndex);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The style sizes the indicator only for an item that says it has one.
        QStyleOptionViewItem box(option);
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        // Without the indicator and the text, the base control draws only the cell's background
        // and selection, so no left-aligned box or text appears beside the centred one.
        option.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        option.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
        // The indicator keeps the size the style gave it and is centred on the full cell
        // rectangle.
        box.rect = QRect(QPoint(0, 0), indicator.size());
        box.rect.moveCenter(aOption.rect.center());
        // The focus state is removed so the indicator itself draws no focus frame.
        box.state = box.state & ~QStyle::State_HasFocus;
        switch (Qt::CheckState(check.toInt())) {
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
        case Qt::Unchecked:
            box.state |= QStyle::State_Off;
            break;
        case Qt::PartiallyChecked:
            box.state |= QStyle::State_NoChange;
            break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, aPainter, widget);
    }
};

} // namespace

// ---- header: sort on click, drag onto the group-by box ----

class TGridHeader : public QHeaderView
{
public:
    // Section clicks are handled by the press and release overrides below instead of the base
    // class's click handling.
    TGridHeader(TDataGrid& aGrid, QWidget* aParent)
        : QHeaderView(Qt::Horizontal, aParent)
        , fGrid(aGrid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(true);
        // The last section keeps the width it is given instead of filling the rest of the header.
        setStretchLastSection(false);
    }

protected:
    // Only a left press away from any resize handle, with section moving off, is taken here: the
    // column under it (the fixed column where it is painted over others) and the point are kept,
    // and the base class never sees the press. Every other press goes to QHeaderView, and fPressed
    // stays -1 so move and release also go there.
    void mousePressEvent(QMouseEvent* aEvent) override
    {
        fPressed = -1;
        fDragging = false;
        const int x = int(aEvent->position().x());
        if (aEvent->button() != Qt::LeftButton || OnResizeHandle(x) || sectionsMovable()) {
            QHeaderView::mousePressEvent(aEvent);
            return;
        }
        fPressed = fGrid.ColumnAtX(x);
        fPressPosition = aEvent->position().toPoint();
    }

    void mouseMoveEvent(QMouseEvent* aEvent) override
    {
        if (fPressed < 0) {
            QHeaderView::mouseMoveEvent(aEvent);
            return;
        }
        // A drag begins only once the pointer has moved the platform's drag distance (Manhattan)
        // from the press, the group-by box is shown and the column allows grouping; no QDrag is
        // started, only the cursor changes. Until then the press can still end as a sort click.
        if (!fDragging
            && (aEvent->position().toPoint() - fPressPosition).manhattanLength()
                >= QApplication::startDragDistance()
            && fGrid.GroupByBoxVisible() && fGrid.Rows().Column(fPressed).AllowGrouping) {
            fDragging = true;
            setCursor(Qt::DragMoveCursor);
        }
    }

    // A drag ends by testing the release point in the group-by box's coordinates. A click sorts
    // only when released over the column that was pressed: press on column 2 and release on column
    // 3 does nothing. Shift adds the column to the sort instead of replacing it.
    void mouseReleaseEvent(QMouseEvent* aEvent) override
    {
        if (fPressed < 0) {
            QHeaderView::mouseReleaseEvent(aEvent);
            return;
        }
        const int section = fPressed;
        fPressed = -1;
        if (fDragging) {
            fDragging = false;
            unsetCursor();
            // Dropped on the group-by box: grouped by that column.
            QWidget* box = fGrid.GroupByBoxWidget();
            const QPoint inBox = box->mapFromGlobal(mapToGlobal(aEvent->position().toPoint()));
            if (box->isVisible() && box->rect().contains(inBox))
                fGrid.GroupByColumn(section);
            return;
        }
        if (fGrid.ColumnAtX(int(aEvent->position().x())) == section)
            fGrid.HeaderSortClicked(section, aEvent->modifiers() & Qt::ShiftModifier);
    }

    // After normal painting, when the fixed column has scrolled left (FixedShift above 0), its
    // section is painted again at x 0 with its own width, so its caption stays above the cells
    // DrawFixedCell paints there.
    void paintEvent(QPaintEvent* aEvent) override
    {
        QHeaderView::paintEvent(aEvent);
        // The fixed column's caption over the sections scrolled under it.
        const TGridTreeView& view = *fGrid.View();
        if (view.FixedShift() <= 0)
            return;
        QPainter painter(viewport());
        painter.save();
        paintSection(
            &painter, QRect(0, 0, sectionSize(view.fFixedColumn), viewport()->height()), view.fFixedColumn);
        painter.restore();
    }

private:
    // Tests the right edge of every visible section in viewport coordinates, so it holds for
    // scrolled and moved sections.
    bool OnResizeHandle(int aX) const
    {
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const int right = sectionViewportPosition(i) + sectionSize(i);
            if (std::abs(aX - right) <= ResizeHandleMargin)
                return true;
        }
        return false;
    }

    TDataGrid& fGrid;
    // The logical column pressed, or -1 when the current press was left to QHeaderView.
    int fPressed = -1;
    bool fDragging = false;
    QPoint fPressPosition;
};

// ---- filter row ----

class TGridFilterRow : public QWidget
{
public:
    // The prompt takes its colour from the disabled text role, and it lets mouse events through so
    // a click reaches this row's mousePressEvent. The row is made as tall as a line edit, the
    // editors it holds.
    TGridFilterRow(TDataGrid& aGrid, QWidget* aParent)
        : QWidget(aParent)
        , fGrid(aGrid)
    {
        setAutoFillBackground(true);
        fPrompt = new QLabel(FilterRowPrompt(), this);
        fPrompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fPrompt->setContentsMargins(4, 0, 0, 0);
        QPalette palette = fPrompt->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
        fPrompt->setPalette(palette);
        fPrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
        fHeight = QLineEdit().sizeHint().height();
    }

    QSize sizeHint() const override { return { 100, fHeight }; }

    // Deletes the old editors and builds one entry per column, so fEditors[c] always belongs to
    // column c; a column without filtering keeps an entry with no widget. Each change in an editor
    // goes straight to the filter proxy's SetFilterText.
    void Rebuild()
    {
        for (Editor& editor : fEditors)
            delete editor.Widget;
        for (Editor& editor : fEditors)
            delete editor.Button;
        fEditors.clear();
        const TGridRowModel& rows = fGrid.Rows();
        for (int c = 0; c < rows.ColumnCount(); ++c) {
            const TGridColumn& column = rows.Column(c);
            Editor editor;
            if (column.AllowFiltering) {
                if (column.Kind == TGridCellKind::CheckBox) {
                    auto* combo = new QComboBox(this);
                    combo->addItems({ QString(), TGridFilterProxy::FilterChecked(),
                        TGridFilterProxy::FilterUnchecked() });
                    // The current filter text is set before connecting, so building the editors
                    // does not apply the filter again.
                    combo->setCurrentText(fGrid.Filter().FilterText(c));
                    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                        [this, c](const QString& aText) { fGrid.Filter().SetFilterText(c, aText); });
                    editor.Widget = combo;
                } else {
                    auto* edit = new QLineEdit(this);
                    edit->setFrame(false);
                    edit->setText(fGrid.Filter().FilterText(c));
                    QObject::connect(edit, &QLineEdit::textChanged, edit,
                        [this, c](const QString& aText) { fGrid.Filter().SetFilterText(c, aText); });
                    editor.Widget = edit;
                    editor.Edit = edit;
                }
                editor.Widget->installEventFilter(this);
            }
            // The popup button is independent of AllowFiltering, so a column can have a value menu
            // without a text editor.
            if (column.ShowFilterPopup) {
                auto* button = new QToolButton(this);
                button->setText(QStringLiteral("\u25BE"));
                button->setAutoRaise(true);
                QObject::connect(
                    button, &QToolButton::clicked, button, [this, c, button] { ShowValueMenu(c, button); });
                editor.Button = button;
            }
            fEditors.push_back(editor);
        }
        // When the filter already holds a condition, the editors are shown at once instead of the
        // prompt.
        fEditing = fGrid.Filter().IsFiltered();
        Place();
    }

    // Lays each editor out under its header section using viewport positions, so the row follows
    // scrolling, resizing and moving. The button takes min(height, width / 2) at the right: width
    // 100 and height 22 give a 22 wide button and a 76 wide editor at x + 1; width 30 gives a 15
    // wide button and 13 for the editor.
    void Place()
    {
        const QHeaderView* header = fGrid.View()->header();
        const int height = this->height();
        for (int c = 0; c < int(fEditors.size()); ++c) {
            Editor& editor = fEditors[std::size_t(c)];
            // Editors show only in editing mode, while buttons show for every visible column;
            // created after the prompt, they stay above it.
            const bool shown = !header->isSectionHidden(c) && fEditing;
            const int x = header->sectionViewportPosition(c);
            const int width = header->sectionSize(c);
            const int buttonWidth = editor.Button ? std::min(height, width / 2) : 0;
            if (editor.Widget) {
                editor.Widget->setGeometry(x + 1, 0, std::max(0, width - buttonWidth - 2), height);
                editor.Widget->setVisible(shown);
            }
            if (editor.Button) {
                editor.Button->setGeometry(x + width - buttonWidth, 0, buttonWidth, height);
                editor.Button->setVisible(!header->isSectionHidden(c));
            }
        }
        fPrompt->setGeometry(0, 0, width(), height);
        fPrompt->setVisible(!fEditing);
    }

    // Shows aText in the column's editor, which applies it.
    void SetText(int aColumn, const QString& aText)
    {
        // A column without an editor, or one out of range, has the text given straight to the
        // filter proxy.
        if (aColumn < 0 || aColumn >= int(fEditors.size()) || !fEditors[std::size_t(aColumn)].Widget) {
            fGrid.Filter().SetFilterText(aColumn, aText);
            return;
        }
        Editor& editor = fEditors[std::size_t(aColumn)];
        if (editor.Edit)
            editor.Edit->setText(aText);
        else if (auto* combo = qobject_cast<QComboBox*>(editor.Widget))
            combo->setCurrentText(aText);
        // Editing is only turned on here, never off: a text that leaves the filter empty keeps the
        // current mode.
        fEditing = fEditing || fGrid.Filter().IsFiltered();
        Place();
    }

    // Gives only text editors; check-box columns with a combo, and columns without filtering, give
    // null.
    QLineEdit* EditorOf(int aColumn) const
    {
        return aColumn >= 0 && aColumn < int(fEditors.size()) ? fEditors[std::size_t(aColumn)].Edit : nullptr;
    }

    // The editors are emptied with their signals blocked, so no SetFilterText call is made per
    // column; the grid clears the filter proxy itself before calling this. Combo index 0 is the
    // empty item, meaning no condition.
    void Cleared()
    {
        for (Editor& editor : fEditors) {
            if (editor.Edit) {
                const QSignalBlocker blocker(editor.Edit);
                editor.Edit->clear();
            } else if (auto* combo = qobject_cast<QComboBox*>(editor.Widget)) {
                const QSignalBlocker blocker(combo);
                combo->setCurrentIndex(0);
            }
        }
        fEditing = false;
        Place();
    }

protected:
    void mousePressEvent(QMouseEvent* aEvent) override
    {
        // The prompt gives way to the editors; the one under the mouse takes the focus.
        fEditing = true;
        Place();
        // The row has the same left edge and width as the header viewport, so its x picks the
        // header section directly.
        const int column = fGrid.View()->header()->logicalIndexAt(int(aEvent->position().x()));
        if (column >= 0 && column < int(fEditors.size()) && fEditors[std::size_t(column)].Widget)
            fEditors[std::size_t(column)].Widget->setFocus(Qt::MouseFocusReason);
    }

    void resizeEvent(QResizeEvent*) override { Place(); }

    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        // The check is deferred to the event loop so the focus has settled on its new widget;
        // tabbing from one editor to the next then keeps the row in editing mode.
        if (aEvent->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] {
                // Back to the prompt when no editor holds a condition or the focus.
                const bool focused = std::any_of(fEditors.begin(), fEditors.end(),
                    [](const Editor& e) { return e.Widget && e.Widget->hasFocus(); });
                if (!focused && !fGrid.Filter().IsFiltered() && fEditing) {
                    fEditing = false;
                    Place();
                }
            });
        return QWidget::eventFilter(aWatched, aEvent);
    }

private:
    // Widget is the line edit or combo of a filterable column, else null; Edit is set only for a
    // line edit, and Button only when the column shows a filter popup.
    struct Editor
    {
        QWidget* Widget = nullptr;
        QLineEdit* Edit = nullptr;
        QToolButton* Button = nullptr;
    };

    // A modal menu of the proxy's filter list for the column, with the current value filter
    // checked, or the All item when none is set. Each action captures its item by value, since the
    // menu and its list go away once exec returns.
    void ShowValueMenu(int aColumn, QToolButton* aButton)
    {
        QMenu menu;
        const auto current = fGrid.Filter().ValueFilter(aColumn);
        for (const TGridFilterListItem& item : fGrid.Filter().FilterList(aColumn)) {
            QAction* action = menu.addAction(item.Text);
            action->setCheckable(true);
            action->setChecked(current ? (current->Kind == item.Kind && current->Text == item.Text)
                                       : item.Kind == TGridFilterListItem::TKind::All);
            QObject::connect(action, &QAction::triggered, &menu, [this, aColumn, item] {
                fGrid.Filter().SetValueFilter(aColumn, item);
                // A chosen value that filters the rows brings the editors into view; choosing All
                // leaves the mode as it was.
                fEditing = fEditing || fGrid.Filter().IsFiltered();
                Place();
            });
        }
        menu.exec(aButton->mapToGlobal(QPoint(0, aButton->height())));
    }

    TDataGrid& fGrid;
    QLabel* fPrompt = nullptr;
    std::vector<Editor> fEditors;
    bool fEditing = false;
    int fHeight = 0;
};

// ---- footer ----

class TGridFooter : public QWidget
{
public:
    // The footer sits in the view's bottom margin and is drawn entirely by paintEvent.
    TGridFooter(TDataGrid& aGrid, QWidget* aParent)
        : QWidget(aParent)
        , fGrid(aGrid)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

    QSize sizeHint() const override { return { 100, fontMetrics().height() + 6 }; }

protected:
    // Each visible column gets a cell framed at its header section's viewport position, with the
    // group proxy's footer summary text for that column, bold, in the column's horizontal
    // alignment and centred vertically. Columns without a summary are framed only.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QHeaderView* header = fGrid.View()->header();
        const TGridGroupProxy& groups = fGrid.Groups();
        for (int c = 0; c < fGrid.Rows().ColumnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            const QString text = groups.SummaryText(c, groups.FooterSummary(c));
            if (text.isEmpty())
                continue;
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(
                cell.adjusted(3, 0, -3, 0), fGrid.Rows().Column(c).Alignment | Qt::AlignVCenter, text);
        }
    }

private:
    TDataGrid& fGrid;
};

// ---- group-by box ----

class TGridGroupByBox : public QFrame
{
public:
    // The minimum height fits a line-edit-sized button with a margin. The prompt at layout index 0
    // is followed by a stretch that keeps buttons packed to the left.
    TGridGroupByBox(TDataGrid& aGrid, QWidget* aParent)
        : QFrame(aParent)
        , fGrid(aGrid)
    {
        setFrameShape(QFrame::StyledPanel);
        setMinimumHeight(QLineEdit().sizeHint().height() + 8);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        fPrompt = new QLabel(GroupByBoxPrompt(), this);
        layout->addWidget(fPrompt);
        layout->addStretch();
    }

    // Rebuilds one button per grouping column, in grouping order, inserted at positions 0, 1, …
    // before the prompt and the stretch; the prompt hides once there is a button. A click removes
    // that grouping from the group proxy, and the grid rebuilds this box when the grouping
    // changes.
    void Rebuild()
    {
        for (QToolButton* button : fButtons)
            delete button;
        fButtons.clear();
        auto* box = static_cast<QHBoxLayout*>(layout());
        int position = 0;
        for (int column : fGrid.Groups().GroupColumns()) {
            auto* button = new QToolButton(this);
            button->setText(fGrid.Rows().Column(column).Caption + QStringLiteral("  \u00D7"));
            button->setToolTip(
                Tr(QStringLiteral("STR_GRID_UNGROUP"), QStringLiteral("Remove this grouping")));
            QObject::connect(button, &QToolButton::clicked, button,
                [this, column] { fGrid.Groups().RemoveGroupColumn(column); });
            box->insertWidget(position++, button);
            fButtons.push_back(button);
        }
        fPrompt->setVisible(fButtons.empty());
    }

private:
    TDataGrid& fGrid;
    QLabel* fPrompt = nullptr;
    std::vector<QToolButton*> fButtons;
};

// ---- tree view ----

TGridTreeView::TGridTreeView(TDataGrid& aGrid)
    : QTreeView(&aGrid)
    , fGrid(aGrid)
{
    // Editing is off until TDataGrid::SetEditable turns on triggers. The grid delegate draws
    // check-state cells centred for every column not given a delegate of its own.
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setExpandsOnDoubleClick(true);
    setItemDelegate(new TGridDelegate(this));
}

// Reserves viewport margins (header plus filter row at the top, footer at the bottom) and places
// the three widgets in them: with a header of 24, a filter row of 22 and a footer of 20, the
// margins are 46 and 20, the header sits 46 above the viewport and the filter row 22 above it.
void TGridTreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    // The base class lays out the view while the grid's constructor is still creating it and its
    // header, before the filter row exists.
    if (!fGrid.fFilterRow)
        return;
    const int headerHeight
        = header()->isHidden() ? 0 : std::max(header()->minimumHeight(), header()->sizeHint().height());
    const int filterHeight = fGrid.fFilterRow->isHidden() ? 0 : fGrid.fFilterRow->sizeHint().height();
    const int footerHeight = fGrid.fFooter->isHidden() ? 0 : fGrid.fFooter->sizeHint().height();
    setViewportMargins(0, headerHeight + filterHeight, 0, footerHeight);
    const QRect area = viewport()->geometry();
    header()->setGeometry(area.left(), area.top() - headerHeight - filterHeight, area.width(), headerHeight);
    fGrid.fFilterRow->setGeometry(area.left(), area.top() - filterHeight, area.width(), filterHeight);
    fGrid.fFooter->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight);
    fGrid.fFilterRow->Place();
}

// How far the fixed column's left edge has scrolled past the viewport's left edge: a section at
// -30 gives 30. It is 0 when there is no fixed column, it is out of range or hidden, or it is
// still fully in view.
int TGridTreeView::FixedShift() const
{
    if (fFixedColumn < 0 || fFixedColumn >= header()->count() || header()->isSectionHidden(fFixedColumn))
        return 0;
    return std::max(0, -header()->sectionViewportPosition(fFixedColumn));
}

// True only while the fixed column is drawn over others and x falls within its width measured from
// the viewport's left edge.
bool TGridTreeView::InFixedColumn(int aViewportX) const
{
    return FixedShift() > 0 && aViewportX >= 0 && aViewportX < header()->sectionSize(fFixedColumn);
}

// A point over the painted fixed column maps to that column's cell, except on group rows, which
// are drawn as one band across all columns.
QModelIndex TGridTreeView::indexAt(const QPoint& aPoint) const
{
    const QModelIndex index = QTreeView::indexAt(aPoint);
    if (index.isValid() && InFixedColumn(aPoint.x())
        && fGrid.Groups().RowKind(index) != TGridGroupProxy::TRowKind::Group)
        return index.siblingAtColumn(fFixedColumn);
    return index;
}

// The fixed column's cells are reported where they are painted, shifted right by FixedShift, so
// HitTest and anything else placed by visualRect line up with the overlay.
QRect TGridTreeView::visualRect(const QModelIndex& aIndex) const
{
    QRect rect = QTreeView::visualRect(aIndex);
    if (aIndex.isValid() && aIndex.column() == fFixedColumn && rect.isValid())
        rect.translate(FixedShift(), 0);
    return rect;
}

// Paints the fixed column's cell for this row at x 0 with the section's width, clipped to it, with
// its selection taken from the selection model for that cell.
void TGridTreeView::DrawFixedCell(
    QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const
{
    const int shift = FixedShift();
    if (shift <= 0)
        return;
    const QModelIndex cell = aIndex.siblingAtColumn(fFixedColumn);
    QStyleOptionViewItem option(aOption);
    option.rect = QRect(0, aOption.rect.top(), header()->sectionSize(fFixedColumn), aOption.rect.height());
    option.viewItemPosition = QStyleOptionViewItem::Beginning;
    option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(cell));
    aPainter->save();
    aPainter->setClipRect(option.rect);
    // What scrolled under the column is covered, then the cell drawn as in its own place.
    aPainter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, aPainter, this);
    itemDelegateForIndex(cell)->paint(aPainter, option, cell);
    // The edge the other columns pass under.
    aPainter->setPen(option.palette.color(QPalette::Mid));
    aPainter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    aPainter->restore();
}

// Data and footer rows are drawn normally and then get the fixed-column overlay. A group row is
// one band: highlight when selected, else the alternate base colour; branch indicators over
// indentation × (depth + 1) from the first visual column's left edge; then column 0's text in bold
// across the rest of the row. A top-level group has depth 0, so its branch area is one indentation
// wide; a group nested one level is two.
void TGridTreeView::drawRow(
    QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const
{
    if (fGrid.Groups().RowKind(aIndex) != TGridGroupProxy::TRowKind::Group) {
        QTreeView::drawRow(aPainter, aOption, aIndex);
        DrawFixedCell(aPainter, aOption, aIndex);
        return;
    }
    int depth = 0;
    for (QModelIndex parent = aIndex.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    const QRect row = aOption.rect;
    const bool selected = selectionModel()->isSelected(aIndex);
    aPainter->fillRect(row, selected ? aOption.palette.highlight() : aOption.palette.alternateBase());
    const int left = header()->sectionViewportPosition(header()->logicalIndex(0));
    const int branchWidth = indentation() * (depth + 1);
    drawBranches(aPainter, QRect(left, row.top(), branchWidth, row.height()), aIndex);
    QFont font = aOption.font;
    font.setBold(true);
    aPainter->save();
    aPainter->setFont(font);
    QColor pen = aOption.palette.text().color();
    // The selected text colour wins; otherwise column 0's foreground role is used when the model
    // gives one.
    if (selected)
        pen = aOption.palette.highlightedText().color();
    else if (const QVariant foreground = aIndex.siblingAtColumn(0).data(Qt::ForegroundRole);
             foreground.isValid())
        pen = foreground.value<QColor>();
    aPainter->setPen(pen);
    aPainter->drawText(QRect(left + branchWidth + 2, row.top(),
                           std::max(0, row.right() - left - branchWidth - 2), row.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, aIndex.siblingAtColumn(0).data().toString());
    aPainter->restore();
}

void TGridTreeView::scrollContentsBy(int aDx, int aDy)
{
    QTreeView::scrollContentsBy(aDx, aDy);
    // A scrolled picture would carry the fixed column along: drawn anew.
    if (aDx != 0 && fFixedColumn >= 0) {
        viewport()->update();
        header()->viewport()->update();
    }
    // The filter row's editors and the footer's cells are placed by header position, so a
    // horizontal scroll moves them too.
    if (aDx != 0 && fGrid.fFilterRow) {
        fGrid.fFilterRow->Place();
        fGrid.fFooter->update();
    }
}

// Replaces the view's search with one over the grid's incremental-search column only, with keys
// arriving within the platform's keyboard input interval building one prefix: "s" then "m" quickly
// search "sm", while a pause starts again at "m". Data rows are searched in model order, including
// rows under collapsed groups, by their shown text, ignoring case; the first match is focused,
// with its groups expanded. With no match the focus stays and the typed prefix is kept.
void TGridTreeView::keyboardSearch(const QString& aSearch)
{
    const int column = fGrid.IncSearchColumn();
    if (column < 0 || aSearch.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - fLastSearch > QApplication::keyboardInputInterval())
        fSearch.clear();
    fLastSearch = now;
    fSearch += aSearch;
    std::vector<QModelIndex> rows;
    fGrid.AllDataIndexes({}, rows);
    for (const QModelIndex& index : rows) {
        const int row = fGrid.Groups().SourceRow(index);
        if (fGrid.Rows().ShownText(row, column).startsWith(fSearch, Qt::CaseInsensitive)) {
            fGrid.FocusRow(row);
            return;
        }
    }
}

// ---- TDataGrid ----

TDataGrid::TDataGrid(QWidget* aParent)
    : QWidget(aParent)
{
    // The model chain is wired before any widget shows it: the filter proxy reads fRows, the group
    // proxy reads the filter proxy, and the view shows the group proxy.
    fFilter.SetRowModel(&fRows);
    fGroups.SetFilterProxy(&fFilter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    fGroupByBox = new TGridGroupByBox(*this, this);
    fGroupByBox->hide();
    layout->addWidget(fGroupByBox);

    fView = new TGridTreeView(*this);
    // The header, filter row and footer are children of the view, so updateGeometries can put them
    // in its viewport margins; the filter row, footer and group-by box start hidden.
    fHeader = new TGridHeader(*this, fView);
    fView->setHeader(fHeader);
    fFilterRow = new TGridFilterRow(*this, fView);
    fFilterRow->hide();
    fFooter = new TGridFooter(*this, fView);
    fFooter->hide();
    fView->setModel(&fGroups);
    layout->addWidget(fView);

    // A hidden section is resized to 0; skipping that size keeps its last width for
    // SetColumnVisible to restore. Widths are emitted only for changes made outside ApplyLayout
    // and SetColumnVisible, which set fApplying.
    connect(fHeader, &QHeaderView::sectionResized, this, [this](int aColumn, int, int aNewSize) {
        if (aColumn >= 0 && aColumn < int(fWidths.size()) && aNewSize > 0)
            fWidths[std::size_t(aColumn)] = aNewSize;
        fFilterRow->Place();
        fFooter->update();
        if (!fApplying)
            EmitWidths();
    });
    connect(fHeader, &QHeaderView::sectionMoved, this, [this] {
        fFilterRow->Place();
        fFooter->update();
    });
    // Each reset of the group model rebuilds its rows, so expansion is reapplied from
    // fToggledGroups in AfterGroupsReset.
    connect(&fGroups, &QAbstractItemModel::modelReset, this, &TDataGrid::AfterGroupsReset);
    connect(&fGroups, &TGridGroupProxy::GroupingChanged, this, [this] {
        fGroupByBox->Rebuild();
        emit GroupingChanged();
    });
    connect(&fFilter, &TGridFilterProxy::FilterChanged, this, [this] {
        fFooter->update();
        emit FilterChanged();
    });
    // fToggledGroups holds the groups that differ from the default: with expanded-by-default,
    // collapsing a group adds its path and expanding it again removes it, and the other way round
    // otherwise. Changes made by the grid itself run with fRestoringExpansion set and are not
    // recorded.
    connect(fView, &QTreeView::expanded, this, [this](const QModelIndex& aIndex) {
        if (fRestoringExpansion)
            return;
        if (fExpandedByDefault)
            fToggledGroups.remove(GroupPath(aIndex));
        else
            fToggledGroups.insert(GroupPath(aIndex));
    });
    connect(fView, &QTreeView::collapsed, this, [this](const QModelIndex& aIndex) {
        if (fRestoringExpansion)
            return;
        if (fExpandedByDefault)
            fToggledGroups.insert(GroupPath(aIndex));
        else
            fToggledGroups.remove(GroupPath(aIndex));
    });
    // Only data rows are reported, with the row in fRows terms; double-clicking a group row only
    // toggles it.
    connect(fView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& aIndex) {
        if (fGroups.RowKind(aIndex) == TGridGroupProxy::TRowKind::Data)
            emit DataCellDoubleClicked(fGroups.SourceRow(aIndex), aIndex.column());
    });
    connect(fView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& aCurrent) { emit FocusedRowChanged(fGroups.SourceRow(aCurrent)); });
}

TDataGrid::~TDataGrid()
{
    // The view goes before the models it shows (members, freed before the child widgets), and
    // without telling this half-destroyed grid about it.
    fView->blockSignals(true);
    fHeader->blockSignals(true);
    fView->selectionModel()->blockSignals(true);
    disconnect(&fGroups, nullptr, this, nullptr);
    disconnect(&fFilter, nullptr, this, nullptr);
    delete fView;
    fView = nullptr;
}

// Replaces columns and options. With the same column count, the filter, sort and grouping are kept
// and the focused row is focused again after the reset; with a different count they are cleared
// first, since they refer to columns by index. Columns without a width get 100. fApplying keeps
// the section resizes from being emitted as width changes.
void TDataGrid::ApplyLayout(const TGridLayout& aLayout)
{
    fApplying = true;
    const bool sameColumns = int(aLayout.Columns.size()) == fRows.ColumnCount();
    // The same columns over the same rows (captions in a new language, say): the row the user was on
    // stays focused through the model's reset.
    const int focusedRow = sameColumns ? FocusedRow() : -1;
    if (!sameColumns) {
        fFilter.ClearFilter();
        fFilter.SetSortColumns({});
        fGroups.SetGroupColumns({});
    }
    fOptions = aLayout.Options;
    fRows.SetColumns(aLayout.Columns);
    fWidths.assign(aLayout.Columns.size(), 100);
    for (std::size_t c = 0; c < aLayout.Columns.size(); ++c) {
        const TGridColumn& column = aLayout.Columns[c];
        const int width = column.Width > 0 ? column.Width : 100;
        fWidths[c] = width;
        fHeader->resizeSection(int(c), width);
        fHeader->setSectionHidden(int(c), !column.Visible);
    }
    fView->setSelectionBehavior(
        fOptions.SelectFullRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    fView->setSelectionMode(
        fOptions.MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    SetGroupByBoxVisible(fOptions.ShowGroupByBox);
    fFilterRow->Rebuild();
    fGroupByBox->Rebuild();
    UpdateSortIndicator();
    fFooter->update();
    fApplying = false;
    if (focusedRow >= 0)
        FocusRow(focusedRow);
}

// The view's margins depend on whether the row is hidden, so the geometry is recomputed at once.
void TDataGrid::SetFilterRowVisible(bool aVisible)
{
    fFilterRow->setVisible(aVisible);
    fView->updateGeometries();
}

// isHidden reflects the setting itself, where isVisible would be false whenever the grid is not
// shown on screen.
bool TDataGrid::FilterRowVisible() const
{
    return !fFilterRow->isHidden();
}

void TDataGrid::SetFooterVisible(bool aVisible)
{
    fFooter->setVisible(aVisible);
    fView->updateGeometries();
}

void TDataGrid::SetGroupFootersVisible(bool aVisible)
{
    fGroups.SetShowGroupFooters(aVisible);
}

void TDataGrid::SetGroupByBoxVisible(bool aVisible)
{
    fGroupByBox->setVisible(aVisible);
}

bool TDataGrid::GroupByBoxVisible() const
{
    return !fGroupByBox->isHidden();
}

// With moving on, header presses go to QHeaderView, so sorting by click and dragging onto the
// group-by box no longer happen.
void TDataGrid::SetColumnMovingAllowed(bool aAllowed)
{
    fHeader->setSectionsMovable(aAllowed);
}

// Editing starts on a click on a selected cell, the edit key, or any key pressed.
void TDataGrid::SetEditable(bool aEditable)
{
    fView->setEditTriggers(aEditable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

// The given delegate replaces the check-box delegate for that column only.
void TDataGrid::SetColumnDelegate(int aColumn, QAbstractItemDelegate* aDelegate)
{
    fView->setItemDelegateForColumn(aColumn, aDelegate);
}

// On showing, the width stored before hiding is put back. fApplying stops that resize being
// emitted as a user width change.
void TDataGrid::SetColumnVisible(int aColumn, bool aVisible)
{
    if (aColumn < 0 || aColumn >= fRows.ColumnCount())
        return;
    fApplying = true;
    fHeader->setSectionHidden(aColumn, !aVisible);
    if (aVisible)
        fHeader->resizeSection(aColumn, fWidths[std::size_t(aColumn)]);
    fApplying = false;
    fFilterRow->Place();
    fFooter->update();
}

bool TDataGrid::IsColumnVisible(int aColumn) const
{
    return aColumn >= 0 && aColumn < fRows.ColumnCount() && !fHeader->isSectionHidden(aColumn);
}

// The stored width is set first; since fApplying is not set here, the resize is also emitted
// through ColumnWidthsChanged.
void TDataGrid::SetColumnWidth(int aColumn, int aWidth)
{
    if (aColumn < 0 || aColumn >= int(fWidths.size()))
        return;
    fWidths[std::size_t(aColumn)] = aWidth;
    fHeader->resizeSection(aColumn, aWidth);
}

int TDataGrid::ColumnWidth(int aColumn) const
{
    return aColumn >= 0 && aColumn < int(fWidths.size()) ? fWidths[std::size_t(aColumn)] : 0;
}

std::vector<int> TDataGrid::ColumnWidths() const
{
    return fWidths;
}

// Walks visual positions and maps each to its logical column, so moved columns come out in the
// order shown.
std::vector<int> TDataGrid::VisibleColumnsInDisplayOrder() const
{
    std::vector<int> columns;
    for (int visual = 0; visual < fHeader->count(); ++visual) {
        const int column = fHeader->logicalIndex(visual);
        if (!fHeader->isSectionHidden(column))
            columns.push_back(column);
    }
    return columns;
}

// Each resize reaches the sectionResized handler, which stores and emits the new widths.
void TDataGrid::BestFit()
{
    for (int column : VisibleColumnsInDisplayOrder())
        fView->resizeColumnToContents(column);
}

void TDataGrid::EmitWidths()
{
    emit ColumnWidthsChanged(fWidths);
}

// With aAdd the existing sort columns are kept, aColumn is removed from them and appended as the
// lowest priority: [1 asc, 3 desc] with SortBy(1, desc, true) gives [3 desc, 1 desc]; without aAdd
// the result is [1 desc] alone.
void TDataGrid::SortBy(int aColumn, Qt::SortOrder aOrder, bool aAdd)
{
    std::vector<TGridFilterProxy::TSortColumn> columns
        = aAdd ? fFilter.SortColumns() : std::vector<TGridFilterProxy::TSortColumn> {};
    columns.erase(
        std::remove_if(columns.begin(), columns.end(), [&](const auto& c) { return c.Column == aColumn; }),
        columns.end());
    columns.push_back({ aColumn, aOrder });
    fFilter.SetSortColumns(std::move(columns));
    UpdateSortIndicator();
}

void TDataGrid::ClearSort()
{
    fFilter.SetSortColumns({});
    UpdateSortIndicator();
}

// Turning sorting off also clears the current sort and hides the indicator.
void TDataGrid::SetSortingAllowed(bool aAllowed)
{
    fSortingAllowed = aAllowed;
    fHeader->setSortIndicatorShown(aAllowed);
    if (!aAllowed)
        ClearSort();
}

// Header clicks do nothing while sorting is off; the filter proxy decides the new order for the
// column.
void TDataGrid::HeaderSortClicked(int aColumn, bool aAdd)
{
    if (!fSortingAllowed)
        return;
    fFilter.ToggleSortColumn(aColumn, aAdd);
    UpdateSortIndicator();
}

// Only the first sort column gets the header's indicator; section -1 clears it.
void TDataGrid::UpdateSortIndicator()
{
    const auto& columns = fFilter.SortColumns();
    if (columns.empty())
        fHeader->setSortIndicator(-1, Qt::AscendingOrder);
    else
        fHeader->setSortIndicator(columns.front().Column, columns.front().Order);
}

// Columns out of range are ignored; aPosition is passed on to the group proxy unchanged.
void TDataGrid::GroupByColumn(int aColumn, int aPosition)
{
    if (aColumn < 0 || aColumn >= fRows.ColumnCount())
        return;
    fGroups.AddGroupColumn(aColumn, aPosition);
}

// Field names are compared ignoring case, and every matching column is grouped, so true means at
// least one was found.
bool TDataGrid::GroupByField(const QString& aFieldName)
{
    bool found = false;
    for (int c = 0; c < fRows.ColumnCount(); ++c)
        if (fRows.Column(c).FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0) {
            GroupByColumn(c);
            found = true;
        }
    return found;
}

void TDataGrid::ClearGrouping()
{
    fGroups.ClearGrouping();
}

// Sets the default and drops all recorded exceptions, so later group resets expand every group.
void TDataGrid::ExpandAll()
{
    fExpandedByDefault = true;
    fToggledGroups.clear();
    fRestoringExpansion = true;
    fView->expandAll();
    fRestoringExpansion = false;
}

void TDataGrid::CollapseAll()
{
    fExpandedByDefault = false;
    fToggledGroups.clear();
    fRestoringExpansion = true;
    fView->collapseAll();
    fRestoringExpansion = false;
}

void TDataGrid::SetEmptyGroupText(int aColumn, const QString& aText)
{
    fGroups.SetEmptyGroupText(aColumn, aText);
}

void TDataGrid::SetGroupRowColor(const QColor& aColor)
{
    fGroups.SetGroupRowForeground(aColor);
}

// Builds a path from the root group down as column:key pairs joined by the character 0x1F; a group
// on column 2 with key A under a group on column 0 with key X gives "0:X", 0x1F, "2:A". The path
// depends only on columns and keys, so it matches the same group after a reset.
QString TDataGrid::GroupPath(const QModelIndex& aGroupRow) const
{
    QStringList keys;
    for (QModelIndex index = aGroupRow; index.isValid(); index = index.parent())
        if (const auto* group = fGroups.Group(index))
            keys.prepend(QString::number(group->Column) + QLatin1Char(':') + group->Key.toString());
    return keys.join(QChar(0x1F));
}

// Branch decoration is shown only while grouped. Expansion is rebuilt as the default for all
// groups, then each group whose path is recorded is turned the other way; the footer is repainted
// as its summaries follow the new model.
void TDataGrid::AfterGroupsReset()
{
    const bool grouped = !fGroups.GroupColumns().empty();
    fView->setRootIsDecorated(grouped);
    if (grouped) {
        // All at once, then the groups the user turned the other way one by one.
        fRestoringExpansion = true;
        if (fExpandedByDefault)
            fView->expandAll();
        if (!fToggledGroups.isEmpty())
            for (const QModelIndex& group : fGroups.GroupRows())
                if (fToggledGroups.contains(GroupPath(group))) {
                    if (fExpandedByDefault)
                        fView->collapse(group);
                    else
                        fView->expand(group);
                }
        fRestoringExpansion = false;
    }
    fFooter->update();
}

// Goes through the filter row so its editor shows the text and applies it.
void TDataGrid::SetFilterText(int aColumn, const QString& aText)
{
    fFilterRow->SetText(aColumn, aText);
}

// The filter is cleared first, then the editors are emptied without signals and the prompt shown
// again.
void TDataGrid::ClearFilter()
{
    fFilter.ClearFilter();
    fFilterRow->Cleared();
}

bool TDataGrid::IsFiltered() const
{
    return fFilter.IsFiltered();
}

int TDataGrid::ShownRowCount() const
{
    return fFilter.ShownRowCount();
}

QLineEdit* TDataGrid::FilterEditor(int aColumn) const
{
    return fFilterRow->EditorOf(aColumn);
}

QWidget* TDataGrid::FilterRowWidget() const
{
    return fFilterRow;
}

QWidget* TDataGrid::GroupByBoxWidget() const
{
    return fGroupByBox;
}

QWidget* TDataGrid::FooterWidget() const
{
    return fFooter;
}

// The current index is mapped to its row in fRows through the group proxy.
int TDataGrid::FocusedRow() const
{
    return fGroups.SourceRow(fView->currentIndex());
}

const TGridGroupProxy::TGroup* TDataGrid::FocusedGroup() const
{
    return fGroups.Group(fView->currentIndex());
}

// selectedRows lists only rows whose every column is selected, in selection order; they are sorted
// into display order and only data rows are kept, as rows of fRows.
std::vector<int> TDataGrid::SelectedRows() const
{
    QModelIndexList selected = fView->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return fGroups.DisplayOrder(a) < fGroups.DisplayOrder(b);
    });
    std::vector<int> rows;
    for (const QModelIndex& index : selected)
        if (fGroups.RowKind(index) == TGridGroupProxy::TRowKind::Data)
            rows.push_back(fGroups.SourceRow(index));
    return rows;
}

void TDataGrid::ExpandParents(const QModelIndex& aIndex)
{
    for (QModelIndex parent = aIndex.parent(); parent.isValid(); parent = parent.parent())
        fView->expand(parent);
}

// Focuses the row in the first visible column in display order, or column 0 when none is visible.
// It returns false when the group proxy has no index for the row, which covers rows filtered out.
// Parent groups are expanded first so scrollTo can reach the row.
bool TDataGrid::FocusRow(int aRow)
{
    int column = 0;
    const std::vector<int> visible = VisibleColumnsInDisplayOrder();
    if (!visible.empty())
        column = visible.front();
    const QModelIndex index = fGroups.IndexOfSourceRow(aRow, column);
    if (!index.isValid())
        return false;
    ExpandParents(index);
    fView->selectionModel()->setCurrentIndex(index,
        QItemSelectionModel::ClearAndSelect
            | (fOptions.SelectFullRow ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    fView->scrollTo(index);
    return true;
}

bool TDataGrid::FocusRowByID(const Variant& aID, const QString& aKeyField)
{
    return FocusRow(fRows.FindRow(aKeyField, aID));
}

// Gives the first column marked for incremental search, or -1 when the option is off or no column
// is marked.
int TDataGrid::IncSearchColumn() const
{
    if (!fOptions.IncSearch)
        return -1;
    for (int c = 0; c < fRows.ColumnCount(); ++c)
        if (fRows.Column(c).IncSearch)
            return c;
    return -1;
}

// Depth-first in model order: data rows are collected, group rows are descended into, and other
// rows such as group footers are skipped.
void TDataGrid::AllDataIndexes(const QModelIndex& aParent, std::vector<QModelIndex>& aIndexes) const
{
    const int count = fGroups.rowCount(aParent);
    for (int i = 0; i < count; ++i) {
        const QModelIndex index = fGroups.index(i, 0, aParent);
        const auto kind = fGroups.RowKind(index);
        if (kind == TGridGroupProxy::TRowKind::Data)
            aIndexes.push_back(index);
        else if (kind == TGridGroupProxy::TRowKind::Group)
            AllDataIndexes(index, aIndexes);
    }
}

// Viewport x to logical column, with the painted fixed column taking precedence over the section
// scrolled under it.
int TDataGrid::ColumnAtX(int aViewportX) const
{
    return fView->InFixedColumn(aViewportX) ? fView->fFixedColumn : fHeader->logicalIndexAt(aViewportX);
}

// A column out of range, such as -1, turns the fixed column off, since FixedShift is then 0.
void TDataGrid::SetFixedColumn(int aColumn)
{
    fView->fFixedColumn = aColumn;
    fView->viewport()->update();
    fHeader->viewport()->update();
}

int TDataGrid::FixedColumn() const
{
    return fView->fFixedColumn;
}

// Classifies the point as a group row, a group footer cell or a data cell, with the group or
// source row, and the column except for group rows. OnText is true only over the text's own
// extent: in a cell from 0 to 100 with margins of 2, a left-aligned text 40 pixels wide spans 2 to
// 42, so a point at x 60 is in the cell but not on the text.
TGridHit TDataGrid::HitTest(const QPoint& aViewportPos) const
{
    TGridHit hit;
    QModelIndex index = fView->indexAt(aViewportPos);
    if (!index.isValid())
        return hit;
    const auto kind = fGroups.RowKind(index);
    if (kind == TGridGroupProxy::TRowKind::Group) {
        hit.Kind = TGridHit::TKind::GroupRow;
        hit.Group = fGroups.Group(index);
        hit.Index = index;
        return hit;
    }
    // indexAt gives the column under the point even on a spanned row.
    const int column = ColumnAtX(aViewportPos.x());
    if (column < 0)
        return hit;
    index = index.siblingAtColumn(column);
    hit.Column = column;
    hit.Index = index;
    if (kind == TGridGroupProxy::TRowKind::GroupFooter) {
        hit.Kind = TGridHit::TKind::GroupFooterCell;
        hit.Group = fGroups.Group(index);
    } else {
        hit.Kind = TGridHit::TKind::DataCell;
        hit.Row = fGroups.SourceRow(index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        QFont font = fView->font();
        if (const QVariant role = index.data(Qt::FontRole); role.isValid())
            font = role.value<QFont>();
        const QFontMetrics metrics(font);
        const int margin = fView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, fView) + 1;
        const QRect cell = fView->visualRect(index).adjusted(margin, 0, -margin, 0);
        // With no alignment role the value is 0, and the rectangle is placed at the left.
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        const QRect textRect
            = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask,
                QSize(std::min(metrics.horizontalAdvance(text), cell.width()), metrics.height()),
                QRect(cell.left(), cell.center().y() - metrics.height() / 2, cell.width(), metrics.height()));
        hit.OnText = textRect.contains(aViewportPos);
    }
    return hit;
}

// Exports what is shown: the visible columns in display order, through the group proxy, with the
// footer row included only while the footer is shown. The export functions below return their
// writer's result.
TGridExportTable TDataGrid::ExportTable() const
{
    return BuildGridExportTable(fGroups, VisibleColumnsInDisplayOrder(), !fFooter->isHidden());
}

bool TDataGrid::ExportToCsv(const QString& aFileName) const
{
    return ExportGridToCsv(ExportTable(), aFileName);
}

bool TDataGrid::ExportToHtml(const QString& aFileName, const QString& aTitle) const
{
    return ExportGridToHtml(ExportTable(), aFileName, aTitle);
}

bool TDataGrid::ExportToXlsx(const QString& aFileName, const QString& aSheetName) const
{
    return ExportGridToXlsx(ExportTable(), aFileName, aSheetName);
}
