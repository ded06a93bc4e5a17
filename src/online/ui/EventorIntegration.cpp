/*
 * Shows a dialog with one download button and a three-column read-only grid. The button hands the
 * stored connection to a TDownloadEventorOrganizationById child, whose FillGrid signal calls
 * FillGrid.
 */
#include "online/ui/EventorIntegration.h"

#include "core/base/Translations.h"
#include "online/EventorAPI.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Translation scope for the caption and the button's text.
const QString Scope = QStringLiteral("TEventorIntegrationForm");
}

// fWorker has the dialog as its Qt parent, so it is deleted with the dialog.
TEventorIntegrationForm::TEventorIntegrationForm(QWidget* aParent)
    : QDialog(aParent)
    , fButton(new QPushButton(TrIn(Scope, QStringLiteral("cxButton1"), QStringLiteral("Download")), this))
    , fGrid(new QTableWidget(0, 3, this))
    , fWorker(new TDownloadEventorOrganizationById(this))
    , fConnection(std::make_unique<TEventorConnection>())
{
    setWindowTitle(TrIn(Scope, QStringLiteral("Caption"), QStringLiteral("Eventor integration")));
    setModal(true);
    // Three empty headers replace the default numbered ones.
    fGrid->setHorizontalHeaderLabels({ QString(), QString(), QString() });
    fGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGrid->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fButton, 0, Qt::AlignLeft);
    layout->addWidget(fGrid);
    resize(600, 400);
    connect(fButton, &QPushButton::clicked, this, &TEventorIntegrationForm::cxButton1Click);
    connect(fWorker, &TDownloadEventorOrganizationById::FillGrid, this, &TEventorIntegrationForm::FillGrid);
}

TEventorIntegrationForm::~TEventorIntegrationForm() = default;

void TEventorIntegrationForm::SetConnection(const TEventorConnection& aConnection)
{
    *fConnection = aConnection;
}

void TEventorIntegrationForm::cxButton1Click()
{
    fWorker->Start(*fConnection); // a second press while one runs does nothing
}

void TEventorIntegrationForm::FillGrid() { }
