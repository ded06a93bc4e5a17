/*
 * Course dialog with two tabs. The name, length and climb edits are bound to the qrvCourse record,
 * as in the other record dialogs. The control list lives only in fControls: it is loaded once at
 * construction, changed in memory by NewControl, EditControl and DeleteControl, and redrawn by
 * FillControls. Each edit helper returns the row to focus afterwards. Nothing reaches the database
 * until OK, when SaveCourse stores the record, the list and Stage together. Window geometry is
 * restored in the constructor and saved in done under one shared key.
 */
#include "entries/ui/NewCourse.h"

#include "core/base/Translations.h"
#include "entries/Courses.h"
#include "entries/EditRecord.h"
#include "entries/ui/ListButtons.h"
#include "entries/ui/NewControl.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/MainWindowServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewCourseForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

// The same key is used by RestoreGeometry and StoreGeometry, so the size carries over from one
// opening to the next.
const QString PropertiesName = QStringLiteral("NewCourseForm");

} // namespace

TNewCourseForm::TNewCourseForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase,
    int aOpenType, int aRecordID, int aStage, QWidget* aParent)
    : QDialog(aParent)
    , Stage(aStage)
    , fServices(aServices)
    , fRecord(std::make_unique<TEditRecord>(aDatabase, QStringLiteral("qrvCourse"), aOpenType, aRecordID))
    , fBinding(std::make_unique<TRecordBinding>(*fRecord))
{
    setObjectName(QStringLiteral("NewCourseForm"));
    setWindowTitle(fRecord->IsNew() ? Tr(QStringLiteral("STR_NEW_COURSE"), QStringLiteral("New course"))
                                    : Tr(QStringLiteral("STR_EDIT_COURSE"), QStringLiteral("Edit course")));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    BasicInfoSheet = new QWidget;
    BasicInfoSheet->setObjectName(QStringLiteral("BasicInfoSheet"));
    auto* basic = new QFormLayout(BasicInfoSheet);
    CourseNameDBEdit = new QLineEdit;
    CourseNameDBEdit->setObjectName(QStringLiteral("CourseNameDBEdit"));
    LengthEdit = new QLineEdit;
    LengthEdit->setObjectName(QStringLiteral("cxDBTextEdit1"));
    ClimbEdit = new QLineEdit;
    ClimbEdit->setObjectName(QStringLiteral("cxDBTextEdit2"));
    basic->addRow(Caption("Label1", "Course name:"), CourseNameDBEdit);
    basic->addRow(Caption("Label2", "Lenth (meters):"), LengthEdit);
    basic->addRow(Caption("Label3", "Climb (meters):"), ClimbEdit);
    PageControl->addTab(BasicInfoSheet, Caption("BasicInfoSheet", "Basic info"));

    ControlsSheet = new QWidget;
    ControlsSheet->setObjectName(QStringLiteral("ControlsSheet"));
    auto* controls = new QHBoxLayout(ControlsSheet);
    ControlsGrid = new QTreeWidget;
    ControlsGrid->setObjectName(QStringLiteral("ControlsGrid"));
    ControlsGrid->setHeaderLabels({ Caption("ControlCodeGridColumn", "Control code") });
    ControlsGrid->setRootIsDecorated(false);
    // Keys typed in the grid go through eventFilter first, so Insert, Enter and Delete can act on
    // the list.
    ControlsGrid->installEventFilter(this);
    controls->addWidget(ControlsGrid, 1);
    auto* controlButtons = new QVBoxLayout;
    NewControlButton = NewListButton("NewControlButton", Caption("NewControlButton", "New"));
    EditControlButton = NewListButton("EditControlButton", Caption("EditControlButton", "Edit"));
    DeleteControlButton = NewListButton("DeleteControlButton", Caption("DeleteControlButton", "Delete"));
    for (QPushButton* button : { NewControlButton, EditControlButton, DeleteControlButton })
        controlButtons->addWidget(button);
    controlButtons->addStretch(1);
    controls->addLayout(controlButtons);
    PageControl->addTab(ControlsSheet, Caption("ControlsSheet", "Controls"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(Tr(QStringLiteral("STR_OK"), QStringLiteral("OK")));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK receives Enter from the line edits. In the grid, Enter is consumed
    // by eventFilter and edits the entry instead.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(Tr(QStringLiteral("STR_CANCEL"), QStringLiteral("Cancel")));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TNewCourseForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TNewCourseForm::reject);
    connect(NewControlButton, &QPushButton::clicked, this, &TNewCourseForm::NewControl);
    connect(EditControlButton, &QPushButton::clicked, this, &TNewCourseForm::EditControl);
    connect(DeleteControlButton, &QPushButton::clicked, this, &TNewCourseForm::DeleteControl);
    // A double click only edits when the clicked item is also selected, because EditControl goes
    // through SelectedRow.
    connect(ControlsGrid, &QTreeWidget::itemDoubleClicked, this, [this] { EditControl(); });

    fBinding->Text(CourseNameDBEdit, QStringLiteral("CourseName"));
    fBinding->Integer(LengthEdit, QStringLiteral("Length"));
    fBinding->Integer(ClimbEdit, QStringLiteral("Climb"));
    // The grid is only a view of fControls; every change is made to the list and then redrawn.
    fControls = LoadCourseControls(*fRecord);
    // -1 leaves no current item, so nothing starts selected.
    FillControls(-1);
    PageControl->setCurrentWidget(BasicInfoSheet);
    CourseNameDBEdit->setFocus();
    resize(380, 420);
    // Restored geometry overrides the 380×420 default set just before it.
    TFormProperties(PropertiesName).RestoreGeometry(*this);
}

TNewCourseForm::~TNewCourseForm() = default;

int TNewCourseForm::OpenType() const
{
    return fRecord->OpenType();
}

int TNewCourseForm::RecordID() const
{
    return fRecord->RecordID();
}

// Returns -1 when there is no current item or the current item is not selected; callers treat that
// as "no row".
int TNewCourseForm::SelectedRow() const
{
    QTreeWidgetItem* item = ControlsGrid->currentItem();
    return item && item->isSelected() ? ControlsGrid->indexOfTopLevelItem(item) : -1;
}

void TNewCourseForm::FillControls(int aFocusRow)
{
    // The grid is rebuilt from scratch, so rows always match fControls indexes. A focus row
    // outside 0..count−1 leaves no current item.
    ControlsGrid->clear();
    for (const QString& control : fControls)
        ControlsGrid->addTopLevelItem(new QTreeWidgetItem({ control }));
    if (aFocusRow >= 0 && aFocusRow < ControlsGrid->topLevelItemCount())
        ControlsGrid->setCurrentItem(ControlsGrid->topLevelItem(aFocusRow));
}

void TNewCourseForm::NewControl()
{
    // A fresh dialog keeps AcceptMultipleControls on, so one OK can yield several entries.
    TNewControlForm dialog(fServices, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The selected row, or -1, is the insert position; the returned row is focused after the
    // redraw.
    FillControls(InsertControlEntries(fControls, SelectedRow(), dialog.Entries()));
}

void TNewCourseForm::EditControl()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    TNewControlForm dialog(fServices, this);
    dialog.OpenType = 1;
    // With OpenType 1 the box starts with the current entry. The entries that come back may be
    // more than one, and ReplaceControlEntry receives them all.
    dialog.Value = fControls[row];
    if (dialog.exec() != QDialog::Accepted)
        return;
    FillControls(ReplaceControlEntry(fControls, row, dialog.Entries()));
}

void TNewCourseForm::DeleteControl()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    FillControls(DeleteControlEntry(fControls, row));
}

bool TNewCourseForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Returning true stops these keys from reaching the grid or the default OK button.
    if (aWatched == ControlsGrid && aEvent->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(aEvent)->key()) {
        case Qt::Key_Insert:
            NewControl();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditControl();
            return true;
        case Qt::Key_Delete:
            DeleteControl();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}

void TNewCourseForm::accept()
{
    // The typed values go into the record first, so SaveCourse checks what is on screen.
    fBinding->Store();
    const TEditOutcome outcome = SaveCourse(*fRecord, fControls, Stage);
    if (outcome) {
        QDialog::accept();
        return;
    }
    // The control list is not bound to any edit, so its failures are shown directly on the
    // Controls tab instead of through the binding.
    if (outcome.Field.startsWith(QLatin1String("Control"))) {
        PageControl->setCurrentWidget(ControlsSheet);
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        ControlsGrid->setFocus();
        return;
    }
    // Every other failure belongs to a bound field on the Basic info tab, which is made current
    // before Report shows the message.
    PageControl->setCurrentWidget(BasicInfoSheet);
    fBinding->Report(
        outcome, [this](const QString& aText) { fServices.ShowMessage(TMsgDlgType::mtError, aText); });
}

// Both accept and reject end here, so the geometry is saved however the dialog closes.
void TNewCourseForm::done(int aResult)
{
    TFormProperties(PropertiesName).StoreGeometry(*this);
    QDialog::done(aResult);
}
