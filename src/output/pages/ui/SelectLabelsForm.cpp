/*
 * Lists the design files of one data type and lets the organiser choose an action on them. New and
 * Modify accept the dialog after recording the button in fButtonClicked; for reports, New also
 * records a report type picked from a popup menu. Delete asks first, removes the file and refills
 * the list. Close rejects. Geometry is restored in the constructor and stored in done.
 */
#include "output/pages/ui/SelectLabelsForm.h"

#include "core/base/Translations.h"
#include "shell/ui/FormProperties.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TSelectLabelsForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// The report model's values of its report type.
constexpr std::uint8_t CompetitorsReport = 0;
constexpr std::uint8_t ClubsReport = 1;

} // namespace

TSelectLabelsForm::TSelectLabelsForm(TSelectDataType aSelectDataType, QWidget* aParent)
    : QDialog(aParent)
    , fSelectDataType(aSelectDataType)
{
    setWindowTitle(SelectDialogCaption(aSelectDataType));
    setMinimumSize(380, 180);

    fLabel = new QLabel(SelectDialogLabel(aSelectDataType), this);
    fList = new QListWidget(this);
    fList->setSelectionMode(QAbstractItemView::SingleSelection);
    fNewButton = new QPushButton(T("NewButton", "New"), this);
    fModifyButton = new QPushButton(T("ModifyButton", "Modify"), this);
    fDeleteButton = new QPushButton(T("DeleteButton", "Delete"), this);
    fCloseButton = new QPushButton(T("CloseButton", "Close"), this);

    fNewReportMenu = new QMenu(this);
    QAction* competitors
        = fNewReportMenu->addAction(T("Competitorsincompetition1", "Competitors in competition"));
    QAction* clubs = fNewReportMenu->addAction(T("Clubsincompetition1", "Clubs in competition"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(fNewButton);
    buttons->addWidget(fModifyButton);
    buttons->addWidget(fDeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(fCloseButton);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(fLabel);
    listColumn->addWidget(fList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
    // A default size, set before the stored geometry is restored.
    resize(420, 300);
    TFormProperties(QStringLiteral("SelectLabelsForm")).RestoreGeometry(*this);

    connect(fList, &QListWidget::itemSelectionChanged, this, &TSelectLabelsForm::EnableButtons);
    // A double-click acts as Modify.
    connect(fList, &QListWidget::itemDoubleClicked, this, &TSelectLabelsForm::ModifyButtonClick);
    connect(fNewButton, &QPushButton::clicked, this, &TSelectLabelsForm::NewButtonClick);
    connect(fModifyButton, &QPushButton::clicked, this, &TSelectLabelsForm::ModifyButtonClick);
    connect(fDeleteButton, &QPushButton::clicked, this, &TSelectLabelsForm::DeleteButtonClick);
    // Close rejects, so fButtonClicked is left unchanged.
    connect(fCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(competitors, &QAction::triggered, this, [this] { ChooseNewReport(CompetitorsReport); });
    connect(clubs, &QAction::triggered, this, [this] { ChooseNewReport(ClubsReport); });

    // The first fill also disables Modify and Delete until an item is selected.
    FillList();
}

// Accept, reject and closing the window all pass through done, so the geometry is stored however
// the dialog ends.
void TSelectLabelsForm::done(int aResult)
{
    TFormProperties(QStringLiteral("SelectLabelsForm")).StoreGeometry(*this);
    QDialog::done(aResult);
}

QString TSelectLabelsForm::SelectedFileName() const
{
    const QList<QListWidgetItem*> selected = fList->selectedItems();
    // The list allows one selection only, so the first selected item is the chosen file; with
    // none, the name is empty.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TSelectLabelsForm::FillList()
{
    fList->clear();
    fList->addItems(ListDesignFiles(fSelectDataType));
    // Called after refilling so Modify and Delete match the new, unselected list.
    EnableButtons();
}

void TSelectLabelsForm::EnableButtons()
{
    const bool selected = !fList->selectedItems().isEmpty();
    fModifyButton->setEnabled(selected);
    fDeleteButton->setEnabled(selected);
}

void TSelectLabelsForm::NewButtonClick()
{
    if (fSelectDataType == sdtReports) {
        // The report's kind is chosen from the menu; closing the menu keeps the dialog open.
        fNewReportMenu->popup(fNewButton->mapToGlobal(QPoint(0, fNewButton->height())));
        return;
    }
    fButtonClicked = TButton::NewButton;
    accept();
}

void TSelectLabelsForm::ChooseNewReport(std::uint8_t aReportType)
{
    // The report type is set before accept, so the caller finds it with NewButton.
    fReportType = aReportType;
    fButtonClicked = TButton::NewButton;
    accept();
}

void TSelectLabelsForm::ModifyButtonClick()
{
    // Guards the double-click path, where no item may be selected.
    if (SelectedFileName().isEmpty())
        return;
    fButtonClicked = TButton::ModifyButton;
    accept();
}

void TSelectLabelsForm::DeleteButtonClick()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    // Only Yes deletes; No and Cancel both keep the file.
    if (MessageDlg(Tr(QStringLiteral("STR_SURE_TO_DELETE_FILE"),
                       QStringLiteral("Are you sure you want to delete selected file?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    // On failure, the file name replaces "%s" in the message. The list is refilled either way, so
    // it shows what remains.
    if (!DeleteDesignFile(fSelectDataType, name))
        ShowErrorMessage(
            Tr(QStringLiteral("STR_CANNOT_DELETE_FILE"), QStringLiteral("The file %s cannot be deleted."))
                .replace(QStringLiteral("%s"), name));
    FillList();
}
