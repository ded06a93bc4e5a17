/*
 * Edits the sheet layout of a label design live. The constructor wires each spin box, radio button
 * and combo to write its value into LabelDesign at once and repaint the preview. fLoading stops
 * those writes while LoadControls fills the controls. showEvent loads the controls once and
 * snapshots everything but the boxes into fOldLabelDesign; reject copies that snapshot back, and
 * OK keeps the live edits. The design holds lengths as hundredths of the millimetres the spins
 * show.
 */
#include "output/labels/ui/DefineLabelsPaperForm.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "output/labels/LabelSheetPicture.h"
#include "output/pages/PrinterPapers.h"
#include "output/pages/ui/PrnPapersCombo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString ClassName = QStringLiteral("TDefineLabelsPaperForm");

// Translation under this dialog's class context.
QString Caption(const char* aKey, const char* aText)
{
    return TrIn(ClassName, QString::fromLatin1(aKey), QString::fromUtf8(aText));
}

QString LabelsTypeText(TLabelsType aType)
{
    // Any type other than ltCompetitors gets the clubs text.
    return aType == ltCompetitors
        ? Tr(QStringLiteral("STR_LABELS_COMPETITORS"), QStringLiteral("Labels of competitors"))
        : Tr(QStringLiteral("STR_LABELS_CLUBS"), QStringLiteral("Labels of clubs"));
}

// Shows millimetres with two decimals, from 0 up to aMaximum.
QDoubleSpinBox* LengthSpin(const char* aName, double aMaximum, QWidget* aParent)
{
    auto* spin = new QDoubleSpinBox(aParent);
    spin->setObjectName(QString::fromLatin1(aName));
    spin->setDecimals(2);
    spin->setRange(0, aMaximum);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

} // namespace

// The sheet as the design describes it, fitted into the widget (LabelSheetPicture).
class TDefineLabelsPaperForm::TSheetPreview : public QWidget
{
public:
    explicit TSheetPreview(TDefineLabelsPaperForm& aForm)
        : QWidget(&aForm)
        , fForm(aForm)
    {
        setObjectName(QStringLiteral("PreviewPaintBox"));
        setMinimumSize(220, 260);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is drawn until a design is set, nor when the fitted page has no area.
        if (!fForm.LabelDesign)
            return;
        const TLabelSheetPicture picture = LabelSheetPicture(*fForm.LabelDesign, size());
        if (picture.Page.isEmpty())
            return;
        // Paints into an offscreen image the size of the page and copies it to the widget's
        // top-left corner; the rest of the widget is not painted here.
        QImage page(picture.Page, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setPen(QPen(Qt::black, 0));
            // One pixel less than the size, because drawRect with a cosmetic pen covers width + 1
            // pixels; a 200×280 page gets its frame from 0,0 to 199,279.
            painter.drawRect(QRect(QPoint(0, 0), picture.Page - QSize(1, 1)));
            for (const QRect& label : picture.Labels)
                painter.drawRect(QRect(label.topLeft(), label.bottomRight() - QPoint(1, 1)));
        }
        QPainter(this).drawImage(0, 0, page);
    }

private:
    TDefineLabelsPaperForm& fForm;
};

