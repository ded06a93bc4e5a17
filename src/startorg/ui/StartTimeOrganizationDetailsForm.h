#pragma once

#include "startorg/StartOrganizationDetails.h"
#include "startorg/StartOrganizationItem.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// "Details": the start lane, first start and interval of one item for one stage, or its removal
// from the stage's organisation. The caller sets Data (one item) or StartTimeInfo (the items of a
// crowded cell), Stage, BoxSpin's maximum and value and FirstStartTimeEdit's text, shows it modally
// and, after OK, reads Answers() and SelectedItem().
class TStartTimeOrganizationDetailsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStartTimeOrganizationDetailsForm(QWidget* aParent = nullptr);

    TOrganizationItem Data;
    std::vector<TOrganizationItem> StartTimeInfo; // two or more items of one cell
    int Stage = 1;
    bool RemoveItem = false;

    // The selected ItemsCombo entry of a crowded cell, else Data.
    TOrganizationItem SelectedItem() const;
    // The lane, both time texts and RemoveItem.
    TDetailsAnswers Answers() const;

    QStackedWidget* Pages = nullptr;
    QWidget* SingleItemSheet = nullptr;
    QWidget* MultipleItemsSheet = nullptr;
    QLabel* TitleLabel = nullptr;
    QComboBox* ItemsCombo = nullptr;
    QSpinBox* BoxSpin = nullptr;
    QLineEdit* FirstStartTimeEdit = nullptr;
    QLineEdit* StartIntervalEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* RemoveButton = nullptr;

    // The kind word, ": " and the name ("Class: M21").
    static QString ItemTitle(const TOrganizationItem& aItem);

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void SetStartInterval(const TOrganizationItem& aItem);
    void OKButtonClick();
    void RemoveButtonClick();
};
