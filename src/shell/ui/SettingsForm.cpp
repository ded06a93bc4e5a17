/*
 * Builds a two-tab settings dialog: one tab of line edits for the texts, and one tab of three
 * radio groups for the time formats. Each radio button's id in its group is the
 * TStartTimeDisplayFormat value it stands for, so the order of the buttons never matters when
 * reading a choice back. Every showing reloads the controls from CurrentSettings, and OK passes
 * them to ChangeProgramSettings and then accepts. Cancel only rejects.
 */
#include "shell/ui/SettingsForm.h"

#include "core/base/Translations.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Scope = QStringLiteral("TSettingsForm");

QString Text(const char* aName, const char* aEnglish)
{
    // Each caption key is the widget's name plus ".Caption" in this scope; for example,
    // "VacantLabel" looks up "VacantLabel.Caption" and falls back to "Vacant".
    return TrIn(Scope, QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

struct TRadio
{
    const char* Name;
    const char* Caption;
    TStartTimeDisplayFormat Value;
};

QButtonGroup* AddGroup(QWidget* aPage, QVBoxLayout* aLayout, const char* aName, const char* aCaption,
    std::initializer_list<TRadio> aRadios)
{
    // The group box and its QButtonGroup get the same object name. The button group is owned by
    // the box, so it goes when the box goes.
    auto* box = new QGroupBox(Text(aName, aCaption), aPage);
    box->setObjectName(QString::fromLatin1(aName));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(aName));
    for (const TRadio& radio : aRadios) {
        auto* button = new QRadioButton(Text(radio.Name, radio.Caption), box);
        button->setObjectName(QString::fromLatin1(radio.Name));
        // The id is the format value itself, so checkedId later converts straight back into the
        // setting.
        group->addButton(button, int(radio.Value));
        layout->addWidget(button);
    }
    aLayout->addWidget(box);
    return group;
}

// Checks the button of aValue, or none when the group has no button for it.
void CheckValue(QButtonGroup* aGroup, int aValue)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is turned off while
    // every button is set. This lets a value with no button leave all buttons unchecked, and
    // exclusivity is turned back on afterwards.
    aGroup->setExclusive(false);
    for (QAbstractButton* button : aGroup->buttons())
        button->setChecked(aGroup->id(button) == aValue);
    aGroup->setExclusive(true);
}

template <class Value> void TakeChecked(const QButtonGroup* aGroup, Value& aSetting)
{
    // With no button checked, the setting keeps its current value. For example, a results format
    // of 2, which has no button, survives OK unchanged.
    if (aGroup->checkedButton())
        aSetting = Value(aGroup->checkedId());
}

} // namespace

