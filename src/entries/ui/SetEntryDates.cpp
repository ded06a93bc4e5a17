/*
 * Builds the entry-dates dialog from the competition's stored dates and lets the combo choose how
 * many of the five date boxes are open. On OK it hands every box's value and the chosen count to
 * SaveEntryDates. A failed save leaves the dialog open, shows the outcome's message and moves
 * focus to the box named by the outcome's field.
 */
#include "entries/ui/SetEntryDates.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "entries/EntryDatesAndFees.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/NullableDateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Looks up the translation under this form's scope with the key "<name>.Caption" and falls back to
// the English text.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TSetEntryDatesForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

} // namespace

TSetEntryDatesForm::TSetEntryDatesForm(
    TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("SetEntryDatesForm"));
    setWindowTitle(Caption("SetEntryDatesForm", "Set entry dates"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    NumEntryDatesCombo = new QComboBox(this);
    NumEntryDatesCombo->setObjectName(QStringLiteral("NumEntryDatesCombo"));
    // Item k-1 reads k, so the current index plus one is the chosen count everywhere below.
    for (int k = 1; k <= MaxEntryDates; ++k)
        NumEntryDatesCombo->addItem(QString::number(k));
    form->addRow(Caption("Label6", "Number of entry dates"), NumEntryDatesCombo);
    for (int k = 1; k <= MaxEntryDates; ++k) {
        auto* edit = new TNullableDateEdit(this);
        edit->setObjectName(QStringLiteral("EntryDate%1Edit").arg(k));
        EntryDateEdits[std::size_t(k - 1)] = edit;
        form->addRow(TrIn(QStringLiteral("TSetEntryDatesForm"), QStringLiteral("Label%1.Caption").arg(k),
                         QStringLiteral("Entry date %1:").arg(k)),
            edit);
        // A box starts blank (a null QDate) when no competition data is loaded or its stored date
        // is empty.
        if (CompetitionData && !CompetitionData->EntryDate[std::size_t(k - 1)].isEmpty())
            edit->SetValue(CompetitionData->EntryDate[std::size_t(k - 1)].toDateTime().date());
        else
            edit->SetValue(QDate());
    }
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    // Connected before the first index is set so that setting it can update the boxes.
    connect(NumEntryDatesCombo, &QComboBox::currentIndexChanged, this, [this](int) { EnableDates(); });
    const int count = CompetitionData ? CompetitionData->GetNumberOfEntryDates() : 0;
    // Nothing chosen when there is no date yet, which leaves only the first box open.
    NumEntryDatesCombo->setCurrentIndex(count - 1);
    // Needed when the stored count is 1: the index is already 0, so setCurrentIndex emits no
    // signal and the handler never runs.
    EnableDates();
}

void TSetEntryDatesForm::EnableDates()
{
    // Example: index 2 gives chosen 3, so boxes 2 and 3 are enabled and boxes 4 and 5 are
    // disabled. Box 1 is never changed and stays enabled, even with no index (chosen 0).
    const int chosen = NumEntryDatesCombo->currentIndex() + 1;
    for (int k = 2; k <= MaxEntryDates; ++k)
        EntryDateEdits[std::size_t(k - 1)]->setEnabled(chosen >= k);
}

void TSetEntryDatesForm::accept()
{
    TEntryDates dates;
    // All five values are collected, disabled boxes included, and passed with the chosen count.
    for (int k = 0; k < MaxEntryDates; ++k)
        dates[std::size_t(k)] = EntryDateEdits[std::size_t(k)]->Value();
    const int count = NumEntryDatesCombo->currentIndex() + 1;
    const TEditOutcome outcome = SaveEntryDates(fDatabase, dates, count);
    if (!outcome) {
        fServices.ShowMessage(TMsgDlgType::mtError, outcome.Message);
        // An outcome field "EntryDate1" to "EntryDate5" focuses the matching box; any other field
        // leaves the focus where it is.
        for (int k = 1; k <= MaxEntryDates; ++k) {
            if (outcome.Field == QStringLiteral("EntryDate%1").arg(k))
                EntryDateEdits[std::size_t(k - 1)]->setFocus();
        }
        return;
    }
    QDialog::accept();
}