TDefineLabelsPaperForm::TDefineLabelsPaperForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(Caption("Caption", "Define labels"));

    auto* sizeGroup = new QGroupBox(Caption("SizeGroup", "Size"), this);
    fPaperTypes = new TPrnPapersCombo(sizeGroup);
    fPaperTypes->setObjectName(QStringLiteral("PaperTypesCombo"));
    // Paper lengths go up to 100000 mm, every other length up to 10000 mm.
    fPaperWidth = LengthSpin("PaperWidthSpin", 100000, sizeGroup);
    fPaperHeight = LengthSpin("PaperHeightSpin", 100000, sizeGroup);
    auto* sizeLayout = new QFormLayout(sizeGroup);
    sizeLayout->addRow(fPaperTypes);
    sizeLayout->addRow(Caption("WidthLabel", "Width"), fPaperWidth);
    sizeLayout->addRow(Caption("HeightLabel", "Height"), fPaperHeight);

    auto* orientationGroup = new QGroupBox(Caption("OrientationGroup", "Orientation"), this);
    fPortrait = new QRadioButton(Caption("PortraitRadio", "Portrait"), orientationGroup);
    fPortrait->setObjectName(QStringLiteral("PortraitRadio"));
    fLandscape = new QRadioButton(Caption("LandscapeRadio", "Landscape"), orientationGroup);
    fLandscape->setObjectName(QStringLiteral("LandscapeRadio"));
    auto* orientationLayout = new QVBoxLayout(orientationGroup);
    orientationLayout->addWidget(fPortrait);
    orientationLayout->addWidget(fLandscape);

    auto* labelGroup = new QGroupBox(Caption("LabelSizeGroup", "Label size"), this);
    fLabelWidth = LengthSpin("LabelWidthSpin", 10000, labelGroup);
    fLabelHeight = LengthSpin("LabelHeightSpin", 10000, labelGroup);
    auto* labelLayout = new QFormLayout(labelGroup);
    labelLayout->addRow(Caption("LabelWidthLabel", "Width"), fLabelWidth);
    labelLayout->addRow(Caption("LabelHeightLabel", "Height"), fLabelHeight);

    auto* gridGroup = new QGroupBox(Caption("LabelsPerPageGroup", "Labels per page"), this);
    fRows = new QSpinBox(gridGroup);
    fRows->setObjectName(QStringLiteral("RowsSpin"));
    // Rows and columns written from these spins always lie between 1 and 1000.
    fRows->setRange(1, 1000);
    fColumns = new QSpinBox(gridGroup);
    fColumns->setObjectName(QStringLiteral("ColumnsSpin"));
    fColumns->setRange(1, 1000);
    auto* gridLayout = new QFormLayout(gridGroup);
    gridLayout->addRow(Caption("RowsLabel", "Rows"), fRows);
    gridLayout->addRow(Caption("ColumnsLabel", "Columns"), fColumns);

    auto* firstGroup = new QGroupBox(Caption("TopLeftLabelGroup", "Top left label"), this);
    fFirstLabelTop = LengthSpin("FirstLabelTopSpin", 10000, firstGroup);
    fFirstLabelLeft = LengthSpin("FirstLabelLeftSpin", 10000, firstGroup);
    auto* firstLayout = new QFormLayout(firstGroup);
    firstLayout->addRow(Caption("TopLabel", "Top"), fFirstLabelTop);
    firstLayout->addRow(Caption("LeftLabel", "Left"), fFirstLabelLeft);

    auto* gapGroup = new QGroupBox(Caption("DistanceGroup", "Distance between labels"), this);
    fHorizontalDistance = LengthSpin("HorizontalDistanceSpin", 10000, gapGroup);
    fVerticalDistance = LengthSpin("VerticalDistanceSpin", 10000, gapGroup);
    auto* gapLayout = new QFormLayout(gapGroup);
    gapLayout->addRow(Caption("HorizontalDistanceLabel", "Horizontal distance"), fHorizontalDistance);
    gapLayout->addRow(Caption("VerticalDistanceLabel", "Vertical distance"), fVerticalDistance);

    fLabelsTypeCombo = new QComboBox(this);
    fLabelsTypeCombo->setObjectName(QStringLiteral("LabelsTypeCombo"));
    fLabelsTypeLabel = new QLabel(this);
    fLabelsTypeLabel->setObjectName(QStringLiteral("LabelsTypeLabel"));
    QFont bold = fLabelsTypeLabel->font();
    bold.setBold(true);
    fLabelsTypeLabel->setFont(bold);
    // LoadControls shows either the combo (new design) or the bold label (existing design).
    auto* typeLayout = new QHBoxLayout;
    typeLayout->addWidget(new QLabel(Caption("LabelsTypeCaption", "Labels type:"), this));
    typeLayout->addWidget(fLabelsTypeCombo);
    typeLayout->addWidget(fLabelsTypeLabel);
    typeLayout->addStretch();

    // The preview reads LabelDesign through this form on every paint.
    fPreview = new TSheetPreview(*this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    // OK only accepts, because the design already holds every edit.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(sizeGroup);
    left->addWidget(orientationGroup);
    left->addWidget(labelGroup);
    auto* middle = new QVBoxLayout;
    middle->addWidget(gridGroup);
    middle->addWidget(firstGroup);
    middle->addWidget(gapGroup);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addWidget(fPreview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeLayout);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Each change goes into the design at once; loading the controls is no change.
    const auto length = [this](QDoubleSpinBox* aSpin, int TLabelDesign::*aField) {
        // StoreLength checks fLoading and the design itself, so this handler only forwards the
        // value and the member pointer.
        connect(aSpin, &QDoubleSpinBox::valueChanged, this,
            [this, aField](double aValue) { StoreLength(aField, aValue); });
    };
    length(fPaperWidth, &TLabelDesign::PaperWidth);
    length(fPaperHeight, &TLabelDesign::PaperHeight);
    length(fLabelWidth, &TLabelDesign::LabelWidth);
    length(fLabelHeight, &TLabelDesign::LabelHeight);
    length(fFirstLabelTop, &TLabelDesign::FirstLabelTop);
    length(fFirstLabelLeft, &TLabelDesign::FirstLabelLeft);
    length(fHorizontalDistance, &TLabelDesign::HorizontalDistance);
    length(fVerticalDistance, &TLabelDesign::VerticalDistance);
    const auto count = [this](QSpinBox* aSpin, int TLabelDesign::*aField) {
        // Counts are stored as given, without the hundredths scaling that lengths get.
        connect(aSpin, &QSpinBox::valueChanged, this, [this, aField](int aValue) {
            if (fLoading || !LabelDesign)
                return;
            LabelDesign->*aField = aValue;
            fPreview->update();
        });
    };
    count(fRows, &TLabelDesign::Rows);
    count(fColumns, &TLabelDesign::Columns);
    // A paper choice can rewrite both paper spins, so it is ignored while loading; LoadControls
    // only enables or disables those spins.
    connect(fPaperTypes, &QComboBox::currentIndexChanged, this, [this] {
        if (!fLoading)
            PaperChanged();
    });
    const auto orientation = [this](QRadioButton* aRadio, TLabelPaperOrientation aValue) {
        // toggled also fires for the radio that becomes unchecked; only the checked one writes, so
        // a switch writes the orientation once.
        connect(aRadio, &QRadioButton::toggled, this, [this, aValue](bool aChecked) {
            if (fLoading || !LabelDesign || !aChecked)
                return;
            LabelDesign->Orientation = aValue;
            fPreview->update();
        });
    };
    orientation(fPortrait, lpoPortrait);
    orientation(fLandscape, lpoLandscape);
    connect(fLabelsTypeCombo, &QComboBox::currentIndexChanged, this, [this] {
        // The labels type is written only for a new design; for an existing one the combo is
        // hidden and nothing it does reaches the design.
        if (fLoading || !LabelDesign || OpenType != otNewDesign)
            return;
        // The item data holds the TLabelsType as an int, as LoadControls adds it.
        LabelDesign->LabelsType = TLabelsType(fLabelsTypeCombo->currentData().toInt());
    });
}

