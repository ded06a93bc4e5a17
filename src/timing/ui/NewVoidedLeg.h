#pragma once

#include <QDialog>

class QLineEdit;

// "New voided leg": the two control codes of a leg; OK accepts only integers in both edits.
class TNewVoidedLegForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewVoidedLegForm(QWidget* aParent = nullptr);

    int FromControl() const;
    int ToControl() const;

    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;

    void accept() override;
};
