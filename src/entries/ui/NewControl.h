#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainWindowServices;

// "New control": the code dialog. By default it takes several controls separated by "," and
// several codes of one control separated by ";", and asks before it accepts codes that should not
// be used in a competition; with AcceptMultipleControls false it takes exactly one whole number
// (the readout windows' single-code mode) and asks nothing. A refused text keeps the dialog open
// with the focus in the box. Set the fields before showing; read Text() or Entries() after OK.
class TNewControlForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewControlForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);

    // 1: the box starts with Value.
    int OpenType = 0;
    bool AcceptMultipleControls = true;
    QString Value;

    // What the box holds.
    QString Text() const;
    // The entries of an accepted text (blanks removed, split at ",", empty ones dropped).
    const QStringList& Entries() const { return fEntries; }

    QLineEdit* ControlCodeEdit;
    QLabel* TipLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    TMainWindowServices& fServices;
    QStringList fEntries;
};