TDefineLabelsPaperForm::~TDefineLabelsPaperForm() = default;

QWidget* TDefineLabelsPaperForm::PreviewPaintBox() const
{
    return fPreview;
}

void TDefineLabelsPaperForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // fOldLabelDesign also marks the first showing: a later show neither reloads the controls nor
    // replaces the snapshot. Without a design, nothing is loaded or saved.
    if (fOldLabelDesign || !LabelDesign)
        return;
    LoadControls();
    // Taken after LoadControls; fLoading blocked every write during loading, so the snapshot
    // matches the design as it was handed in.
    fOldLabelDesign = std::make_unique<TLabelDesign>();
    fOldLabelDesign->AssignExceptBoxes(*LabelDesign);
}

void TDefineLabelsPaperForm::LoadControls()
{
    // While set, every connected handler returns without touching the design.
    fLoading = true;
    fLabelsTypeCombo->clear();
    fLabelsTypeCombo->addItem(LabelsTypeText(ltCompetitors), int(ltCompetitors));
    fLabelsTypeCombo->addItem(LabelsTypeText(ltClubs), int(ltClubs));
    // The combo starts on competitors; the design's own labels type is not selected here.
    fLabelsTypeCombo->setCurrentIndex(0);

    const TLabelDesign& design = *LabelDesign;
    // Hundredths to millimetres: 21000 shows as 210.00 mm.
    fPaperWidth->setValue(design.PaperWidth / 100.0);
    fPaperHeight->setValue(design.PaperHeight / 100.0);
    fLabelWidth->setValue(design.LabelWidth / 100.0);
    fLabelHeight->setValue(design.LabelHeight / 100.0);
    fFirstLabelTop->setValue(design.FirstLabelTop / 100.0);
    fFirstLabelLeft->setValue(design.FirstLabelLeft / 100.0);
    fHorizontalDistance->setValue(design.HorizontalDistance / 100.0);
    fVerticalDistance->setValue(design.VerticalDistance / 100.0);
    fRows->setValue(design.Rows);
    fColumns->setValue(design.Columns);
    fPortrait->setChecked(design.Orientation == lpoPortrait);
    fLandscape->setChecked(design.Orientation == lpoLandscape);

    fPaperTypes->FillPapers();
    if (!fPaperTypes->SelectPaper(design.PaperType))
        fPaperTypes->SelectPaper(CustomPaperID);

    const bool existing = OpenType == otExistingDesign;
    fLabelsTypeCombo->setVisible(!existing);
    fLabelsTypeLabel->setVisible(existing);
    if (existing)
        fLabelsTypeLabel->setText(LabelsTypeText(design.LabelsType));
    // Enables the paper spins only for the custom paper, without going through PaperChanged.
    UpdatePaperSpins();
    fLoading = false;
    // Repaints once, after loading has finished.
    fPreview->update();
}

