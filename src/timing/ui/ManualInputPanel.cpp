/*
 * Builds the finish desk's manual input panel: a start-number edit with the chosen competitor's
 * name and start time, a finish-type combo, and two stacked rows of time edits, one for minutes
 * and seconds and one for hours, minutes and seconds, picked by the settings' InputTimeFormat.
 * Typing a start number looks the competitor up and fills the panel, and ChooseCompetitor does the
 * same from an ID. ProcessManualInput hands the chosen ID, the stage, the typed times and the
 * finish type to the timing logic; on success it clears the panel and calls InputWritten. Database
 * work started by the panel's own events goes through Guarded, and an unset Stage callback means
 * stage 1.
 */
#include "timing/ui/ManualInputPanel.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/ui/WindowTexts.h"
#include "timing/QueryTransaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// A right-aligned line edit capped at aWidth pixels, used for every time field.
QLineEdit* TimeEdit(int aWidth)
{
    auto* edit = new QLineEdit;
    edit->setMaximumWidth(aWidth);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Each edit followed by its unit (a text key and its English text).
struct TTimeEdit
{
    QLineEdit* Edit;
    const char* Key;
    const char* English;
};

// Zero margins let the row sit in its grid cell like a single widget, and the trailing stretch
// keeps the edits packed to the left.
QWidget* TimeRow(TWindowTexts& aTexts, const std::vector<TTimeEdit>& aEdits)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TTimeEdit& edit : aEdits) {
        layout->addWidget(edit.Edit);
        auto* unit = new QLabel;
        aTexts.WidgetText(unit, edit.Key, edit.English);
        layout->addWidget(unit);
    }
    layout->addStretch(1);
    return row;
}

// The database work of the panel's own events: an error is shown over aOwner's window, never thrown
// into Qt.
template <typename TResult, typename TWork> std::optional<TResult> Guarded(QObject* aOwner, TWork aWork)
{
    // The outer optional tells failure from success: when it is empty the error has already been
    // shown and callers leave the panel as it was. When TResult is itself an optional, an empty
    // inner value means the work ran but found nothing.
    try {
        return aWork();
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), aOwner);
        return std::nullopt;
    }
}

TFirebirdManager& Database()
{
    // Throws before any query is made, so the caller's Guarded reports a closed competition like
    // any other database error.
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return *CompetitionDatabase;
}

} // namespace

TManualInputPanel::TManualInputPanel(QWidget* aParent)
    : QWidget(aParent)
{
    setObjectName(QStringLiteral("ManualInputPanel"));
    auto* layout = new QGridLayout(this);
    // The panel's texts follow the interface language.
    auto* texts = new TWindowTexts(this, TScopedTexts());
    const auto label = [texts](const char* aKey, const char* aEnglish) {
        auto* caption = new QLabel;
        texts->WidgetText(caption, aKey, aEnglish);
        return caption;
    };
    layout->addWidget(label("STR_START_NUMBER_COLON", "Start number:"), 0, 0);
    StartNumberEdit = new QLineEdit;
    StartNumberEdit->setMaximumWidth(90);
    layout->addWidget(StartNumberEdit, 0, 1);
    NameLabel = new QLabel;
    QFont bold = NameLabel->font();
    bold.setBold(true);
    NameLabel->setFont(bold);
    layout->addWidget(NameLabel, 0, 2);
    StartTimeLabel = new QLabel;
    layout->addWidget(StartTimeLabel, 0, 3);

    layout->addWidget(label("STR_FINISH_TYPE_COLON", "Finish type:"), 1, 0);
    FinishTypeCombo = new QComboBox;
    layout->addWidget(FinishTypeCombo, 1, 1);
    // Index 0 is the minutes/seconds row and index 1 the hours/minutes/seconds row; SetInputPanel
    // relies on this order.
    TimeLayouts = new QStackedWidget;
    MinutesEditMMSS = TimeEdit(60);
    SecondsEditMMSS = TimeEdit(40);
    HoursEdit = TimeEdit(40);
    MinutesEdit = TimeEdit(40);
    SecondsEdit = TimeEdit(40);
    TimeLayouts->addWidget(
        TimeRow(*texts, { { MinutesEditMMSS, "STR_MIN", "min" }, { SecondsEditMMSS, "STR_SEC", "sec" } }));
    TimeLayouts->addWidget(TimeRow(*texts,
        { { HoursEdit, "STR_HH", "hh" }, { MinutesEdit, "STR_MIN", "min" },
            { SecondsEdit, "STR_SEC", "sec" } }));
    layout->addWidget(TimeLayouts, 1, 2);
    InputOKButton = new QPushButton;
    texts->WidgetText(InputOKButton, "STR_INPUT_OK", "Input OK");
    // Enter in the fields is handled by eventFilter, so the button must not act as a default
    // button as well.
    InputOKButton->setAutoDefault(false);
    layout->addWidget(InputOKButton, 1, 3, Qt::AlignLeft);
    layout->setColumnStretch(3, 1);

    connect(StartNumberEdit, &QLineEdit::textChanged, this, &TManualInputPanel::StartNumberChanged);
    connect(InputOKButton, &QPushButton::clicked, this, &TManualInputPanel::ProcessManualInput);
    // Every field and the combo is watched so Enter can move the focus or write; see eventFilter.
    for (QWidget* watched : std::initializer_list<QWidget*> { StartNumberEdit, HoursEdit, MinutesEdit,
             SecondsEdit, MinutesEditMMSS, SecondsEditMMSS, FinishTypeCombo })
        watched->installEventFilter(this);
    FillFinishTypeCombo();
}

