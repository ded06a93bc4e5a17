#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
struct TUserInterfaceTemplate;

// "Select new competition template": one of the interface templates (InterfaceTemplates) that
// preset a new competition's switches, with its description.
class TNewCompetitionTemplateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewCompetitionTemplateForm(QWidget* aParent = nullptr);

    // The chosen template; null when there are none.
    const TUserInterfaceTemplate* SelectedTemplate() const;

private:
    void ShowDescription();

    QComboBox* TemplatesCombo;
    QLabel* DescriptionLabel;
};