TSettingsForm::TSettingsForm(QWidget* aParent)
    : QDialog(aParent)
    , fPages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(TrIn(Scope, QStringLiteral("SettingsForm.Caption"), QStringLiteral("Settings")));

    auto* textPage = new QWidget(fPages);
    textPage->setObjectName(QStringLiteral("TextTabSheet"));
    auto* form = new QFormLayout(textPage);
    // Each row gets a translated label and a named edit on the text tab; the lambda captures
    // textPage and form by reference while the constructor runs.
    auto addEdit = [&](const char* aName, const char* aLabelName, const char* aLabel) {
        auto* edit = new QLineEdit(textPage);
        edit->setObjectName(QString::fromLatin1(aName));
        form->addRow(Text(aLabelName, aLabel), edit);
        return edit;
    };
    fVacantEdit = addEdit("VacantEdit", "VacantLabel", "Vacant");
    fDISQEdit = addEdit("DISQEdit", "DISQLabel", "DISQ (Disqualified)");
    fDNSEdit = addEdit("DNSEdit", "DNSLabel", "DNS (Did Not Start)");
    fDNFEdit = addEdit("DNFEdit", "DNFLabel", "DNF (Did Not Finish)");
    // The edit named WRC shows the MP (Mispunched) caption and is stored in FinishTypeWRC.
    fWRCEdit = addEdit("WRCEdit", "WRCLabel", "MP (Mispunched)");
    fCurrencyEdit = addEdit("CurrencyEdit", "CurrencyLabel", "Currency");
    fPages->addTab(textPage, Text("TextTabSheet", "Text"));

    auto* timePage = new QWidget(fPages);
    timePage->setObjectName(QStringLiteral("DateAndTimeTabSheet"));
    auto* timeLayout = new QVBoxLayout(timePage);
    fResultsGroup = AddGroup(timePage, timeLayout, "ResultsGroup", "Results",
        { { "ResultsMMMSSRadio", "MMM:SS", stdfRelativeMMMSS },
            { "ResultsHHMMSSRadio", "HH:MM:SS", stdfRelativeHHMMSS } });
    // The data input and other groups list the same three values in different orders; since ids
    // are values, this does not affect reading or checking.
    fDataInputGroup = AddGroup(timePage, timeLayout, "DataInputGroup", "Data input",
        { { "InputMMMSSRadio", "MMM:SS", stdfRelativeMMMSS },
            { "InputHHMMSSRelativeRadio", "HH:MM:SS (Relative)", stdfRelativeHHMMSS },
            { "InputHHMMSSAbsoluteRadio", "HH:MM:SS (Absolute)", stdfAbsoluteHHMMSS } });
    fOtherGroup = AddGroup(timePage, timeLayout, "OtherGroup", "Other ",
        { { "OtherHHMMSSAbsoluteRadio", "HH:MM:SS (Absolute)", stdfAbsoluteHHMMSS },
            { "OtherHHMMSSRelativeRadio", "HH:MM:SS (Relative)", stdfRelativeHHMMSS },
            { "OtherMMMSSRadio", "MMM:SS", stdfRelativeMMMSS } });
    timeLayout->addStretch();
    // The doubled && shows as a single & in the tab caption, because a single & marks a keyboard
    // shortcut.
    fPages->addTab(timePage, Text("DateAndTimeTabSheet", "Date && Time"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Text("OKButton", "OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(Text("CancelButton", "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // OK is wired straight to OKButtonClick rather than through the box's accepted signal, so the
    // settings are written before the dialog accepts.
    connect(ok, &QPushButton::clicked, this, &TSettingsForm::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fPages);
    layout->addWidget(buttons);
}

void TSettingsForm::showEvent(QShowEvent* aEvent)
{
    // The controls are loaded before the base class shows the dialog, so every showing starts on
    // the first tab with the current settings, and edits left by an earlier Cancel are dropped.
    FormShow();
    QDialog::showEvent(aEvent);
}

void TSettingsForm::FormShow()
{
    const auto settings = CurrentSettings();
    fPages->setCurrentIndex(0);
    fVacantEdit->setText(settings->VacantText);
    fDISQEdit->setText(settings->FinishTypeDISQ);
    fDNSEdit->setText(settings->FinishTypeDNS);
    fDNFEdit->setText(settings->FinishTypeDNF);
    fWRCEdit->setText(settings->FinishTypeWRC);
    fCurrencyEdit->setText(settings->Currency);
    CheckValue(fResultsGroup, settings->ResultsTimeFormat);
    CheckValue(fDataInputGroup, settings->InputTimeFormat);
    CheckValue(fOtherGroup, settings->OtherTimeFormat);
}

void TSettingsForm::OKButtonClick()
{
    // Every text and format is copied into the TSettings that ChangeProgramSettings passes to the
    // lambda; a group with nothing checked leaves its format untouched.
    ChangeProgramSettings([this](TSettings& aSettings) {
        aSettings.VacantText = fVacantEdit->text();
        aSettings.FinishTypeDISQ = fDISQEdit->text();
        aSettings.FinishTypeDNS = fDNSEdit->text();
        aSettings.FinishTypeDNF = fDNFEdit->text();
        aSettings.FinishTypeWRC = fWRCEdit->text();
        aSettings.Currency = fCurrencyEdit->text();
        TakeChecked(fResultsGroup, aSettings.ResultsTimeFormat);
        TakeChecked(fDataInputGroup, aSettings.InputTimeFormat);
        TakeChecked(fOtherGroup, aSettings.OtherTimeFormat);
    });
    accept();
}
