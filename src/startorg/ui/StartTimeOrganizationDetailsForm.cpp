/*
 * Runs the modal Details dialog for one organisation item, or for one item chosen from a crowded
 * cell's items. The caller fills the public fields before showing it. showEvent then picks the
 * page, which is the combo page when StartTimeInfo has items and the title page for Data
 * otherwise, and preloads the interval of the chosen item for Stage. OK checks both time texts and
 * accepts only when they pass. Remove sets RemoveItem and accepts without any check, after which
 * the caller reads Answers() and SelectedItem().
 */
#include "startorg/ui/StartTimeOrganizationDetailsForm.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The scope is the class name, so this dialog's texts are looked up under it.
const QString Scope = QStringLiteral("TStartTimeOrganizationDetailsForm");

const TScopedTexts Text(Scope);

} // namespace

TStartTimeOrganizationDetailsForm::TStartTimeOrganizationDetailsForm(QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("StartTimeOrganizationDetailsForm"));
    setWindowTitle(Text("Caption", "Details"));

    // Both pages are stacked. Which one shows is decided in showEvent, because the caller sets
    // Data or StartTimeInfo after construction.
    Pages = new QStackedWidget(this);
    SingleItemSheet = new QWidget(Pages);
    SingleItemSheet->setObjectName(QStringLiteral("SingleItemSheet"));
    TitleLabel = new QLabel(SingleItemSheet);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    auto* singleLayout = new QVBoxLayout(SingleItemSheet);
    singleLayout->setContentsMargins(0, 0, 0, 0);
    singleLayout->addWidget(TitleLabel);
    MultipleItemsSheet = new QWidget(Pages);
    MultipleItemsSheet->setObjectName(QStringLiteral("MultipleItemsSheet"));
    ItemsCombo = new QComboBox(MultipleItemsSheet);
    ItemsCombo->setObjectName(QStringLiteral("ItemsCombo"));
    auto* multipleLayout = new QVBoxLayout(MultipleItemsSheet);
    multipleLayout->setContentsMargins(0, 0, 0, 0);
    multipleLayout->addWidget(ItemsCombo);
    Pages->addWidget(SingleItemSheet);
    Pages->addWidget(MultipleItemsSheet);

    BoxSpin = new QSpinBox(this);
    BoxSpin->setObjectName(QStringLiteral("BoxSpin"));
    // Lanes start at 1. The maximum is left to the caller; Qt's default is 99.
    BoxSpin->setMinimum(1);
    // These texts stand until changed. The caller sets the first start, and showEvent replaces the
    // interval only when the item has one for Stage.
    FirstStartTimeEdit = new QLineEdit(QStringLiteral("00:00"), this);
    FirstStartTimeEdit->setObjectName(QStringLiteral("FirstStartTimeEdit"));
    StartIntervalEdit = new QLineEdit(QStringLiteral("02:00"), this);
    StartIntervalEdit->setObjectName(QStringLiteral("StartIntervalEdit"));
    auto* fields = new QFormLayout;
    fields->addRow(Text("BoxLabel", "Start lane:"), BoxSpin);
    fields->addRow(Text("FirstStartTimeLabel", "First start time:"), FirstStartTimeEdit);
    fields->addRow(Text("StartIntervalLabel", "Start interval:"), StartIntervalEdit);

    OKButton = new QPushButton(Text("OKButton", "OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(Text("CancelButton", "Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    RemoveButton = new QPushButton(Text("RemoveButton", "Remove"), this);
    RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
    // Remove and Cancel are not auto-default, so Enter keeps going to OK even after one of them
    // has had focus.
    RemoveButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TStartTimeOrganizationDetailsForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RemoveButton, &QPushButton::clicked, this, &TStartTimeOrganizationDetailsForm::RemoveButtonClick);
    // Picking another item reloads its interval. The index check skips -1, which the combo reports
    // when it is empty.
    connect(ItemsCombo, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
        if (aIndex >= 0 && std::size_t(aIndex) < StartTimeInfo.size())
            SetStartInterval(StartTimeInfo[std::size_t(aIndex)]);
    });
}

