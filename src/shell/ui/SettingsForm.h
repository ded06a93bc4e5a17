#pragma once

#include "core/base/Globals.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QTabWidget;

// The Settings command's dialog: the words for vacant places and finish types, the currency and
// the three time formats. It edits a copy of the settings and installs the copy on OK; Cancel
// changes nothing. A time format that no button of its group stands for (a results format of 2
// from the file) leaves the group unchecked and is kept.
class TSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* aParent = nullptr);

    QTabWidget* PageControl() const { return fPages; }
    QLineEdit* VacantEdit() const { return fVacantEdit; }
    QLineEdit* CurrencyEdit() const { return fCurrencyEdit; }
    QButtonGroup* ResultsGroup() const { return fResultsGroup; }
    QButtonGroup* DataInputGroup() const { return fDataInputGroup; }
    QButtonGroup* OtherGroup() const { return fOtherGroup; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormShow();
    void OKButtonClick();

    QTabWidget* fPages;
    QLineEdit* fVacantEdit;
    QLineEdit* fDISQEdit;
    QLineEdit* fDNSEdit;
    QLineEdit* fDNFEdit;
    QLineEdit* fWRCEdit;
    QLineEdit* fCurrencyEdit;
    QButtonGroup* fResultsGroup;
    QButtonGroup* fDataInputGroup;
    QButtonGroup* fOtherGroup;
};