void TManualInputPanel::SetInputPanel()
{
    fLayout = ManualInputLayout(CurrentSettings()->InputTimeFormat);
    TimeLayouts->setCurrentIndex(fLayout == TManualInputLayout::MinutesSeconds ? 0 : 1);
    if (isVisible())
        StartNumberEdit->setFocus();
}

void TManualInputPanel::FillFinishTypeCombo()
{
    const auto settings = CurrentSettings();
    FinishTypeCombo->clear();
    // The item data, 1 to 5, is what SelectFinishType and SelectedFinishType use. Normal is data
    // 1, which ProcessManualInput restores after each write.
    FinishTypeCombo->addItem(settings->FinishTypeNormal, 1);
    FinishTypeCombo->addItem(settings->FinishTypeDISQ, 2);
    FinishTypeCombo->addItem(settings->FinishTypeDNF, 3);
    FinishTypeCombo->addItem(settings->FinishTypeDNS, 4);
    FinishTypeCombo->addItem(settings->FinishTypeWRC, 5);
    FinishTypeCombo->setCurrentIndex(0);
}

void TManualInputPanel::SelectFinishType(int aFinishType)
{
    const int index = FinishTypeCombo->findData(aFinishType);
    if (index >= 0)
        FinishTypeCombo->setCurrentIndex(index);
}

int TManualInputPanel::SelectedFinishType() const
{
    return FinishTypeCombo->currentData().toInt();
}

TManualInputTimes TManualInputPanel::Times() const
{
    if (fLayout == TManualInputLayout::MinutesSeconds)
        return { QString(), MinutesEditMMSS->text(), SecondsEditMMSS->text() };
    return { HoursEdit->text(), MinutesEdit->text(), SecondsEdit->text() };
}

void TManualInputPanel::ClearTimes()
{
    for (QLineEdit* edit : { MinutesEditMMSS, SecondsEditMMSS, HoursEdit, MinutesEdit, SecondsEdit })
        edit->clear();
}

QLineEdit* TManualInputPanel::FirstTimeEdit() const
{
    return fLayout == TManualInputLayout::MinutesSeconds ? MinutesEditMMSS : HoursEdit;
}

QLineEdit* TManualInputPanel::EditOf(TManualInputField aField) const
{
    const bool mmss = fLayout == TManualInputLayout::MinutesSeconds;
    switch (aField) {
    case TManualInputField::Hours:
        // The minutes/seconds layout has no hours edit, so a problem reported on hours focuses its
        // minutes edit. None, and any value the switch does not name, falls through to the start
        // number.
        return mmss ? MinutesEditMMSS : HoursEdit;
    case TManualInputField::Minutes:
        return mmss ? MinutesEditMMSS : MinutesEdit;
    case TManualInputField::Seconds:
        return mmss ? SecondsEditMMSS : SecondsEdit;
    case TManualInputField::None:
        break;
    }
    return StartNumberEdit;
}

std::optional<TManualInputCompetitor> TManualInputPanel::Load(int aCompetitorID) const
{
    // A read in its own pooled query that is rolled back afterwards. Exceptions are left to the
    // caller's Guarded.
    const TPooledQuery query(Database(), true);
    const auto competitor = LoadManualInputCompetitor(*query, aCompetitorID, Stage ? Stage() : 1);
    RollbackIfActive(*query);
    return competitor;
}

void TManualInputPanel::StartNumberChanged(const QString& aText)
{
    // FillInSelectedCompetitor sets the start number text itself; without this flag that would
    // fire textChanged and start another lookup.
    if (!mProcessStartNumberChangeEvent)
        return;
    NameLabel->clear();
    StartTimeLabel->clear();
    MinutesEditMMSS->clear();
    SecondsEditMMSS->clear();
    // The previous choice is dropped before the lookup, so an unknown or partly typed start number
    // leaves no competitor chosen.
    mSelectedRunnerID = -1;
    const auto competitor = Guarded<std::optional<TManualInputCompetitor>>(this, [&] {
        const TPooledQuery query(Database(), true);
        std::optional<TManualInputCompetitor> found;
        if (const std::optional<int> id = FindCompetitorByStartNumber(*query, aText))
            found = LoadManualInputCompetitor(*query, *id, Stage ? Stage() : 1);
        RollbackIfActive(*query);
        return found;
    });
    // An outer empty value means the error was shown, and an inner empty value means no competitor
    // has that number. Either way the labels stay cleared.
    if (competitor && *competitor)
        FillInSelectedCompetitor(*competitor, false);
}