QString TStartTimeOrganizationDetailsForm::ItemTitle(const TOrganizationItem& aItem)
{
    QString kind;
    // Only the three known kinds get a translated prefix. Any other kind shows its bare name.
    switch (aItem.Kind()) {
    case TOrganizationItemKind::Category:
        kind = Tr(QStringLiteral("STR_CATEGORY"), QStringLiteral("Class"));
        break;
    case TOrganizationItemKind::Course:
        kind = Tr(QStringLiteral("STR_COURSE"), QStringLiteral("Course"));
        break;
    case TOrganizationItemKind::FirstControl:
        kind = Tr(QStringLiteral("STR_FIRST_CONTROL"), QStringLiteral("First control"));
        break;
    default:
        return aItem.Name();
    }
    return kind + QStringLiteral(": ") + aItem.Name();
}

void TStartTimeOrganizationDetailsForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // A non-empty StartTimeInfo takes precedence over Data.
    if (!StartTimeInfo.empty()) {
        Pages->setCurrentWidget(MultipleItemsSheet);
        // Signals are blocked while refilling, so addItem and setCurrentIndex do not reload the
        // interval on every step. It is set once, just below.
        const QSignalBlocker blocker(ItemsCombo);
        ItemsCombo->clear();
        for (const TOrganizationItem& item : StartTimeInfo)
            ItemsCombo->addItem(ItemTitle(item));
        ItemsCombo->setCurrentIndex(0);
        SetStartInterval(StartTimeInfo.front());
    } else {
        Pages->setCurrentWidget(SingleItemSheet);
        TitleLabel->setText(ItemTitle(Data));
        SetStartInterval(Data);
    }
    // The first start gets focus with its text selected, so typing replaces it.
    FirstStartTimeEdit->setFocus();
    FirstStartTimeEdit->selectAll();
}

void TStartTimeOrganizationDetailsForm::SetStartInterval(const TOrganizationItem& aItem)
{
    const Variant interval = aItem.StartInterval(Stage);
    // An item without an interval for the stage leaves the edit's current text, either "02:00" or
    // what was there before.
    if (!interval.isEmpty())
        StartIntervalEdit->setText(FormatTimeHundredths(interval, stdfRelativeMMMSS, 0));
}

TOrganizationItem TStartTimeOrganizationDetailsForm::SelectedItem() const
{
    if (StartTimeInfo.empty())
        return Data;
    const int index = ItemsCombo->currentIndex();
    // An index out of range, such as -1, gives a default-constructed item.
    return index >= 0 && std::size_t(index) < StartTimeInfo.size() ? StartTimeInfo[std::size_t(index)]
                                                                   : TOrganizationItem();
}

TDetailsAnswers TStartTimeOrganizationDetailsForm::Answers() const
{
    TDetailsAnswers answers;
    answers.Box = BoxSpin->value();
    answers.FirstStart = FirstStartTimeEdit->text();
    answers.Interval = StartIntervalEdit->text();
    // RemoveItem becomes true only through RemoveButtonClick. Otherwise it keeps whatever the
    // caller set.
    answers.Remove = RemoveItem;
    return answers;
}

void TStartTimeOrganizationDetailsForm::OKButtonClick()
{
    // The texts are checked against the stage and the input time format of the current settings.
    const TDetailsCheck check = CheckStartTimeOrganizationDetails(
        FirstStartTimeEdit->text(), StartIntervalEdit->text(), Stage, CurrentSettings()->InputTimeFormat);
    if (check.Error != TDetailsError::None) {
        ShowErrorMessage(DetailsErrorMessage(check.Error));
        // Only WrongIntervalFormat focuses the interval edit. Every other error focuses the first
        // start edit.
        QLineEdit* edit
            = check.Error == TDetailsError::WrongIntervalFormat ? StartIntervalEdit : FirstStartTimeEdit;
        edit->setFocus();
        edit->selectAll();
        return;
    }
    accept();
}

void TStartTimeOrganizationDetailsForm::RemoveButtonClick()
{
    // Removal skips the time check, so invalid texts do not block it.
    RemoveItem = true;
    accept();
}
