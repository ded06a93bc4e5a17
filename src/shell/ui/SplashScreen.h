#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The splash window: shown from before the main window exists until a second after its first
// showing, and again by the About command with its Close button visible.
class TSplashScreenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSplashScreenForm(QWidget* aParent = nullptr);

    QLabel* TitleLabel() const { return fTitleLabel; }
    QLabel* LabelBuild() const { return fLabelBuild; }
    QPushButton* CloseButton() const { return fCloseButton; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QLabel* fTitleLabel;
    QLabel* fLabelBuild;
    QLabel* fTextLabel;
    QPushButton* fCloseButton;
};