void TDefineLabelsPaperForm::UpdatePaperSpins()
{
    // The width and height of a listed paper come from its table entry, so they cannot be typed.
    const bool custom = fPaperTypes->GetSelectedPaperID() == CustomPaperID;
    fPaperWidth->setEnabled(custom);
    fPaperHeight->setEnabled(custom);
}

void TDefineLabelsPaperForm::StoreLength(int TLabelDesign::*aField, double aMillimetres)
{
    if (fLoading || !LabelDesign)
        return;
    // Whole millimetres, scaled back to hundredths: 210.46 mm is stored as 21000.
    LabelDesign->*aField = int(RoundHalfEven(aMillimetres)) * 100;
    fPreview->update();
}

void TDefineLabelsPaperForm::PaperChanged()
{
    if (!LabelDesign)
        return;
    const int id = fPaperTypes->GetSelectedPaperID();
    // Id 0 is handled like the custom paper: the spins keep their values and PaperType becomes
    // CustomPaperID.
    if (id != CustomPaperID && id != 0) {
        // The design's current size is passed by reference to GetSelectedPaperSize, which writes
        // the paper's size into it.
        int width = LabelDesign->PaperWidth;
        int height = LabelDesign->PaperHeight;
        fPaperTypes->GetSelectedPaperSize(width, height);
        // fLoading is false here, so these calls run StoreLength; a table width of 21590 would
        // first be stored as 21600.
        fPaperWidth->setValue(width / 100.0);
        fPaperHeight->setValue(height / 100.0);
        // The table's exact size, which the spins' own change rounded to whole millimetres.
        LabelDesign->PaperWidth = width;
        LabelDesign->PaperHeight = height;
    }
    LabelDesign->PaperType = id == 0 ? CustomPaperID : id;
    UpdatePaperSpins();
    fPreview->update();
}

void TDefineLabelsPaperForm::reject()
{
    // Puts back everything but the boxes. If the dialog was never shown with a design, there is no
    // snapshot and nothing changes.
    if (LabelDesign && fOldLabelDesign)
        LabelDesign->AssignExceptBoxes(*fOldLabelDesign);
    QDialog::reject();
}
