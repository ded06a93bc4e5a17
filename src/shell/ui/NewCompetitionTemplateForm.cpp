/*
 * Lets the user pick one of the interface templates in InterfaceTemplates and shows the picked
 * one's translated description under the list. The combo's rows are added in the same order as
 * ListOfTemplates, so SelectedTemplate turns the combo's current index straight back into an entry
 * of that list. ShowDescription re-reads that entry each time the index changes.
 */
#include "shell/ui/NewCompetitionTemplateForm.h"

#include "core/base/Translations.h"
#include "core/db/UserInterfaceTemplates.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The translation scope shared by every TrIn call in this dialog, paired with keys such as
// "Caption" or "OKButton".
const QString Scope = QStringLiteral("TNewCompetitionTemplateForm");
}

TNewCompetitionTemplateForm::TNewCompetitionTemplateForm(QWidget* aParent)
    : QDialog(aParent)
    , TemplatesCombo(new QComboBox(this))
    , DescriptionLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("NewCompetitionTemplateForm"));
    setWindowTitle(TrIn(Scope, QStringLiteral("Caption"), QStringLiteral("Select new competition template")));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(TrIn(Scope, QStringLiteral("ExplanationLabel"),
                                       QStringLiteral("A template sets up the features a new competition "
                                                      "starts with. Every one of them can be changed later "
                                                      "in the competition settings.")),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addWidget(new QLabel(
        TrIn(Scope, QStringLiteral("SelectLabel"), QStringLiteral("Select a template for your competition:")),
        this));
    TemplatesCombo->setObjectName(QStringLiteral("TemplatesCombo"));
    layout->addWidget(TemplatesCombo);
    DescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
    DescriptionLabel->setWordWrap(true);
    DescriptionLabel->setMinimumHeight(60);
    DescriptionLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(DescriptionLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(TrIn(Scope, QStringLiteral("OKButton"), QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(TrIn(Scope, QStringLiteral("CancelButton"), QStringLiteral("Cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // With no InterfaceTemplates the combo stays empty at index -1, so SelectedTemplate returns
    // null and the description stays blank.
    if (InterfaceTemplates)
        for (const auto& item : InterfaceTemplates->ListOfTemplates)
            TemplatesCombo->addItem(Tr(item->TemplateName, item->EnglishName));
    connect(
        TemplatesCombo, &QComboBox::currentIndexChanged, this, &TNewCompetitionTemplateForm::ShowDescription);
    TemplatesCombo->setCurrentIndex(TemplatesCombo->count() > 0 ? 0 : -1);
    // The first addItem already made index 0 current before the signal was connected, so setting
    // it again emits nothing; this direct call fills in the first description.
    ShowDescription();
    // Width 420 and the layout's own preferred height, so the wrapped explanation fits.
    resize(420, sizeHint().height());
}

const TUserInterfaceTemplate* TNewCompetitionTemplateForm::SelectedTemplate() const
{
    const int index = TemplatesCombo->currentIndex();
    // Index -1 (empty combo) or one past the list's end gives null instead of reading outside
    // ListOfTemplates.
    if (!InterfaceTemplates || index < 0 || index >= int(InterfaceTemplates->ListOfTemplates.size()))
        return nullptr;
    return InterfaceTemplates->ListOfTemplates[index].get();
}

void TNewCompetitionTemplateForm::ShowDescription()
{
    const TUserInterfaceTemplate* item = SelectedTemplate();
    // With no template the label is cleared rather than keeping an old description.
    DescriptionLabel->setText(item ? Tr(item->Description, item->EnglishDescription) : QString());
}