void TManualInputPanel::FillInSelectedCompetitor(
    const std::optional<TManualInputCompetitor>& aCompetitor, bool aSetStartNumber)
{
    mProcessStartNumberChangeEvent = false;
    mSelectedRunnerID = -1;
    NameLabel->clear();
    StartTimeLabel->clear();
    ClearTimes();
    if (aSetStartNumber)
        StartNumberEdit->clear();
    if (aCompetitor) {
        if (aSetStartNumber && !aCompetitor->StartNumber.isEmpty())
            StartNumberEdit->setText(aCompetitor->StartNumber.toString());
        NameLabel->setText(aCompetitor->Name);
        StartTimeLabel->setText(ManualInputStartTimeLine(*aCompetitor));
        // Converts the stored finish time into the text fields of the current InputTimeFormat,
        // using the competition's first start.
        const TManualInputTimes times = ManualInputTimesOfFinish(
            aCompetitor->FinishTime, CurrentSettings()->InputTimeFormat, aCompetitor->FirstStart);
        if (fLayout == TManualInputLayout::MinutesSeconds) {
            MinutesEditMMSS->setText(times.Minutes);
            SecondsEditMMSS->setText(times.Seconds);
        } else {
            HoursEdit->setText(times.Hours);
            MinutesEdit->setText(times.Minutes);
            SecondsEdit->setText(times.Seconds);
        }
        // The finish type comes from the stored one, the AutoSetFinishType toggle and the type of
        // the last written input.
        SelectFinishType(
            ManualInputFinishType(aCompetitor->FinishType, AutoSetFinishType, mLastManualInputFinishType));
        mSelectedRunnerID = aCompetitor->ID;
        // Only a found competitor is reported; clearing the panel does not call CompetitorChosen.
        if (CompetitorChosen)
            CompetitorChosen(aCompetitor->ID);
    }
    mProcessStartNumberChangeEvent = true;
}

void TManualInputPanel::ChooseCompetitor(int aCompetitorID)
{
    const auto competitor
        = Guarded<std::optional<TManualInputCompetitor>>(this, [&] { return Load(aCompetitorID); });
    // The error has been shown and the panel stays as it was. A successful load of no competitor
    // clears the panel, start number included.
    if (!competitor)
        return;
    FillInSelectedCompetitor(*competitor, true);
    FirstTimeEdit()->setFocus();
}

void TManualInputPanel::RefreshSelectedCompetitor()
{
    if (mSelectedRunnerID < 0)
        return;
    const int id = mSelectedRunnerID;
    const auto competitor = Guarded<std::optional<TManualInputCompetitor>>(this, [&] { return Load(id); });
    // If the competitor now loads as none, the panel is cleared.
    if (competitor)
        FillInSelectedCompetitor(*competitor, true);
}

void TManualInputPanel::ClearStartNumber()
{
    StartNumberEdit->clear();
}

void TManualInputPanel::ProcessManualInput()
{
    // The finish type is remembered only when a competitor is chosen, so the automatic finish type
    // follows the last real input.
    if (mSelectedRunnerID >= 0)
        mLastManualInputFinishType = SelectedFinishType();
    const auto outcome = Guarded<TManualInputOutcome>(this, [&] {
        // The ID is passed as it is, -1 included. Whether a missing competitor is a problem is for
        // the timing logic's outcome to say.
        return ::ProcessManualInput(mSelectedRunnerID, Stage ? Stage() : 1, Times(), SelectedFinishType(),
            CurrentSettings()->InputTimeFormat);
    });
    if (!outcome)
        return;
    if (outcome->Problem != TManualInputProblem::None) {
        ShowErrorMessage(ManualInputProblemText(outcome->Problem), this);
        // Only InputNotCorrect names a field. Focus goes there while the typed values stay for
        // correcting.
        if (outcome->Problem == TManualInputProblem::InputNotCorrect)
            EditOf(outcome->WrongField)->setFocus();
        return;
    }
    // Clears everything, start number included. That clear starts no lookup because
    // FillInSelectedCompetitor holds the flag off.
    FillInSelectedCompetitor(std::nullopt, true);
    StartNumberEdit->setFocus();
    SelectFinishType(1);
    if (InputWritten)
        InputWritten(*outcome);
}

bool TManualInputPanel::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Only Enter and Return key presses are handled here; every other event passes through.
    if (aEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(aWatched, aEvent);
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(aWatched, aEvent);
    // Enter moves through start number, hours, minutes and seconds, and the last one writes.
    if (aWatched == StartNumberEdit)
        FirstTimeEdit()->setFocus();
    else if (aWatched == HoursEdit)
        MinutesEdit->setFocus();
    else if (aWatched == MinutesEdit)
        SecondsEdit->setFocus();
    else if (aWatched == MinutesEditMMSS)
        SecondsEditMMSS->setFocus();
    else
        ProcessManualInput();
    // Returning true consumes the Enter. Example in the hours layout: start number, then hours,
    // minutes and seconds, where the next Enter writes. Enter on the finish-type combo also
    // writes.
    return true;
}
