#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
class TDownloadEventorOrganizationById;
struct TEventorConnection;

// "Eventor integration": a prototype reached only through a command that is never shown. Its one
// button downloads the key's organisation and events into memory; the grid stays empty.
class TEventorIntegrationForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEventorIntegrationForm(QWidget* aParent = nullptr);
    ~TEventorIntegrationForm() override;

    // Where the button's download goes (the settings' host and key unless set).
    void SetConnection(const TEventorConnection& aConnection);
    TDownloadEventorOrganizationById& Worker() const { return *fWorker; }
    QPushButton* DownloadButton() const { return fButton; }
    QTableWidget* Grid() const { return fGrid; }

    // The button: starts a download unless one runs.
    void cxButton1Click();
    // Between the two requests; shows nothing.
    void FillGrid();

private:
    QPushButton* fButton;
    QTableWidget* fGrid;
    TDownloadEventorOrganizationById* fWorker;
    std::unique_ptr<TEventorConnection> fConnection;
};
