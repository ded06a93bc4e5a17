#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The right-aligned "OK" and "Cancel" row of a dialog, named OKButton and CancelButton for tests.
// OK is the default button and runs the dialog's accept() (its override too), Cancel its reject().
struct TOkCancelButtons
{
    QPushButton* OK;
    QPushButton* Cancel;
};

TOkCancelButtons AddOkCancelButtons(QDialog& aDialog, QBoxLayout& aLayout);
